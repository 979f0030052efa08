// Image files: the 32-byte header and the length-prefixed line records, plain or
// scrambled; writing them, and reading them back with checks for damage.
#pragma once
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vk::vasm {

// Header with the pair (two blanks: plain) and one record per line, every line
// byte XOR-ed with the pair's key. Lines must be at most 254 bytes.
std::string write_image(const std::vector<std::string>& lines, char pair0 = ' ', char pair1 = ' ');

struct ImageContents {
  std::vector<std::string> lines;  // unscrambled
  char pair[2] = {' ', ' '};
  bool scrambled() const { return pair[0] != ' ' || pair[1] != ' '; }
};

// A damaged or foreign file; `line` is the program line of a damaged record, 0
// when the problem is not one record.
class ImageError : public std::runtime_error {
 public:
  ImageError(int line, const std::string& message) : std::runtime_error(message), line(line) {}
  int line;
};

// Reads an image, or the image appended to a bound executable. Throws ImageError.
ImageContents read_image(std::string_view file);

}  // namespace vk::vasm
