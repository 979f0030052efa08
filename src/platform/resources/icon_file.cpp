// The icon file: a 6-byte header (0, type 1, count), 16-byte entries (width,
// height, colours, reserved, planes, bits, size, offset of the image). The
// group directory of the resource form (14-byte entries ending in the image's
// number) is built from them and kept after the file's bytes.
#include "platform/resources/icon_file.h"

#include "platform/resources/byte_view.h"

namespace vk::resources {

std::optional<Module> read_icon_file(std::string file, std::string& why) {
  Module m;
  m.format = ModuleFormat::ICON_FILE;
  const ByteView v(file);
  uint16_t reserved = 0, type = 0, count = 0;
  if (!v.u16(0, reserved) || !v.u16(2, type) || !v.u16(4, count) || reserved != 0 || type != 1 || count == 0 ||
      !v.has(6, 16u * count)) {
    why = "no icon file directory";
    return std::nullopt;
  }
  std::string group("\0\0\1\0", 4);
  group += static_cast<char>(count & 0xFF);
  group += static_cast<char>(count >> 8);
  for (uint16_t i = 0; i < count; ++i) {
    const size_t at = 6 + 16u * i;
    uint32_t size = 0, offset = 0;
    v.u32(at + 8, size), v.u32(at + 12, offset);
    if (!v.has(offset, size)) {
      why = "icon image beyond the end of the file";
      return std::nullopt;
    }
    m.list.push_back(Resource{ResId::of(RT_ICON), ResId::of(static_cast<uint16_t>(i + 1)), offset, size});
    std::string_view entry;
    v.slice(at, 12, entry);
    group += entry;
    group += static_cast<char>((i + 1) & 0xFF);
    group += static_cast<char>((i + 1) >> 8);
  }
  m.file = std::move(file);
  const uint32_t group_at = static_cast<uint32_t>(m.file.size());
  m.file += group;
  m.list.push_back(Resource{ResId::of(RT_GROUP_ICON), ResId::of(1), group_at, static_cast<uint32_t>(group.size())});
  return m;
}

}  // namespace vk::resources
