// Argument text in both directions: listing form -> image bytes (blanks dropped,
// function calls, parameter accesses and system variables as token bytes) and
// image bytes -> listing form for the lister.
#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "veskar_asm/symbols.h"

namespace vk::vasm {

// Image bytes of listing argument text. Throws AsmError for unknown functions,
// unterminated string literals and calls of a DEF whose line number cannot be
// written.
std::string assemble_arg_text(std::string_view text, const Symbols& symbols);

// The argument text with blanks and tabs outside string literals removed.
std::string remove_blanks(std::string_view text);

struct RenderedArgs {
  std::string text;
  size_t stop = std::string_view::npos;  // position of the ":" that ended rendering
  std::vector<int> def_refs;             // DEF lines called
};

// Listing form of image argument text, or nullopt when the bytes have none (a
// blank outside a literal, "@" before an unknown byte). `def_names` maps DEF
// lines to names. With `stop_at_colon` rendering ends at the first ":" at
// parenthesis depth 0 outside literals. Whether the result assembles to the same
// bytes is for the caller to check.
std::optional<RenderedArgs> render_arg_text(std::string_view bytes,
                                            const std::map<int, std::string>& def_names,
                                            bool stop_at_colon = false);

}  // namespace vk::vasm
