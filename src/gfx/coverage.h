// A mask of the pixels one drawing operation covers, so that each is drawn
// once however often the operation's parts overlap it.
#pragma once
#include <algorithm>
#include <cstdint>
#include <vector>

#include "gfx/raster.h"

namespace vk::gfx {

class Coverage {
 public:
  // Room for `box` grown by `margin` on every side, as far as it lies on
  // the surface (marks elsewhere are dropped), so memory stays bounded by
  // the surface whatever the coordinates.
  Coverage(Box box, int margin, const gui::Surface& s)
      : x0_(std::max(0, box.left - margin)), y0_(std::max(0, box.top - margin)),
        w_(std::max(0, std::min(s.width, box.right + margin + 1) - x0_)),
        h_(std::max(0, std::min(s.height, box.bottom + margin + 1) - y0_)),
        bits_(static_cast<size_t>(w_) * static_cast<size_t>(h_)) {}
  void mark(int x, int y) {
    const int cx = x - x0_, cy = y - y0_;
    if (cx >= 0 && cy >= 0 && cx < w_ && cy < h_) bits_[static_cast<size_t>(cy) * static_cast<size_t>(w_) + static_cast<size_t>(cx)] = 1;
  }
  // Calls f(x, y, pixel) for every marked pixel on the surface.
  template <class F>
  void paint(gui::Surface& s, F f) const {
    const int ya = std::max(0, y0_), yb = std::min(s.height, y0_ + h_);
    const int xa = std::max(0, x0_), xb = std::min(s.width, x0_ + w_);
    for (int y = ya; y < yb; ++y) {
      uint32_t* row = s.row(y);
      const uint8_t* bits = bits_.data() + static_cast<size_t>(y - y0_) * static_cast<size_t>(w_);
      for (int x = xa; x < xb; ++x)
        if (bits[x - x0_]) f(x, y, row[x]);
    }
  }

 private:
  int x0_, y0_, w_, h_;
  std::vector<uint8_t> bits_;
};

}  // namespace vk::gfx
