// Rectangle copies with raster modes, and grabbing surface rectangles.
#include "gfx/blit.h"

#include <algorithm>

namespace vk::gfx {
namespace {

// Clamps the rectangle (x, y, w, h) to 0..limit_w x 0..limit_h, moving the
// other rectangle's origin (ox, oy) along. False when nothing remains.
bool clamp(int& x, int& y, int& w, int& h, int limit_w, int limit_h, int& ox, int& oy) {
  // A negative origin cuts its overhang off the size and moves the other rectangle's origin by the
  // same amount: x = -3, w = 10, ox = 5 becomes x = 0, w = 7, ox = 8.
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
  // The far edges only shrink the size. With limit_w = 100, x = 95, w = 10, w becomes 5; an x at
  // or past the limit leaves w at zero or less, so the result is false.
  w = std::min(w, limit_w - x);
  h = std::min(h, limit_h - y);
  return w > 0 && h > 0;
}

}  // namespace

// Every result has its top byte forced to 0xFF, which also restores it after DSTINVERT's ~d flips
// it. DSTINVERT ignores the source.
uint32_t combine(int mode, uint32_t s, uint32_t d) {
  switch (mode) {
    case SRCAND: return 0xFF000000u | (s & d);
    case SRCPAINT: return 0xFF000000u | s | d;
    case SRCINVERT: return 0xFF000000u | (s ^ d);
    case DSTINVERT: return 0xFF000000u | ~d;
    default: return 0xFF000000u | s;
  }
}

Picture grab(const gui::Surface& s, int& x, int& y, int w, int h) {
  int ox = 0, oy = 0;
  // Only x and y are passed back to the caller; the shifted ox and oy are dropped.
  if (!clamp(x, y, w, h, s.width, s.height, ox, oy)) return Picture();
  Picture p(w, h);
  for (int row = 0; row < h; ++row) std::copy_n(s.row(y + row) + x, w, &p.at(0, row));
  return p;
}

void blit(gui::Surface& dst, int dx, int dy, const Picture& src, int sx, int sy, int w, int h, int mode) {
  // The source is clamped first, moving the destination origin, and then the destination, moving
  // the source origin back. For example, sx = -2, dx = 10, w = 5 gives sx = 0, dx = 12, w = 3
  // before the surface limits apply.
  if (!clamp(sx, sy, w, h, src.width, src.height, dx, dy)) return;
  if (!clamp(dx, dy, w, h, dst.width, dst.height, sx, sy)) return;
  for (int row = 0; row < h; ++row) {
    uint32_t* d = dst.row(dy + row) + dx;
    // The offset is computed in size_t, so width times row is not limited to int.
    const uint32_t* s = src.pixels.data() + static_cast<size_t>(sy + row) * static_cast<size_t>(src.width) + static_cast<size_t>(sx);
    for (int i = 0; i < w; ++i) d[i] = combine(mode, s[i], d[i]);
  }
}

void stretch(gui::Surface& dst, int dx, int dy, int dw, int dh, const Picture& src, int sx, int sy, int sw, int sh,
             int mode) {
  // A zero size on either side draws nothing, and this also keeps dw and dh from being divisors of
  // zero below.
  if (dw == 0 || dh == 0 || sw == 0 || sh == 0) return;
  // A negative size on the destination side becomes one on the source side.
  if (dw < 0) {
    // With dw = -4 at dx = 10, the pixels 7..10 are covered. A source of sw = 8 at sx = 0 becomes
    // sx = 7, sw = -8, so i = 3 takes source pixel 7 + 3 * -8 / 4 = 1. A source that was already
    // negative turns forward again.
    dx += dw + 1;
    dw = -dw;
    sx += sw - (sw > 0 ? 1 : -1);
    sw = -sw;
  }
  if (dh < 0) {
    dy += dh + 1;
    dh = -dh;
    sy += sh - (sh > 0 ? 1 : -1);
    sh = -sh;
  }
  for (int j = 0; j < dh; ++j) {
    const int y = dy + j;
    // The product is taken in 64 bits, and the division truncates. With dh = 4, sh = 8, rows 0, 2,
    // 4 and 6 are taken; with sh = 2, rows 0, 0, 1 and 1 are taken.
    const int64_t src_y = sy + static_cast<int64_t>(j) * sh / dh;
    // Each pixel is tested rather than clamped beforehand, so off-surface or mirrored parts keep
    // their mapping.
    if (y < 0 || y >= dst.height || src_y < 0 || src_y >= src.height) continue;
    uint32_t* d = dst.row(y);
    for (int i = 0; i < dw; ++i) {
      const int x = dx + i;
      const int64_t src_x = sx + static_cast<int64_t>(i) * sw / dw;
      if (x < 0 || x >= dst.width || src_x < 0 || src_x >= src.width) continue;
      d[x] = combine(mode, src.at(static_cast<int>(src_x), static_cast<int>(src_y)), d[x]);
    }
  }
}

}  // namespace vk::gfx
