// Listing text: code page detection and conversion, line splitting and trimming.
#include "veskar_asm/listing_text.h"

#include "platform/text/cp1252.h"
#include "veskar_asm/chars.h"

namespace vk::vasm {

std::string decode_listing(std::string_view bytes) {
  // A UTF-8 byte-order mark is dropped before detection, so it never reaches the first line.
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  // Text that is not valid UTF-8 is taken as code page 1252 unchanged.
  if (cp1252::looks_like_utf8(bytes)) return cp1252::from_utf8(bytes);
  return std::string(bytes);
}

std::vector<std::string> split_lines(std::string_view text) {
  std::vector<std::string> lines;
  // For example "A\n\nB\n" gives "A", "", "B", and empty text gives no lines; a "\r" stays in the
  // line until trim_line removes it.
  while (!text.empty()) {
    const size_t nl = text.find('\n');
    lines.emplace_back(text.substr(0, nl));
    if (nl == std::string_view::npos) break;
    text.remove_prefix(nl + 1);
  }
  return lines;
}

std::string_view trim_line(std::string_view line) {
  while (!line.empty() && is_blank(line.front())) line.remove_prefix(1);
  while (!line.empty() && (is_blank(line.back()) || line.back() == '\r')) line.remove_suffix(1);
  return line;
}

std::string encode_listing(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& line : lines) {
    // Each line ends with "\n", so split_lines gives back exactly the same lines.
    cp1252::append_utf8(out, line);
    out += '\n';
  }
  return out;
}

}  // namespace vk::vasm
