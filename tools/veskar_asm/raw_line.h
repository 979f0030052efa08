// ".raw" lines: one image line given byte for byte (a token number and a quoted
// text with \xNN, \\ and \" escapes), for fixtures the assembler never produces.
#pragma once
#include <string>
#include <string_view>

namespace vk::vasm {

// The line bytes of `.raw TOKEN "bytes"`, `.raw TOKEN` or `.raw "bytes"` (the
// last gives the whole line, also an empty one); `rest` is the text after
// ".raw". Throws AsmError.
std::string parse_raw(std::string_view rest);

// The .raw listing line of some line bytes: printable ASCII as it stands,
// everything else escaped, so the listing line is plain ASCII.
std::string format_raw(std::string_view line_bytes);

}  // namespace vk::vasm
