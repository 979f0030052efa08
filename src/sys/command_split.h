// Command lines of started programs, split into words the way Windows
// programs split them (the rules of the C runtime and CommandLineToArgv).
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace vk {

// The program name is the first word: up to the next blank, or inside
// quotes up to the closing quote, backslashes taken as they are. In the
// other words blanks and tabs separate unless quoted; 2n backslashes before
// a quote give n backslashes and the quote opens or closes, 2n+1 give n and
// a literal quote; "" inside quotes is a literal quote; other backslashes
// are literal.
std::vector<std::string> split_command_line(std::string_view line);

}  // namespace vk
