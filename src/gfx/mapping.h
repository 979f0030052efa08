// Logical coordinates to device pixels through a context's mapping (the
// page coordinate system of a printer page; one to one on the screen),
// rounded to the nearest pixel as the graphics interface rounds them.
#pragma once
#include <cstdint>

#include "platform/gui/surface.h"

namespace vk::gfx {

// a * b / c rounded half away from zero, in 64 bits.
inline int mul_div(int a, int b, int c) {
  if (c == 0) return a;
  const int64_t p = static_cast<int64_t>(a) * b;
  const int64_t half = (c > 0 ? c : -c) / 2;
  return static_cast<int>((p + (p >= 0 ? half : -half)) / c);  // division truncates toward zero
}

inline int device_x(const gui::DeviceContext& dc, int x) { return mul_div(x, dc.mapping.view_x, dc.mapping.window_x); }
inline int device_y(const gui::DeviceContext& dc, int y) { return mul_div(y, dc.mapping.view_y, dc.mapping.window_y); }
// A length along x (pen widths, font widths): at least one pixel when the
// logical length is not 0.
inline int device_width(const gui::DeviceContext& dc, int w) {
  const int d = device_x(dc, w);
  return d == 0 && w != 0 ? (w > 0 ? 1 : -1) : d;
}
inline int device_height(const gui::DeviceContext& dc, int h) {
  const int d = device_y(dc, h);
  return d == 0 && h != 0 ? (h > 0 ? 1 : -1) : d;
}

}  // namespace vk::gfx
