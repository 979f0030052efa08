// Pixels, raster operations, brushes, lines and text.
#include "gfx/raster.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/fonts/truetype.h"
#include "platform/gui/fonts.h"

namespace vk::gfx {

Box box_of(int x1, int y1, int x2, int y2) {
  return Box{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

uint32_t combine_rop2(int rop2, uint32_t pen, uint32_t dst) {
  // rop2 - 1 is a truth table: bit (2 * pen bit + destination bit).
  const unsigned t = static_cast<unsigned>(rop2 - 1) & 15u;
  uint32_t out = 0;
  if (t & 1u) out |= ~pen & ~dst;
  if (t & 2u) out |= ~pen & dst;
  if (t & 4u) out |= pen & ~dst;
  if (t & 8u) out |= pen & dst;
  return 0xFF000000u | (out & 0xFFFFFFu);
}

bool brush_pixel(const DeviceContext& dc, int x, int y, uint32_t& px) {
  const gui::Brush& b = dc.brush;
  if (b.style == gui::bs::HOLLOW) return false;
  if (b.style == gui::bs::HATCHED) {
    const int hx = x & 7, hy = y & 7;
    const bool horizontal = hy == 0, vertical = hx == 0;
    const bool forward = ((hx - hy) & 7) == 0, backward = ((hx + hy) & 7) == 7;
    bool on = false;
    switch (b.hatch) {
      case gui::hs::HORIZONTAL: on = horizontal; break;
      case gui::hs::VERTICAL: on = vertical; break;
      case gui::hs::FDIAGONAL: on = forward; break;
      case gui::hs::BDIAGONAL: on = backward; break;
      case gui::hs::CROSS: on = horizontal || vertical; break;
      default: on = forward || backward; break;
    }
    if (!on) {
      if (dc.bk_mode != gui::OPAQUE) return false;
      px = gui::pixel_of(dc.bk_color);
      return true;
    }
  }
  px = gui::pixel_of(b.color);
  return true;
}

bool set_pixel(DeviceContext& dc, int x, int y, gui::ColorRef c) {
  if (!dc.target || !dc.target->contains(x, y)) return false;
  dc.target->row(y)[x] = gui::pixel_of(c);
  return true;
}

void move_to(DeviceContext& dc, int x, int y) {
  dc.pos_x = x;
  dc.pos_y = y;
}

int pen_reach(const DeviceContext& dc) { return dc.pen.style == gui::ps::NULL_PEN ? 0 : std::max(1, dc.pen.width); }

namespace {

// Dash patterns of the styled one-pixel pens: lengths of drawn and skipped
// runs, alternating, the first one drawn.
struct Dashes {
  int n;
  int run[6];
};
const Dashes* dashes_of(int style) {
  static const Dashes dash{2, {18, 6}}, dot{2, {3, 3}}, dash_dot{4, {9, 6, 3, 6}},
      dash_dot_dot{6, {9, 3, 3, 3, 3, 3}};
  switch (style) {
    case gui::ps::DASH: return &dash;
    case gui::ps::DOT: return &dot;
    case gui::ps::DASHDOT: return &dash_dot;
    case gui::ps::DASHDOTDOT: return &dash_dot_dot;
    default: return nullptr;
  }
}

// Walks the line from (x0, y0) to (x1, y1) without its end point.
template <class Plot>
void bresenham(int x0, int y0, int x1, int y1, Plot plot) {
  const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
  const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  while (x0 != x1 || y0 != y1) {
    plot(x0, y0);
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
}

}  // namespace

void line_to(DeviceContext& dc, int x, int y) {
  const int x0 = dc.pos_x, y0 = dc.pos_y;
  move_to(dc, x, y);
  gui::Surface* s = dc.target;
  const gui::Pen& pen = dc.pen;
  if (!s || pen.style == gui::ps::NULL_PEN) return;
  const uint32_t ink = gui::pixel_of(pen.color), gap = gui::pixel_of(dc.bk_color);
  const int rop = dc.rop2;
  if (pen.width <= 1) {
    const Dashes* d = dashes_of(pen.style);
    int phase = 0, left = d ? d->run[0] : 0;
    bresenham(x0, y0, x, y, [&](int px, int py) {
      bool drawn = true;
      if (d) {
        drawn = (phase & 1) == 0;
        if (--left == 0) {
          phase = (phase + 1) % d->n;
          left = d->run[phase];
        }
        if (!drawn && dc.bk_mode != gui::OPAQUE) return;
      }
      if (!s->contains(px, py)) return;
      uint32_t& p = s->row(py)[px];
      p = combine_rop2(rop, drawn ? ink : gap, p);
    });
    return;
  }
  // A wide pen covers every pixel whose centre lies within half the pen's
  // width of the segment from the start to the last point the thin line
  // would draw (round ends); even widths lie half a pixel up and left of
  // the thin line. Each pixel is drawn once, so that inverting operations
  // stay their own inverse, and the work is bounded by the surface.
  if (x == x0 && y == y0) return;
  int lx = x0, ly = y0;
  bresenham(x0, y0, x, y, [&](int px, int py) {
    lx = px;
    ly = py;
  });
  const int w = pen.width;
  const double shift = (w % 2 == 0) ? -0.5 : 0.0, r = w / 2.0;
  const double ax = x0 + shift, ay = y0 + shift, bx = lx + shift, by = ly + shift;
  const double vx = bx - ax, vy = by - ay, len2 = vx * vx + vy * vy;
  const int reach = w / 2 + 1;
  const int xa = std::max(0, std::min(x0, lx) - reach), xb = std::min(s->width - 1, std::max(x0, lx) + reach);
  const int ya = std::max(0, std::min(y0, ly) - reach), yb = std::min(s->height - 1, std::max(y0, ly) + reach);
  for (int py = ya; py <= yb; ++py) {
    uint32_t* row = s->row(py);
    for (int px = xa; px <= xb; ++px) {
      double t = len2 > 0 ? ((px - ax) * vx + (py - ay) * vy) / len2 : 0.0;
      t = std::clamp(t, 0.0, 1.0);
      const double dx = px - (ax + t * vx), dy = py - (ay + t * vy);
      if (dx * dx + dy * dy <= r * r + 1e-9) row[px] = combine_rop2(rop, ink, row[px]);
    }
  }
}

int text_out(DeviceContext& dc, int x, int y, const uint8_t* text, int count) {
  if (dc.face) {
    if (!dc.target || count <= 0) return dc.face->text_width(text, count);
    return dc.face->draw(*dc.target, x, y, text, count, gui::pixel_of(dc.text_color), gui::pixel_of(dc.bk_color),
                         dc.bk_mode == gui::OPAQUE);
  }
  const int width = count * gui::stock_font_metrics(dc.font).max_char_width;
  if (!dc.target || count <= 0) return 0;
  gui::draw_text(*dc.target, dc.font, x, y, text, count, gui::pixel_of(dc.text_color), gui::pixel_of(dc.bk_color),
                 dc.bk_mode == gui::OPAQUE);
  return width;
}

}  // namespace vk::gfx

namespace vk::gfx {

int text_height(const DeviceContext& dc) {
  return dc.face ? dc.face->metrics().height : gui::stock_font_metrics(dc.font).height;
}

Box text_box(const DeviceContext& dc, int x, int y, int width) {
  const int h = text_height(dc);
  const int tenths = dc.face ? dc.face->request().escapement % 3600 : 0;
  if (tenths == 0) return Box{x, y, x + width, y + h};
  // The cell's corners along the baseline (u) and down the cell (v).
  const double a = tenths * M_PI / 1800.0, c = std::cos(a), s = std::sin(a);
  double x0 = x, x1 = x, y0 = y, y1 = y;
  for (const double u : {0.0, static_cast<double>(width)})
    for (const double v : {0.0, static_cast<double>(h)}) {
      const double px = x + u * c + v * s, py = y - u * s + v * c;
      x0 = std::min(x0, px);
      x1 = std::max(x1, px);
      y0 = std::min(y0, py);
      y1 = std::max(y1, py);
    }
  // Rounding noise of the sine and cosine does not make the box a pixel larger.
  constexpr double kNoise = 1e-9;
  return Box{static_cast<int>(std::floor(x0 + kNoise)), static_cast<int>(std::floor(y0 + kNoise)),
             static_cast<int>(std::ceil(x1 - kNoise)), static_cast<int>(std::ceil(y1 - kNoise))};
}

}  // namespace vk::gfx
