// Writing .bmp files (file header: "BM", size, reserved, offset of the
// pixels) and .ico/.cur files (a 6-byte header, 16-byte entries with the
// offset of each image, then the images; a cursor entry carries the hot spot
// where an icon entry has planes and bits).
#include "veskar_res/image_files.h"

#include "platform/resources/byte_view.h"
#include "platform/resources/dib.h"
#include "platform/resources/icon_group.h"

namespace vk::vres {
namespace {

void put16(std::string& s, uint32_t v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>(v >> 8 & 0xFF);
}
void put32(std::string& s, uint32_t v) {
  put16(s, v & 0xFFFF);
  put16(s, v >> 16);
}

}  // namespace

std::optional<std::string> bmp_file(std::string_view dib) {
  const auto l = resources::read_dib_layout(dib);
  if (!l) return std::nullopt;
  // The bitmap without the module's alignment padding.
  const size_t exact = l->pixels_at + l->stride * l->height;
  if (exact > dib.size()) return std::nullopt;
  dib = dib.substr(0, exact);
  std::string out = "BM";
  put32(out, static_cast<uint32_t>(14 + dib.size()));
  put32(out, 0);
  put32(out, static_cast<uint32_t>(14 + l->pixels_at));
  out += dib;
  return out;
}

std::optional<std::string> group_file(const resources::Module& m, const resources::ResId& name, bool cursor) {
  using namespace resources;
  const auto dir = m.find_data(ResId::of(cursor ? RT_GROUP_CURSOR : RT_GROUP_ICON), name);
  if (!dir) return std::nullopt;
  const auto g = read_group(*dir, cursor);
  if (!g) return std::nullopt;
  std::string header, images;
  put16(header, 0);
  put16(header, cursor ? 2 : 1);
  put16(header, static_cast<uint32_t>(g->entries.size()));
  const uint32_t first = static_cast<uint32_t>(6 + 16 * g->entries.size());
  for (const GroupEntry& e : g->entries) {
    auto data = m.find_data(ResId::of(cursor ? RT_CURSOR : RT_ICON), ResId::of(e.id));
    if (!data) return std::nullopt;
    uint16_t hot_x = 0, hot_y = 0;
    if (cursor) {
      const ByteView v(*data);
      if (!v.u16(0, hot_x) || !v.u16(2, hot_y)) return std::nullopt;
      data->remove_prefix(4);
    }
    const auto l = read_dib_layout(*data);
    if (!l || l->height % 2 != 0) return std::nullopt;
    // The image without the module's alignment padding: readers find the
    // mask counting back from the image's end.
    const size_t mask_stride = (static_cast<size_t>(l->width) + 31) / 32 * 4;
    const size_t exact = l->pixels_at + (l->stride + mask_stride) * (l->height / 2);
    if (exact > data->size()) return std::nullopt;
    data = data->substr(0, exact);
    header += static_cast<char>(e.width >= 256 ? 0 : e.width);
    header += static_cast<char>(e.height >= 256 ? 0 : e.height);
    header += static_cast<char>(l->bits < 8 ? 1 << l->bits : 0);
    header += '\0';
    put16(header, cursor ? hot_x : 1);
    put16(header, cursor ? hot_y : l->bits);
    put32(header, static_cast<uint32_t>(data->size()));
    put32(header, static_cast<uint32_t>(first + images.size()));
    images += *data;
  }
  return header + images;
}

}  // namespace vk::vres
