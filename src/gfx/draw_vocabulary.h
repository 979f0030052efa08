// The language's drawing statements bound to the graphics engine: the paint
// block (STARTPAINT/ENDPAINT), text colours, pens and brushes, pixels,
// lines, figures, parts of ellipses, flood fill and text.
#pragma once
#include <cstdint>
#include <memory>

#include "gfx/bmp_file.h"
#include "gfx/target.h"
#include "interp/state.h"
#include "platform/fonts/truetype.h"
#include "platform/gui/surface.h"

namespace vk {

struct Drawing : Subsystem {
  bool paint_active = false;
  int32_t paint_window = 0;
  // STARTPAINT of anything but the main window draws into a surface of its
  // own, owned here until ENDPAINT: nothing points into a window that may
  // go before the block ends, and ENDPAINT undoes only what STARTPAINT did.
  bool redirected = false;
  std::unique_ptr<gui::Surface> paint_surface;
  gui::DeviceContext paint_dc;
  // Kept between brush statements: a negative style reuses them.
  int brush_style = gui::bs::SOLID, brush_hatch = 0;

  // Fonts: what FONTCHARSET and FONTANGLE give the next CREATEFONT, and the
  // font CREATEFONT made last (its handle for %FONT, 0 before the first)
  // as asked for in logical units; each context gets it at its own scale.
  int font_charset = fonts::CHARSET_ANSI, font_angle = 0;
  uint16_t current_font = 0;
  fonts::FontRequest font_request;

  // The memory bitmap of MLOADBMP (none before the first good load, and
  // after a failed one).
  std::unique_ptr<gfx::Picture> memory_bitmap;
  // The last bitmap loaded or saved: its size and palette size.
  int bitmap_width = 0, bitmap_height = 0;
  int32_t bitmap_colours = 0;
};

Drawing& drawing(Runtime& rt);

// The contexts the drawing statements draw into now: the paint target, or
// the main window and its copy (none before the window exists).
gfx::Target drawing_target(Runtime& rt);

// Raises 237 when there is neither a window nor an open paint block.
bool require_window(Runtime& rt);

// Coordinates of the drawing statements: times 10 while printing.
int print_scaled(Runtime& rt, int v);

// Selects the font of the last CREATEFONT into the context, made at the
// context's scale (nothing before the first CREATEFONT).
void select_current_font(Runtime& rt, gui::DeviceContext& dc);

void install_draw_vocabulary(Dispatch& d);
// The bitmap statements and system variables (bitmap_vocabulary.cpp).
void install_bitmap_vocabulary(Dispatch& d);
// The icon statements (icon_vocabulary.cpp).
void install_icon_vocabulary(Dispatch& d);
// The cursor statements (cursor_vocabulary.cpp).
void install_cursor_vocabulary(Dispatch& d);
// CREATEFONT, FONTANGLE, FONTCHARSET, LISTFONTS, %FONT (font_vocabulary.cpp).
void install_font_vocabulary(Dispatch& d);

}  // namespace vk
