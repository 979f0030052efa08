// Writing and reading image files. Reading trusts nothing: every record length
// is checked against the bytes that are there.
#include "veskar_asm/image_file.h"

#include "runtime/image_format.h"

namespace vk::vasm {
namespace {

// Where the image starts: 0 for an image file, the marker's offset for a bound
// executable, the MZ field for a Windows-form one.
size_t image_start(std::string_view file) {
  // A file that begins with the image prefix is a plain image file and is accepted before the
  // executable forms are tried.
  if (file.starts_with(image::kRecognisePrefix)) return 0;
  size_t offset = 0;
  if (const size_t marker = image::find_marker(file);
      marker != std::string_view::npos && marker + image::kMarkerTagSize + 4 <= file.size()) {
    offset = image::read_le32(file.data() + marker + image::kMarkerTagSize);
    // A marker block whose field is zero is a runtime that has never been bound.
    if (offset == 0) throw ImageError(0, "an executable without an appended image");
  } else if (file.starts_with("MZ") && file.size() >= image::kMzOffsetField + 4u) {
    offset = image::read_le32(file.data() + image::kMzOffsetField);
  }
  // An offset of 0 here means neither executable form matched; any offset must also fall inside
  // the file and land on an image header.
  if (offset == 0 || offset >= file.size() || !file.substr(offset).starts_with(image::kRecognisePrefix))
    throw ImageError(0, "not a program image (no image header found)");
  return offset;
}

}  // namespace

std::string write_image(const std::vector<std::string>& lines, char pair0, char pair1) {
  const uint8_t key = image::scramble_key(static_cast<uint8_t>(pair0), static_cast<uint8_t>(pair1));
  std::string out = image::make_header(pair0, pair1);
  for (const auto& line : lines) {
    // The record length is a single byte, so longer lines cannot be stored.
    if (line.size() > static_cast<size_t>(image::kMaxLineLength))
      throw std::invalid_argument("image line longer than 254 bytes");
    out += static_cast<char>(line.size());
    // XOR with the same key undoes itself, so read_image uses the same key derived from the pair
    // to restore the bytes.
    for (char c : line) out += static_cast<char>(static_cast<uint8_t>(c) ^ key);
  }
  return out;
}

ImageContents read_image(std::string_view file) {
  const size_t start = image_start(file);
  std::string_view rest = file.substr(start);
  if (rest.size() < static_cast<size_t>(image::kHeaderSize))
    throw ImageError(0, "the image header is cut short");
  ImageContents image;
  image.pair[0] = rest[image::kScramblePairOffset];
  image.pair[1] = rest[image::kScramblePairOffset + 1];
  const uint8_t key = image::scramble_key(static_cast<uint8_t>(image.pair[0]),
                                          static_cast<uint8_t>(image.pair[1]));
  rest.remove_prefix(image::kHeaderSize);
  while (!rest.empty()) {
    const int line_no = static_cast<int>(image.lines.size()) + 1;
    // The offset is counted from the start of the whole file, so in a bound executable it includes
    // the runtime's bytes.
    const size_t offset = rest.data() - file.data();
    const auto length = static_cast<uint8_t>(rest[0]);
    if (length > image::kMaxLineLength)
      throw ImageError(line_no, "record at offset " + std::to_string(offset) + " has length " +
                                    std::to_string(length) + " (at most " +
                                    std::to_string(image::kMaxLineLength) + ")");
    // rest.size() - 1 is the number of bytes after the length byte; rest is not empty, so it
    // cannot underflow. For example, 5 bytes left with length 10 reports that the file ends after
    // 4 more bytes.
    if (rest.size() - 1 < length)
      throw ImageError(line_no, "record at offset " + std::to_string(offset) + " has length " +
                                    std::to_string(length) + " but the file ends after " +
                                    std::to_string(rest.size() - 1) + " more bytes");
    // This is checked before the line is added, so at most kMaxLines lines are ever read.
    if (line_no > image::kMaxLines)
      throw ImageError(line_no, "more than " + std::to_string(image::kMaxLines) + " lines");
    std::string line(rest.substr(1, length));
    for (char& c : line) c = static_cast<char>(static_cast<uint8_t>(c) ^ key);
    image.lines.push_back(std::move(line));
    rest.remove_prefix(1 + length);
  }
  return image;
}

}  // namespace vk::vasm
