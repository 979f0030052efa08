// The drawing statements: each reads its arguments, checks what the
// language asks of it and hands the work to the rasteriser for every
// context of the current drawing target.
#include "gfx/draw_vocabulary.h"

#include <algorithm>

#include "gfx/colour.h"
#include "gfx/mapping.h"
#include "gfx/print_vocabulary.h"
#include "gfx/raster.h"
#include "interp/errors.h"
#include "interp/scanner.h"
#include "interp/tokens.h"
#include "platform/gui/fonts.h"
#include "ui/events.h"
#include "ui/main_window.h"

namespace vk {

Drawing& drawing(Runtime& rt) { return rt.subsystems.get<Drawing>(); }

gfx::Target drawing_target(Runtime& rt) {
  Drawing& d = drawing(rt);
  gfx::Target t;
  // While printing both names stand for the printer: one context.
  if (gui::DeviceContext* printer = printer_context(rt)) {
    t.add(printer);
    return t;
  }
  if (d.paint_active && d.redirected) {
    t.add(&d.paint_dc);
    return t;
  }
  Ui& u = ui(rt);
  if (u.ev.main_window) {
    t.add(&u.window_dc);
    t.add(&u.memory_dc);
  }
  return t;
}

int print_scaled(Runtime& rt, int v) { return ui(rt).printing ? v * 10 : v; }

bool require_window(Runtime& rt) {
  if (drawing(rt).paint_active || ui(rt).console.created) return true;
  raise_error(rt, 237);
  return false;
}

namespace {

gui::ColorRef colour_arg(Runtime& rt, int32_t value) { return gfx::colour_argument(value, ui(rt).raw_colours); }

// Shows what changed on the main window inside the box grown by `reach`.
void show_box(Runtime& rt, gfx::Box b, int reach) {
  Drawing& d = drawing(rt);
  if ((d.paint_active && d.redirected) || !ui(rt).ev.main_window || ui(rt).printing) return;
  const gui::Surface& s = ui(rt).window_surface;
  const int x0 = std::max(0, b.left - reach), y0 = std::max(0, b.top - reach);
  const int x1 = std::min(s.width, b.right + reach + 1), y1 = std::min(s.height, b.bottom + reach + 1);
  if (x1 > x0 && y1 > y0) show_pixels(rt, x0, y0, x1 - x0, y1 - y0);
}

void stmt_startpaint(Runtime& rt) {
  Drawing& d = drawing(rt);
  Ui& u = ui(rt);
  if (u.printing) return raise_error(rt, 221, Bytes::of("STARTPAINT"));
  if (d.paint_active) return raise_error(rt, 249, Bytes::of("STARTPAINT"));
  const int32_t w = scan_long(rt, SEP_REST, EXPECT_ANY);
  // 0 is the whole screen, also before the main window exists.
  d.redirected = w <= 0 || (w & 0xFFFF) != u.ev.main_window;
  if (d.redirected) {
    d.paint_dc = gui::DeviceContext{};
    d.paint_surface.reset();
    int width = 0, height = 0;
    if (w == 0) {
      width = u.screen_width > 0 ? u.screen_width : u.options.screen_width;
      height = u.screen_height > 0 ? u.screen_height : u.options.screen_height;
    } else if (w > 0) {
      if (const gui::Window* win = u.layer.find(static_cast<gui::Handle>(w & 0xFFFF))) {
        int cx, cy;
        win->client_rect(cx, cy, width, height);
      }
    }
    // An unknown window gives a context that draws nothing.
    if (width > 0 && height > 0) {
      d.paint_surface = std::make_unique<gui::Surface>(width, height);
      d.paint_dc.target = d.paint_surface.get();
    }
  }
  d.paint_window = w;
  d.paint_active = true;
}

void stmt_endpaint(Runtime& rt) {
  Drawing& d = drawing(rt);
  if (!d.paint_active) return raise_error(rt, 124);
  if (d.redirected) {
    d.paint_dc = gui::DeviceContext{};
    d.paint_surface.reset();
    d.redirected = false;
  }
  d.paint_active = false;
  pump_messages(rt);
}

void stmt_textcolors(Runtime& rt) {
  const int32_t fg = scan_long(rt, ',', EXPECT_ANY);
  scan_argument(rt, SEP_REST, EXPECT_ANY);
  const int32_t bg = rt.in.r.long_value;
  const bool transparent = rt.in.r.int_value == -1;
  const gui::ColorRef text = colour_arg(rt, fg), back = colour_arg(rt, bg);
  drawing_target(rt).each([&](gui::DeviceContext& dc) {
    dc.text_color = text;
    dc.bk_color = back;
    dc.bk_mode = transparent ? gui::TRANSPARENT : gui::OPAQUE;
  });
}

void stmt_setpen(Runtime& rt) {
  if (!require_window(rt)) return;
  const int style = scan_int(rt, ',', EXPECT_NUMBER);
  int width = scan_int(rt, ',', EXPECT_NUMBER);
  const int32_t colour = scan_long(rt, SEP_REST, EXPECT_NUMBER);
  // A pen the graphics interface would not make changes nothing.
  if (style < gui::ps::SOLID || style > gui::ps::INSIDEFRAME) return;
  // On paper solid and wide pens grow with the coordinates.
  if (style == gui::ps::SOLID || width > 1) width = print_scaled(rt, width);
  drawing_target(rt).each([&](gui::DeviceContext& dc) {
    gui::Pen pen{style, std::max(1, gfx::device_width(dc, width)), colour_arg(rt, colour)};
    // Wide pens are solid whatever style was asked for.
    if (pen.width > 1 && pen.style != gui::ps::INSIDEFRAME && pen.style != gui::ps::NULL_PEN) pen.style = gui::ps::SOLID;
    dc.pen = pen;
  });
}

void stmt_setbrush(Runtime& rt) {
  if (!require_window(rt)) return;
  const int style = scan_int(rt, ',', EXPECT_NUMBER);
  const int32_t colour = scan_long(rt, SEP_REST, EXPECT_NUMBER);
  Drawing& d = drawing(rt);
  if (style == 0) {
    d.brush_style = gui::bs::HOLLOW;
  } else if (style == 1) {
    d.brush_style = gui::bs::SOLID;
  } else if (style >= 2) {
    // Only the six hatch patterns exist: another makes no brush.
    if (style - 2 > gui::hs::DIAGCROSS) return;
    d.brush_style = gui::bs::HATCHED;
    d.brush_hatch = style - 2;
  }
  const gui::Brush brush{d.brush_style, d.brush_hatch, colour_arg(rt, colour)};
  drawing_target(rt).each([&](gui::DeviceContext& dc) { dc.brush = brush; });
}

// x "," y of a statement, times 10 while printing.
void read_point(Runtime& rt, uint8_t last, int& x, int& y) {
  x = print_scaled(rt, scan_int(rt, ',', EXPECT_NUMBER));
  y = print_scaled(rt, scan_int(rt, last, EXPECT_NUMBER));
}

void stmt_setpixel(Runtime& rt) {
  if (!require_window(rt)) return;
  int x, y;
  read_point(rt, ',', x, y);
  const gui::ColorRef c = colour_arg(rt, scan_long(rt, SEP_REST, EXPECT_NUMBER));
  drawing_target(rt).each_surface(
      [&](gui::DeviceContext& dc) { gfx::set_pixel(dc, gfx::device_x(dc, x), gfx::device_y(dc, y), c); });
  show_box(rt, gfx::Box{x, y, x, y}, 0);
}

void stmt_floodfill(Runtime& rt) {
  if (!require_window(rt)) return;
  int x, y;
  read_point(rt, ',', x, y);
  const gui::ColorRef c = colour_arg(rt, scan_long(rt, SEP_REST, EXPECT_NUMBER));
  drawing_target(rt).each_surface(
      [&](gui::DeviceContext& dc) { gfx::flood_fill(dc, gfx::device_x(dc, x), gfx::device_y(dc, y), c); });
  show_box(rt, gfx::Box{0, 0, ui(rt).window_surface.width, ui(rt).window_surface.height}, 0);
}

// The current position is kept in device pixels.
void move_to(gui::DeviceContext& dc, int x, int y) { gfx::move_to(dc, gfx::device_x(dc, x), gfx::device_y(dc, y)); }

void stmt_moveto(Runtime& rt) {
  int x, y;
  read_point(rt, SEP_REST, x, y);
  drawing_target(rt).each([&](gui::DeviceContext& dc) { move_to(dc, x, y); });
}

// A line from the current position of the first context; every context
// ends at (x, y).
void draw_line_to(Runtime& rt, int x, int y) {
  const gfx::Target t = drawing_target(rt);
  gfx::Box b{};
  int reach = 0;
  t.each_surface([&](gui::DeviceContext& dc) {
    b = gfx::box_of(dc.pos_x, dc.pos_y, x, y);
    reach = gfx::pen_reach(dc);
    gfx::line_to(dc, gfx::device_x(dc, x), gfx::device_y(dc, y));
  });
  t.each([&](gui::DeviceContext& dc) { move_to(dc, x, y); });
  show_box(rt, b, reach);
}

void stmt_lineto(Runtime& rt) {
  int x, y;
  read_point(rt, SEP_REST, x, y);
  draw_line_to(rt, x, y);
}

void stmt_line(Runtime& rt) {
  int x1, y1, x2, y2;
  read_point(rt, '-', x1, y1);
  read_point(rt, SEP_REST, x2, y2);
  drawing_target(rt).each([&](gui::DeviceContext& dc) { move_to(dc, x1, y1); });
  draw_line_to(rt, x2, y2);
}

// x1 "," y1 "-" x2 "," y2, the last followed by `last`; times 10 while
// printing.
gfx::Box read_box(Runtime& rt, uint8_t last, int v[4]) {
  v[0] = print_scaled(rt, scan_int(rt, ','));
  v[1] = print_scaled(rt, scan_int(rt, '-'));
  v[2] = print_scaled(rt, scan_int(rt, ','));
  v[3] = print_scaled(rt, scan_int(rt, last));
  return gfx::box_of(v[0], v[1], v[2], v[3]);
}

// The box's corners in the context's device pixels.
struct DeviceBox {
  int x1, y1, x2, y2;
  DeviceBox(const gui::DeviceContext& dc, const int v[4])
      : x1(gfx::device_x(dc, v[0])), y1(gfx::device_y(dc, v[1])), x2(gfx::device_x(dc, v[2])),
        y2(gfx::device_y(dc, v[3])) {}
};

template <class Draw>
void draw_figure(Runtime& rt, const gfx::Box& b, Draw draw) {
  const gfx::Target t = drawing_target(rt);
  int reach = 0;
  t.each_surface([&](gui::DeviceContext& dc) {
    reach = gfx::pen_reach(dc);
    draw(dc);
  });
  show_box(rt, b, reach);
}

void stmt_rectangle(Runtime& rt) {
  int v[4];
  const gfx::Box b = read_box(rt, SEP_REST, v);
  draw_figure(rt, b, [&](gui::DeviceContext& dc) {
    const DeviceBox d(dc, v);
    gfx::rectangle(dc, d.x1, d.y1, d.x2, d.y2);
  });
}

void stmt_ellipse(Runtime& rt) {
  int v[4];
  const gfx::Box b = read_box(rt, SEP_REST, v);
  draw_figure(rt, b, [&](gui::DeviceContext& dc) {
    const DeviceBox d(dc, v);
    gfx::ellipse(dc, d.x1, d.y1, d.x2, d.y2);
  });
}

void stmt_roundrect(Runtime& rt) {
  int v[4];
  const gfx::Box b = read_box(rt, ';', v);
  const int w = print_scaled(rt, scan_int(rt, ',')), h = print_scaled(rt, scan_int(rt, SEP_REST));
  draw_figure(rt, b, [&](gui::DeviceContext& dc) {
    const DeviceBox d(dc, v);
    gfx::round_rect(dc, d.x1, d.y1, d.x2, d.y2, gfx::device_width(dc, w), gfx::device_height(dc, h));
  });
}

// x1 "," y1 "-" x2 "," y2 ";" x3 "," y3 ";" x4 "," y4 and one of the
// three parts of an ellipse.
void ellipse_part(Runtime& rt, void (*part)(gui::DeviceContext&, int, int, int, int, int, int, int, int)) {
  int v[4];
  const gfx::Box b = read_box(rt, ';', v);
  const int x3 = print_scaled(rt, scan_int(rt, ',')), y3 = print_scaled(rt, scan_int(rt, ';'));
  const int x4 = print_scaled(rt, scan_int(rt, ',')), y4 = print_scaled(rt, scan_int(rt, SEP_REST));
  draw_figure(rt, b, [&](gui::DeviceContext& dc) {
    const DeviceBox d(dc, v);
    part(dc, d.x1, d.y1, d.x2, d.y2, gfx::device_x(dc, x3), gfx::device_y(dc, y3), gfx::device_x(dc, x4),
         gfx::device_y(dc, y4));
  });
}

void stmt_arc(Runtime& rt) { ellipse_part(rt, gfx::arc); }
void stmt_pie(Runtime& rt) { ellipse_part(rt, gfx::pie); }
void stmt_chord(Runtime& rt) { ellipse_part(rt, gfx::chord); }

void stmt_textout(Runtime& rt) {
  if (!require_window(rt)) return;
  int x, y;
  read_point(rt, ',', x, y);
  scan_argument(rt, SEP_REST, EXPECT_ANY);
  // The argument as text, numbers in their decimal form.
  const Text text = rt.in.r.text();
  gfx::Box box{};
  int reach = 0;
  drawing_target(rt).each_surface([&](gui::DeviceContext& dc) {
    const int dx = gfx::device_x(dc, x), dy = gfx::device_y(dc, y);
    const int width = gfx::text_out(dc, dx, dy, text.b, text.len);
    box = gfx::text_box(dc, dx, dy, width);
    // Italic and bold glyphs may reach a little beyond their cells.
    reach = gfx::text_height(dc) / 4 + 1;
    // On paper the text also goes into the document's text layer.
    if (ui(rt).printing) note_printed_text(rt, dx, dy, text.b, text.len);
  });
  show_box(rt, box, reach);
}

}  // namespace

void install_draw_vocabulary(Dispatch& d) {
  d.statements[stmt::STARTPAINT] = stmt_startpaint;
  d.statements[stmt::ENDPAINT] = stmt_endpaint;
  d.statements[stmt::TEXTCOLORS] = stmt_textcolors;
  d.statements[stmt::SETPEN] = stmt_setpen;
  d.statements[stmt::SETBRUSH] = stmt_setbrush;
  d.statements[stmt::SETPIXEL] = stmt_setpixel;
  d.statements[stmt::FLOODFILL] = stmt_floodfill;
  d.statements[stmt::MOVETO] = stmt_moveto;
  d.statements[stmt::LINETO] = stmt_lineto;
  d.statements[stmt::LINE] = stmt_line;
  d.statements[stmt::RECTANGLE] = stmt_rectangle;
  d.statements[stmt::ELLIPSE] = stmt_ellipse;
  d.statements[stmt::ROUNDRECT] = stmt_roundrect;
  d.statements[stmt::ARC] = stmt_arc;
  d.statements[stmt::PIE] = stmt_pie;
  d.statements[stmt::CHORD] = stmt_chord;
  d.statements[stmt::TEXTOUT] = stmt_textout;
}

}  // namespace vk
