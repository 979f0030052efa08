// Reading one string out of its block of 16; a block cut short ends it.
#include "platform/resources/string_table.h"

#include "platform/resources/byte_view.h"

namespace vk::resources {

std::optional<std::string> load_string(const Module& m, uint16_t id) {
  const auto block = m.find_data(ResId::of(RT_STRING), ResId::of(static_cast<uint16_t>(id / 16 + 1)));
  if (!block) return std::nullopt;
  const ByteView v(*block);
  size_t at = 0;
  for (unsigned i = 0;; ++i) {
    uint8_t len = 0;
    std::string_view chars;
    if (!v.u8(at, len) || !v.slice(at + 1, len, chars)) return std::nullopt;
    if (i == id % 16u) {
      if (len == 0) return std::nullopt;
      return std::string(chars);
    }
    at += 1 + len;
  }
}

}  // namespace vk::resources
