// Listing files as text: decoding (UTF-8 or code page 1252) into code page 1252
// lines, trimming a line the way the assembler reads it, and encoding listings.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace vk::vasm {

// The listing's bytes in code page 1252: UTF-8 files (a leading byte-order mark
// is dropped) are converted, anything else is taken as it stands.
std::string decode_listing(std::string_view file_bytes);

// Lines split at "\n"; a final "\n" ends the last line rather than starting one.
std::vector<std::string> split_lines(std::string_view text);

// A line without its indentation and trailing blanks, tabs and carriage returns.
std::string_view trim_line(std::string_view line);

// Code page 1252 listing lines as UTF-8 text, each line ended by "\n".
std::string encode_listing(const std::vector<std::string>& lines);

}  // namespace vk::vasm
