// Cursor numbers and the runtime's own cursors, drawn with the rasteriser.
#include "gfx/cursors.h"

#include "gfx/raster.h"

namespace vk::gfx {
namespace {

constexpr uint32_t kClear = 0xFFFF00FFu;

// The runtime's cursors, 32 x 32 with black outlines on white: a printer,
// a four-way arrow (moving), a diagonal double arrow (sizing).
gui::Cursor own_cursor(int n) {
  gui::Surface s(32, 32, kClear);
  DeviceContext dc;
  dc.target = &s;
  int hot_x = 16, hot_y = 16;
  auto line = [&](int x1, int y1, int x2, int y2) {
    move_to(dc, x1, y1);
    line_to(dc, x2, y2);
  };
  if (n == 11) {  // DRUCKER: paper above a printer body
    rectangle(dc, 9, 2, 23, 14);
    rectangle(dc, 3, 13, 29, 26);
    dc.brush.color = gui::rgb(0, 0, 0);
    rectangle(dc, 7, 20, 25, 22);
    hot_x = 16;
    hot_y = 2;
  } else if (n == 12) {  // SCHIEBEN: arrows to all four sides
    dc.pen.width = 3;
    line(16, 3, 16, 29);
    line(3, 16, 29, 16);
    for (int k = 0; k < 5; ++k) {
      line(16 - k, 3 + k, 16 + k + 1, 3 + k);
      line(16 - k, 28 - k, 16 + k + 1, 28 - k);
      line(3 + k, 16 - k, 3 + k, 16 + k + 1);
      line(28 - k, 16 - k, 28 - k, 16 + k + 1);
    }
  } else {  // GROESSE: a double arrow from top left to bottom right
    dc.pen.width = 3;
    line(4, 4, 28, 28);
    line(4, 4, 13, 4);
    line(4, 4, 4, 13);
    line(27, 27, 18, 27);
    line(27, 27, 27, 18);
  }
  Icon icon;
  icon.colour = Picture(32, 32);
  icon.mask.assign(32 * 32, 0);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const bool clear = s.at(x, y) == kClear;
      icon.colour.at(x, y) = clear ? 0xFF000000u : s.at(x, y);
      icon.mask[static_cast<size_t>(y) * 32 + static_cast<size_t>(x)] = clear ? 1 : 0;
    }
  return cursor_picture(icon, hot_x, hot_y);
}

}  // namespace

std::optional<gui::Cursor> cursor_of_number(int n) {
  if (n >= 11 && n <= 13) return own_cursor(n);
  const int id = n <= 4 ? 32512 + n : 32635 + n;
  if (id < 32512 || id > 32645 || (id > 32516 && id < 32640)) return std::nullopt;
  gui::Cursor c;
  c.id = id;
  return c;
}

gui::Cursor cursor_picture(const Icon& icon, int hot_x, int hot_y) {
  gui::Cursor c;
  c.id = 0;
  c.width = icon.colour.width;
  c.height = icon.colour.height;
  c.hot_x = hot_x;
  c.hot_y = hot_y;
  c.pixels.resize(icon.colour.pixels.size());
  for (size_t i = 0; i < c.pixels.size(); ++i) {
    const uint32_t px = icon.colour.pixels[i] & 0xFFFFFFu;
    const bool see_through = i < icon.mask.size() && icon.mask[i];
    c.pixels[i] = !see_through ? 0xFF000000u | px : px == 0 ? 0u : 0xFF000000u;
  }
  return c;
}

}  // namespace vk::gfx
