// Image -> listing. Each line is rendered in listing form and assembled again;
// a line whose bytes would not come back the same is listed as a .raw line.
#pragma once
#include <string>
#include <vector>

namespace vk::vasm {

// Listing lines (code page 1252) of image lines. Procedure calls name their
// PROC; DEF functions are named FN<line> ("DEF @FN12(2) ...", "@FN12(A%,1)").
// Assembling the result gives the same lines byte for byte.
std::vector<std::string> list_lines(const std::vector<std::string>& image_lines);

}  // namespace vk::vasm
