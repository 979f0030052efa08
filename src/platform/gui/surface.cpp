// Pixel surfaces: filling, copying and scrolling rectangles with clipping.
#include "platform/gui/surface.h"

#include <algorithm>
#include <sys/mman.h>

#include <cstdlib>
#include <cstring>
#include <new>

namespace vk::gui {

namespace {
constexpr size_t kHugePage = 2u << 20;
}

uint32_t* allocate_pixels(size_t n) {
  const size_t bytes = n * sizeof(uint32_t);
  if (bytes < kHugePage) return static_cast<uint32_t*>(::operator new(bytes));
  const size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
  void* p = std::aligned_alloc(kHugePage, rounded);
  if (!p) throw std::bad_alloc();
  ::madvise(p, rounded, MADV_HUGEPAGE);
  return static_cast<uint32_t*>(p);
}

void free_pixels(uint32_t* p, size_t n) {
  if (n * sizeof(uint32_t) < kHugePage) ::operator delete(p);
  else std::free(p);
}

namespace {

// Clips (x, y, w, h) to 0..width, 0..height; false when nothing is left.
bool clip(int width, int height, int& x, int& y, int& w, int& h) {
  if (x < 0) { w += x; x = 0; }
  if (y < 0) { h += y; y = 0; }
  w = std::min(w, width - x);
  h = std::min(h, height - y);
  return w > 0 && h > 0;
}

}  // namespace

void Surface::resize(int w, int h, uint32_t fill_px) {
  width = std::max(w, 0);
  height = std::max(h, 0);
  ring_rows = ring_start = 0;
  pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), fill_px);
}

void Surface::fill(int x, int y, int w, int h, uint32_t px) {
  if (!clip(width, height, x, y, w, h)) return;
  for (int r = y; r < y + h; ++r) std::fill_n(row(r) + x, w, px);
}

void Surface::copy_from(const Surface& src, int sx, int sy, int x, int y, int w, int h) {
  // Clip against the source, carrying the offset to the destination.
  int cx = sx, cy = sy;
  if (!clip(src.width, src.height, cx, cy, w, h)) return;
  x += cx - sx;
  y += cy - sy;
  int dx = x, dy = y;
  if (!clip(width, height, dx, dy, w, h)) return;
  cx += dx - x;
  cy += dy - y;
  if (&src == this && dy > cy) {
    for (int r = h - 1; r >= 0; --r) std::memmove(row(dy + r) + dx, src.row(cy + r) + cx, static_cast<size_t>(w) * 4);
  } else {
    for (int r = 0; r < h; ++r) std::memmove(row(dy + r) + dx, src.row(cy + r) + cx, static_cast<size_t>(w) * 4);
  }
}

void Surface::scroll_up(int x, int y, int w, int h, int dy) {
  h = std::min(h, height - y);
  if (dy <= 0 || dy >= h) return;
  if (x > 0 || y > 0 || x + w < width) return copy_from(*this, x, y + dy, x, y, w, h - dy);
  if (ring_rows != h) {
    straighten();
    ring_rows = h;
  }
  // The bottom rows keep their pixels: they are copied to where the ring's
  // old top rows come to lie (rows the ring does not otherwise touch).
  const size_t row_bytes = static_cast<size_t>(width) * 4;
  const int old_start = ring_start;
  ring_start = (ring_start + dy) % ring_rows;
  for (int r = h - dy; r < h; ++r) {
    const uint32_t* from = pixels.data() + static_cast<size_t>((r + old_start) % ring_rows) * width;
    std::memcpy(row(r), from, row_bytes);
  }
}

void Surface::straighten() {
  if (ring_start != 0) {
    const auto first = pixels.begin();
    std::rotate(first, first + static_cast<ptrdiff_t>(ring_start) * width,
                first + static_cast<ptrdiff_t>(ring_rows) * width);
  }
  ring_rows = ring_start = 0;
}

}  // namespace vk::gui
