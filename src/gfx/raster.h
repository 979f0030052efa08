// The rasteriser: pixels, lines, figures, flood fill and text drawn through
// a device context onto its surface, pixel for pixel as the graphics
// interface of the era draws them (end points of lines excluded, figures
// inside their bounding box without its right and bottom edge). Everything
// is clipped to the surface; a context without a surface draws nothing.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/gui/surface.h"

namespace vk::gfx {

using gui::DeviceContext;

// A rectangle: left and top inside, right and bottom outside.
struct Box {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool empty() const { return right <= left || bottom <= top; }
};
// The box of two corners in any order.
Box box_of(int x1, int y1, int x2, int y2);

// The pixel a binary raster operation (r2::*) makes of a pen pixel and the
// pixel under it.
uint32_t combine_rop2(int rop2, uint32_t pen, uint32_t dst);

// What the brush puts at (x, y): false where it leaves the pixel alone
// (hollow brush, the gaps of a hatch over a transparent background). Hatches
// repeat every 8 pixels from the surface origin.
bool brush_pixel(const DeviceContext& dc, int x, int y, uint32_t& px);

// SetPixel: the colour itself, whatever the raster operation. Answers
// whether the pixel lies on the surface.
bool set_pixel(DeviceContext& dc, int x, int y, gui::ColorRef c);

void move_to(DeviceContext& dc, int x, int y);
// A line from the current position to (x, y), without (x, y), which becomes
// the current position.
void line_to(DeviceContext& dc, int x, int y);

// Figures: outlined with the pen and filled with the brush.
void rectangle(DeviceContext& dc, int x1, int y1, int x2, int y2);
void ellipse(DeviceContext& dc, int x1, int y1, int x2, int y2);
void round_rect(DeviceContext& dc, int x1, int y1, int x2, int y2, int corner_w, int corner_h);
// Parts of the ellipse in the box from the radial through (x3, y3)
// counter-clockwise to the radial through (x4, y4): the arc (outline only),
// the pie wedge and the chord (arc closed by a straight line), filled.
// The same radial twice gives the whole ellipse.
void arc(DeviceContext& dc, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
void pie(DeviceContext& dc, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
void chord(DeviceContext& dc, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);

// Fills with the brush from (x, y) across every 4-connected pixel that is
// not `border` (FLOODFILLBORDER), or that is `surface` (FLOODFILLSURFACE).
// False when (x, y) is off the surface or already stops the fill.
inline constexpr int FLOOD_BORDER = 0, FLOOD_SURFACE = 1;
bool flood_fill(DeviceContext& dc, int x, int y, gui::ColorRef colour, int mode = FLOOD_BORDER);

// Text at (x, y) (top left of the first cell) with the context's font (a
// created one, else the stock font), text colour and background. Answers
// the width drawn.
int text_out(DeviceContext& dc, int x, int y, const uint8_t* text, int count);
// The cell height of the context's font.
int text_height(const DeviceContext& dc);
// The box a text `width` long drawn at (x, y) covers: its cell, turned with
// the font's escapement.
Box text_box(const DeviceContext& dc, int x, int y, int width);

// How far a figure's pixels may reach beyond its box with the current pen.
int pen_reach(const DeviceContext& dc);

}  // namespace vk::gfx
