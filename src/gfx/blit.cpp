// Rectangle copies with raster modes, and grabbing surface rectangles.
#include "gfx/blit.h"

#include <algorithm>

namespace vk::gfx {
namespace {

// Clamps the rectangle (x, y, w, h) to 0..limit_w x 0..limit_h, moving the
// other rectangle's origin (ox, oy) along. False when nothing remains.
bool clamp(int& x, int& y, int& w, int& h, int limit_w, int limit_h, int& ox, int& oy) {
  if (x < 0) {
    w += x;
    ox -= x;
    x = 0;
  }
  if (y < 0) {
    h += y;
    oy -= y;
    y = 0;
  }
  w = std::min(w, limit_w - x);
  h = std::min(h, limit_h - y);
  return w > 0 && h > 0;
}

}  // namespace

Picture grab(const gui::Surface& s, int& x, int& y, int w, int h) {
  int ox = 0, oy = 0;
  if (!clamp(x, y, w, h, s.width, s.height, ox, oy)) return Picture();
  Picture p(w, h);
  for (int row = 0; row < h; ++row) std::copy_n(s.row(y + row) + x, w, &p.at(0, row));
  return p;
}

void blit(gui::Surface& dst, int dx, int dy, const Picture& src, int sx, int sy, int w, int h, int mode) {
  if (!clamp(sx, sy, w, h, src.width, src.height, dx, dy)) return;
  if (!clamp(dx, dy, w, h, dst.width, dst.height, sx, sy)) return;
  for (int row = 0; row < h; ++row) {
    uint32_t* d = dst.row(dy + row) + dx;
    const uint32_t* s = src.pixels.data() + static_cast<size_t>(sy + row) * static_cast<size_t>(src.width) + static_cast<size_t>(sx);
    for (int i = 0; i < w; ++i) {
      uint32_t v;
      switch (mode) {
        case SRCAND: v = s[i] & d[i]; break;
        case SRCPAINT: v = s[i] | d[i]; break;
        case SRCINVERT: v = s[i] ^ d[i]; break;
        case DSTINVERT: v = ~d[i]; break;
        default: v = s[i];
      }
      d[i] = 0xFF000000u | v;
    }
  }
}

}  // namespace vk::gfx
