// Name -> byte lookups of the three token spaces, the reverse of interp/tokens.h,
// built from tokens.def. Names are matched case-insensitively.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vk::vasm {

// Statement keyword ("PRINT", "dim%", also "WEND" for ENDWHILE).
std::optional<uint8_t> statement_token(std::string_view keyword);
// Built-in function, spelled with its "@" ("@ADD$").
std::optional<uint8_t> function_token(std::string_view name);
// System variable, spelled without its type prefix ("TICKS").
std::optional<uint8_t> sysvar_token(std::string_view name);

// The system variable name (upper case, without prefix) closest to a name that
// is none, when it is at most two letters away; otherwise empty.
std::string similar_sysvar(std::string_view name);

}  // namespace vk::vasm
