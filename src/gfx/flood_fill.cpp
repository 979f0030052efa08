// Flood fill by scan lines: a span is widened left and right and the rows
// above and below are searched for new seeds. Every pixel is seeded at most
// once, so the seed stack and the mask of seen pixels together stay within
// two words and a byte per pixel of the surface.
#include <vector>

#include "gfx/raster.h"

namespace vk::gfx {

bool flood_fill(DeviceContext& dc, int x, int y, gui::ColorRef colour, int mode) {
  gui::Surface* s = dc.target;
  if (!s || !s->contains(x, y)) return false;
  const uint32_t key = gui::pixel_of(colour) & 0xFFFFFFu;
  auto open = [&](int px, int py) {
    const uint32_t c = s->row(py)[px] & 0xFFFFFFu;
    return mode == FLOOD_SURFACE ? c == key : c != key;
  };
  if (!open(x, y)) return false;
  const size_t w = static_cast<size_t>(s->width);
  std::vector<uint8_t> seen(w * static_cast<size_t>(s->height));
  auto at = [&](int px, int py) -> uint8_t& { return seen[static_cast<size_t>(py) * w + static_cast<size_t>(px)]; };
  struct Seed {
    int x, y;
  };
  std::vector<Seed> stack{{x, y}};
  at(x, y) = 1;
  while (!stack.empty()) {
    const Seed seed = stack.back();
    stack.pop_back();
    int left = seed.x, right = seed.x;
    while (left > 0 && !at(left - 1, seed.y) && open(left - 1, seed.y)) at(--left, seed.y) = 1;
    while (right + 1 < s->width && !at(right + 1, seed.y) && open(right + 1, seed.y)) at(++right, seed.y) = 1;
    uint32_t* row = s->row(seed.y);
    for (int px = left; px <= right; ++px) {
      uint32_t b;
      if (brush_pixel(dc, px, seed.y, b)) row[px] = b;
    }
    for (const int ny : {seed.y - 1, seed.y + 1}) {
      if (ny < 0 || ny >= s->height) continue;
      for (int px = left; px <= right; ++px) {
        if (at(px, ny) || !open(px, ny)) continue;
        at(px, ny) = 1;
        stack.push_back({px, ny});
        // One seed per run: the rest of the run is reached from it.
        while (px + 1 <= right && !at(px + 1, ny) && open(px + 1, ny)) ++px;
      }
    }
  }
  return true;
}

}  // namespace vk::gfx
