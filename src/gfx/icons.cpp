// Drawing icons, and the project's own artwork of the system icons.
#include "gfx/icons.h"

#include "gfx/raster.h"

namespace vk::gfx {

void draw_icon(gui::Surface& s, int x, int y, const Icon& icon) {
  const Picture& p = icon.colour;
  for (int row = 0; row < p.height; ++row) {
    const int ty = y + row;
    if (ty < 0 || ty >= s.height) continue;
    uint32_t* d = s.row(ty);
    for (int col = 0; col < p.width; ++col) {
      const int tx = x + col;
      if (tx < 0 || tx >= s.width) continue;
      const size_t i = static_cast<size_t>(row) * static_cast<size_t>(p.width) + static_cast<size_t>(col);
      const uint32_t under = i < icon.mask.size() && icon.mask[i] ? d[tx] : 0xFF000000u;
      d[tx] = 0xFF000000u | ((under ^ p.pixels[i]) & 0xFFFFFFu);
    }
  }
}

namespace {

constexpr uint32_t kClear = 0xFFFF00FFu;  // the artwork's see-through colour

gui::ColorRef rgb(int r, int g, int b) {
  return gui::rgb(static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b));
}

// A round badge with a sign in the middle, drawn with the stock font.
void badge(DeviceContext& dc, gui::ColorRef fill, gui::ColorRef ink, uint8_t sign) {
  dc.brush.color = fill;
  ellipse(dc, 1, 1, 31, 31);
  dc.text_color = ink;
  dc.bk_mode = gui::TRANSPARENT;
  dc.font = 2;
  text_out(dc, 12, 8, &sign, 1);
  text_out(dc, 13, 8, &sign, 1);  // twice, one pixel apart: a bold sign
}

}  // namespace

std::optional<Icon> system_icon(int n) {
  if (n < 0 || n > 4) return std::nullopt;
  gui::Surface s(32, 32, kClear);
  DeviceContext dc;
  dc.target = &s;
  switch (n) {
    case 0:  // a window: frame, blue caption, white client area
      dc.brush.color = rgb(255, 255, 255);
      rectangle(dc, 2, 4, 30, 28);
      dc.pen.style = gui::ps::NULL_PEN;
      dc.brush.color = rgb(0, 0, 128);
      rectangle(dc, 3, 5, 30, 11);
      break;
    case 1:  // stop: a red disc with a white bar
      dc.brush.color = rgb(255, 0, 0);
      ellipse(dc, 1, 1, 31, 31);
      dc.brush.color = rgb(255, 255, 255);
      rectangle(dc, 7, 13, 25, 19);
      break;
    case 2: badge(dc, rgb(255, 255, 255), rgb(0, 0, 255), '?'); break;
    case 3:  // a yellow triangle with an exclamation mark
      for (int y = 3; y < 29; ++y) {
        const int half = (y - 3) * 14 / 25;
        move_to(dc, 16 - half, y);
        dc.pen.color = y == 28 ? rgb(0, 0, 0) : rgb(255, 255, 0);
        line_to(dc, 16 + half + 1, y);
        set_pixel(dc, 16 - half, y, rgb(0, 0, 0));
        set_pixel(dc, 16 + half, y, rgb(0, 0, 0));
      }
      dc.text_color = rgb(0, 0, 0);
      dc.bk_mode = gui::TRANSPARENT;
      {
        const uint8_t mark = '!';
        text_out(dc, 12, 11, &mark, 1);
        text_out(dc, 13, 11, &mark, 1);
      }
      break;
    default: badge(dc, rgb(255, 255, 255), rgb(0, 0, 255), 'i'); break;
  }
  Icon icon;
  icon.colour = Picture(32, 32);
  icon.mask.assign(32 * 32, 0);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const uint32_t px = s.at(x, y);
      const bool clear = px == kClear;
      icon.colour.at(x, y) = clear ? 0xFF000000u : px;
      icon.mask[static_cast<size_t>(y) * 32 + static_cast<size_t>(x)] = clear ? 1 : 0;
    }
  return icon;
}

}  // namespace vk::gfx
