// Rectangles, ellipses and rounded rectangles: every pixel of the figure is
// decided once, outline (pen) or inside (brush), so inverting raster
// operations are applied once per pixel.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "gfx/raster.h"

namespace vk::gfx {
namespace {

// Whether the centre of pixel (x, y) of box b lies inside the ellipse that
// touches the box's sides (coordinates doubled to stay whole).
bool in_ellipse(const Box& b, int x, int y) {
  // 128 bits: the sides of 16-bit boxes doubled and squared twice need 68.
  using Wide = __int128;
  const Wide a = b.right - b.left, h = b.bottom - b.top;
  const Wide dx = 2 * static_cast<Wide>(x) - (b.left + b.right - 1);
  const Wide dy = 2 * static_cast<Wide>(y) - (b.top + b.bottom - 1);
  return dx * dx * h * h + dy * dy * a * a < a * a * h * h;
}

struct RectShape {
  bool operator()(const Box&, int, int) const { return true; }
};
struct EllipseShape {
  bool operator()(const Box& b, int x, int y) const { return in_ellipse(b, x, y); }
};
// Corners are quarters of an ellipse of corner_w x corner_h (at most the box).
struct RoundShape {
  int corner_w, corner_h;
  bool operator()(const Box& b, int x, int y) const {
    const int ew = std::min(corner_w, b.right - b.left), eh = std::min(corner_h, b.bottom - b.top);
    if (ew <= 1 || eh <= 1) return true;
    const bool left = 2 * (x - b.left) + 1 < ew, right = 2 * (b.right - 1 - x) + 1 < ew;
    const bool top = 2 * (y - b.top) + 1 < eh, bottom = 2 * (b.bottom - 1 - y) + 1 < eh;
    if (!(left || right) || !(top || bottom)) return true;
    const int cx = left ? b.left : b.right - ew, cy = top ? b.top : b.bottom - eh;
    return in_ellipse(Box{cx, cy, cx + ew, cy + eh}, x, y);
  }
};

// Directions from the centre of a box, in doubled coordinates with y
// pointing up, so that a positive cross product turns counter-clockwise.
struct Dir {
  int64_t x, y;
};
Dir dir_of(const Box& b, int x, int y) {
  return Dir{2 * static_cast<int64_t>(x) - (b.left + b.right - 1), (b.top + b.bottom - 1) - 2 * static_cast<int64_t>(y)};
}
int64_t cross(Dir a, Dir b) { return a.x * b.y - a.y * b.x; }

// Whether direction p lies on the counter-clockwise sweep from `from` to
// `to` (both included). The same direction twice sweeps the whole turn.
bool in_sweep(Dir from, Dir to, Dir p) {
  if (p.x == 0 && p.y == 0) return true;
  const int64_t turn = cross(from, to);
  if (turn == 0 && from.x * to.x + from.y * to.y >= 0) return true;
  if (turn > 0) return cross(from, p) >= 0 && cross(p, to) >= 0;
  return !(cross(to, p) > 0 && cross(p, from) > 0);
}

// A pie: the ellipse cut to the sweep between two radials.
struct PieShape {
  Box box;  // the box the radials start from
  Dir from, to;
  bool operator()(const Box& b, int x, int y) const { return in_ellipse(b, x, y) && in_sweep(from, to, dir_of(box, x, y)); }
};

// A chord: the ellipse cut by the line between the points where the
// radials meet it, keeping the side of the counter-clockwise arc.
struct ChordShape {
  Dir from, to;
  Box box;
  double sx, sy, ex, ey;
  ChordShape(const Box& b, Dir f, Dir t) : from(f), to(t), box(b) {
    const double a = b.right - b.left, h = b.bottom - b.top;
    auto meet = [&](Dir d, double& px, double& py) {
      const double k = (d.x == 0 && d.y == 0) ? 0.0 : 1.0 / std::sqrt(d.x * d.x / (a * a) + d.y * d.y / (h * h));
      px = k * static_cast<double>(d.x);
      py = k * static_cast<double>(d.y);
    };
    meet(f, sx, sy);
    meet(t, ex, ey);
  }
  bool operator()(const Box& b, int x, int y) const {
    if (!in_ellipse(b, x, y)) return false;
    const Dir p = dir_of(box, x, y);
    if (cross(from, to) == 0 && from.x * to.x + from.y * to.y >= 0) return true;
    return (ex - sx) * (static_cast<double>(p.y) - sy) - (ey - sy) * (static_cast<double>(p.x) - sx) <= 0;
  }
};

bool inside_box(const Box& b, int x, int y) { return x >= b.left && y >= b.top && x < b.right && y < b.bottom; }

// Keeps every pixel of a shape.
struct All {
  bool operator()(int, int) const { return true; }
};

// Draws the pixels of `shape` in `box` that `keep` keeps: the outline with
// the pen (when `outline`), the rest with the brush (when `fill`).
template <class Shape, class Keep = All>
void draw_figure(DeviceContext& dc, Box box, Shape shape, bool outline = true, bool fill = true, Keep keep = All{}) {
  gui::Surface* s = dc.target;
  if (!s || box.empty()) return;
  const int rop = dc.rop2;
  const bool pen = dc.pen.style != gui::ps::NULL_PEN;
  const int w = std::max(1, dc.pen.width);
  Box outer = box, inner;
  if (!pen) {
    // Without a pen the brush covers what the pen would have left inside:
    // one pixel less to the right and below.
    outer = Box{box.left, box.top, box.right - 1, box.bottom - 1};
    if (outer.empty()) return;
  } else if (w > 1 && dc.pen.style != gui::ps::INSIDEFRAME) {
    outer = Box{box.left - w / 2, box.top - w / 2, box.right + (w - 1) / 2, box.bottom + (w - 1) / 2};
  }
  inner = Box{outer.left + w, outer.top + w, outer.right - w, outer.bottom - w};
  const uint32_t ink = gui::pixel_of(dc.pen.color);
  const int ya = std::max(0, outer.top), yb = std::min(s->height, outer.bottom);
  const int xa = std::max(0, outer.left), xb = std::min(s->width, outer.right);
  for (int y = ya; y < yb; ++y) {
    uint32_t* row = s->row(y);
    for (int x = xa; x < xb; ++x) {
      if (!shape(outer, x, y) || !keep(x, y)) continue;
      bool edge = false;
      if (pen) {
        edge = x == outer.left || y == outer.top || x == outer.right - 1 || y == outer.bottom - 1 ||
               !shape(outer, x - 1, y) || !shape(outer, x + 1, y) || !shape(outer, x, y - 1) ||
               !shape(outer, x, y + 1);
        if (!edge && w > 1) edge = inner.empty() || !inside_box(inner, x, y) || !shape(inner, x, y);
      }
      if (edge) {
        if (outline) row[x] = combine_rop2(rop, ink, row[x]);
        continue;
      }
      uint32_t px;
      if (fill && brush_pixel(dc, x, y, px)) row[x] = combine_rop2(rop, px, row[x]);
    }
  }
}

}  // namespace

void rectangle(DeviceContext& dc, int x1, int y1, int x2, int y2) {
  const Box b = box_of(x1, y1, x2, y2);
  const gui::Pen& pen = dc.pen;
  const bool styled = pen.width <= 1 && pen.style >= gui::ps::DASH && pen.style <= gui::ps::DASHDOTDOT;
  if (!styled) return draw_figure(dc, b, RectShape{});
  // A styled outline runs round the rectangle like four joined lines.
  draw_figure(dc, b, RectShape{}, false);
  if (b.empty()) return;
  const int sx = dc.pos_x, sy = dc.pos_y;
  move_to(dc, b.left, b.top);
  line_to(dc, b.right - 1, b.top);
  line_to(dc, b.right - 1, b.bottom - 1);
  line_to(dc, b.left, b.bottom - 1);
  line_to(dc, b.left, b.top);
  move_to(dc, sx, sy);
}

void ellipse(DeviceContext& dc, int x1, int y1, int x2, int y2) {
  draw_figure(dc, box_of(x1, y1, x2, y2), EllipseShape{});
}

void round_rect(DeviceContext& dc, int x1, int y1, int x2, int y2, int corner_w, int corner_h) {
  draw_figure(dc, box_of(x1, y1, x2, y2), RoundShape{std::abs(corner_w), std::abs(corner_h)});
}

void arc(DeviceContext& dc, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  const Box b = box_of(x1, y1, x2, y2);
  const Dir from = dir_of(b, x3, y3), to = dir_of(b, x4, y4);
  draw_figure(dc, b, EllipseShape{}, true, false, [&](int x, int y) { return in_sweep(from, to, dir_of(b, x, y)); });
}

void pie(DeviceContext& dc, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  const Box b = box_of(x1, y1, x2, y2);
  draw_figure(dc, b, PieShape{b, dir_of(b, x3, y3), dir_of(b, x4, y4)});
}

void chord(DeviceContext& dc, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  const Box b = box_of(x1, y1, x2, y2);
  draw_figure(dc, b, ChordShape{b, dir_of(b, x3, y3), dir_of(b, x4, y4)});
}

}  // namespace vk::gfx
