// Token constants of program images (statement, function and system-variable
// bytes) and the spelling of each token in listings, generated from tokens.def.
#pragma once
#include <cstdint>

namespace vk {

namespace stmt {
#define STMT(byte, ident, spelling) inline constexpr uint8_t ident = byte;
#include "interp/tokens.def"
}  // namespace stmt

namespace fn {
#define FUNC(byte, ident, spelling) inline constexpr uint8_t ident = byte;
#include "interp/tokens.def"
// Bytes after "@" that select no built-in and mark a user-defined function call;
// the listing assembler writes the first of them.
inline constexpr uint8_t USER_MARKER = 0x60;
}  // namespace fn

namespace sysv {
#define SYSV(byte, ident, spelling) inline constexpr uint8_t ident = byte;
#include "interp/tokens.def"
}  // namespace sysv

// Spelling of a token in listings, or nullptr when the byte names none.
// Statement names are plain keywords ("PRINT", "DIM%"), function names carry
// their "@" ("@ADD$"), system-variable names carry no prefix ("TICKS").
const char* statement_name(uint8_t token);
const char* function_name(uint8_t token);
const char* sysvar_name(uint8_t token);

}  // namespace vk
