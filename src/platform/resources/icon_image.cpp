// Decoding icon and cursor images (the header's height counts both halves:
// the upper half of the rows in display order is the colour picture, the
// lower half the mask, which comes first in the bottom-up file), and loading
// them through their groups.
#include "platform/resources/icon_image.h"

#include "platform/resources/byte_view.h"

namespace vk::resources {

std::optional<IconImage> decode_icon_image(std::string_view data, bool cursor) {
  IconImage img;
  if (cursor) {
    const ByteView v(data);
    uint16_t x = 0, y = 0;
    if (!v.u16(0, x) || !v.u16(2, y)) return std::nullopt;
    img.hot_x = x;
    img.hot_y = y;
    data.remove_prefix(4);
  }
  auto l = read_dib_layout(data);
  if (!l || l->height < 2 || l->height % 2 != 0 || l->top_down) return std::nullopt;
  const int h = l->height / 2;
  // The colour rows: file rows 0..h-1 of the colour layout.
  auto colour = decode_rows(data, *l, 0, h);
  if (!colour) return std::nullopt;
  // The mask: 1-bit rows after the colour rows, bottom-up as well.
  DibLayout m = *l;
  m.bits = 1;
  m.palette = {0, 1};
  m.height = h;
  m.pixels_at = l->pixels_at + l->stride * h;
  m.stride = (static_cast<size_t>(l->width) + 31) / 32 * 4;
  const auto mask = decode_rows(data, m, 0, h);
  if (!mask) return std::nullopt;
  img.colour = std::move(*colour);
  img.mask.resize(mask->pixels.size());
  for (size_t i = 0; i < mask->pixels.size(); ++i) img.mask[i] = (mask->pixels[i] & 1) != 0;
  return img;
}

namespace {

std::optional<IconImage> load_from_group(const Module& m, const ResId& name, DisplayFit display, bool cursor) {
  const auto dir = m.find_data(ResId::of(cursor ? RT_GROUP_CURSOR : RT_GROUP_ICON), name);
  if (!dir) return std::nullopt;
  const auto g = read_group(*dir, cursor);
  if (!g) return std::nullopt;
  const int i = choose_image(*g, display);
  if (i < 0) return std::nullopt;
  const auto data = m.find_data(ResId::of(cursor ? RT_CURSOR : RT_ICON), ResId::of(g->entries[i].id));
  if (!data) return std::nullopt;
  return decode_icon_image(*data, cursor);
}

}  // namespace

std::optional<IconImage> load_icon(const Module& m, const ResId& name, DisplayFit display) {
  return load_from_group(m, name, display, false);
}

std::optional<IconImage> load_cursor(const Module& m, const ResId& name, DisplayFit display) {
  return load_from_group(m, name, display, true);
}

}  // namespace vk::resources
