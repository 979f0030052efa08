// Pixel surfaces (32-bit 0xFFRRGGBB, the layout of an RGB32 image) and the
// device-context record drawing works through: target surface, font,
// colours, background mode, pen, brush, raster operation and current
// position.
#pragma once
#include <cstdint>
#include <cstddef>
#include <memory>
#include <vector>

#include "platform/gui/gui.h"

namespace vk::fonts {
class Font;
}

namespace vk::gui {

// Pixel storage: large blocks are asked for in huge pages, so that making a
// screen-sized surface costs a few page faults instead of hundreds.
uint32_t* allocate_pixels(size_t n);
void free_pixels(uint32_t* p, size_t n);

template <class T>
struct PixelAllocator {
  static_assert(sizeof(T) == sizeof(uint32_t));
  using value_type = T;
  PixelAllocator() = default;
  template <class U>
  PixelAllocator(const PixelAllocator<U>&) {}
  T* allocate(size_t n) { return reinterpret_cast<T*>(allocate_pixels(n)); }
  void deallocate(T* p, size_t n) { free_pixels(reinterpret_cast<uint32_t*>(p), n); }
  template <class U>
  bool operator==(const PixelAllocator<U>&) const { return true; }
};
using PixelVector = std::vector<uint32_t, PixelAllocator<uint32_t>>;

inline constexpr uint32_t pixel_of(ColorRef c) {
  return 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
inline constexpr ColorRef colorref_of(uint32_t px) {
  return rgb(static_cast<uint8_t>(px >> 16), static_cast<uint8_t>(px >> 8), static_cast<uint8_t>(px));
}

// The first `ring_rows` rows form a ring: scrolling them up moves where they
// start instead of the pixels, so a console that scrolls line by line costs
// a few rows of copying per line. Always read rows through row().
struct Surface {
  int width = 0, height = 0;
  PixelVector pixels;  // `width` per row, rows in storage order
  int ring_rows = 0, ring_start = 0;  // logical row y < ring_rows is stored at (y + ring_start) % ring_rows

  Surface() = default;
  Surface(int w, int h, uint32_t fill = 0xFFFFFFFFu) { resize(w, h, fill); }
  void resize(int w, int h, uint32_t fill = 0xFFFFFFFFu);
  size_t stored_row(int y) const {
    if (y >= ring_rows) return static_cast<size_t>(y);
    const int r = y + ring_start;
    return static_cast<size_t>(r >= ring_rows ? r - ring_rows : r);
  }
  uint32_t* row(int y) { return pixels.data() + stored_row(y) * static_cast<size_t>(width); }
  const uint32_t* row(int y) const { return pixels.data() + stored_row(y) * static_cast<size_t>(width); }
  // How many rows from y on lie one after the other in storage.
  int rows_in_sequence(int y) const {
    if (y >= ring_rows) return height - y;
    const int r = y + ring_start;
    return r >= ring_rows ? ring_rows - y : ring_rows - ring_start - y;
  }
  uint32_t at(int x, int y) const { return row(y)[x]; }
  bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }

  // Fills the rectangle (clipped to the surface).
  void fill(int x, int y, int w, int h, uint32_t px);
  // Copies the rectangle of `src` at (sx, sy) to (x, y), clipped to both.
  void copy_from(const Surface& src, int sx, int sy, int x, int y, int w, int h);
  // Moves the rectangle's pixels up by `dy` rows; the rows freed at the
  // bottom keep their old pixels (the caller redraws them). A rectangle from
  // the top-left corner across the whole width scrolls as a ring.
  void scroll_up(int x, int y, int w, int h, int dy);
  // Puts the rows back in storage order.
  void straighten();
};

inline constexpr int TRANSPARENT = 1, OPAQUE = 2;  // background modes

// Pen styles, as the graphics interface of the era numbers them.
namespace ps {
inline constexpr int SOLID = 0, DASH = 1, DOT = 2, DASHDOT = 3, DASHDOTDOT = 4, NULL_PEN = 5, INSIDEFRAME = 6;
}
// Brush styles and the six hatch patterns.
namespace bs {
inline constexpr int SOLID = 0, HOLLOW = 1, HATCHED = 2;
}
namespace hs {
inline constexpr int HORIZONTAL = 0, VERTICAL = 1, FDIAGONAL = 2, BDIAGONAL = 3, CROSS = 4, DIAGCROSS = 5;
}
// Binary raster operations of pens and brushes (R2_*): the code less one is
// the truth table of the result over (pen bit, destination bit).
namespace r2 {
inline constexpr int BLACK = 1, NOT = 6, XORPEN = 7, NOP = 11, COPYPEN = 13, WHITE = 16;
}

struct Pen {
  int style = ps::SOLID;
  int width = 1;
  ColorRef color = rgb(0, 0, 0);
};

struct Brush {
  int style = bs::SOLID;
  int hatch = 0;
  ColorRef color = rgb(255, 255, 255);
};

// How logical coordinates become device pixels: the window extents map
// onto the viewport extents, both origins at (0, 0) (one to one on the
// screen; the page coordinate system of a print job on a printer page).
struct Mapping {
  int window_x = 1, window_y = 1, view_x = 1, view_y = 1;
};

// The drawing state of one device context: the stock objects until others
// are selected (black pen, white brush, the system font).
struct DeviceContext {
  Handle handle = 0;
  Surface* target = nullptr;
  int font = 2;  // stock font index (fonts.h), used while no TrueType font is selected
  std::shared_ptr<const fonts::Font> face;  // a created font (platform/fonts), shared by the contexts it is selected in
  ColorRef text_color = rgb(0, 0, 0);
  ColorRef bk_color = rgb(255, 255, 255);
  int bk_mode = OPAQUE;
  Pen pen;
  Brush brush;
  int rop2 = r2::COPYPEN;
  int pos_x = 0, pos_y = 0;  // the current position
  int stretch_mode = 1;
  Mapping mapping;
};

}  // namespace vk::gui
