// The text console: grid, cursor and scrolling, the drawing of changed spans
// on both surfaces, key and line input, and CLS, COLOR, FONT, TBOX and
// SETTEXTPOS.
#include "ui/console.h"

#include <algorithm>

#include "gfx/colour.h"
#include "interp/errors.h"
#include "interp/scanner.h"
#include "interp/tokens.h"
#include "platform/gui/fonts.h"
#include "ui/events.h"
#include "ui/main_window.h"

namespace vk {
namespace {

// The rows form a ring: first_line is the buffer row shown at the top, so with 25 rows and
// first_line 24, screen row 1 is buffer row 0. The stride is the current column count, which stays
// within the buffer allocated for max_columns by max_rows.
uint8_t& cell(Console& c, int column, int row) {
  const int buffer_row = (row + c.first_line) % c.rows;
  return c.buffer[static_cast<size_t>(column + buffer_row * c.columns)];
}

// Console drawing selects the console font and colours into both surfaces.
void begin_console_drawing(Runtime& rt) {
  Ui& u = ui(rt);
  for (gui::DeviceContext* dc : {&u.window_dc, &u.memory_dc}) {
    dc->text_color = kPalette[u.console.attribute & 15];
    dc->bk_color = kPalette[u.console.attribute >> 4];
    dc->bk_mode = gui::OPAQUE;
  }
}

// Draws text with a font at a pixel position on both surfaces.
void draw_both(Runtime& rt, int x, int y, const uint8_t* text, int count, int font) {
  Ui& u = ui(rt);
  for (gui::DeviceContext* dc : {&u.window_dc, &u.memory_dc}) {
    gui::draw_text(*dc->target, font, x, y, text, count, gui::pixel_of(dc->text_color), gui::pixel_of(dc->bk_color),
                   dc->bk_mode == gui::OPAQUE);
  }
  show_pixels(rt, x, y, count * gui::stock_font_metrics(font).max_char_width, gui::stock_font_metrics(font).height);
}

// Redraws columns [left, right) of the cursor row, clipped to the grid width. When the console
// font is not the tallest one, blanks in the tallest font are painted first, so the whole row
// height gets the background before the smaller glyphs are drawn.
void draw_span(Runtime& rt, int left, int right) {
  Console& c = ui(rt).console;
  right = std::min(right, c.columns);
  if (left >= right) return;
  begin_console_drawing(rt);
  const int y = c.cursor_row * c.row_height;
  // In pieces, so that a console as wide as a very wide screen fits the buffers.
  constexpr int kPiece = 256;
  uint8_t chars[kPiece];
  for (int start = left; start < right; start += kPiece) {
    const int n = std::min(kPiece, right - start), x = start * c.cell_width;
    if (c.font != c.tallest_font) {
      std::fill_n(chars, n, ' ');
      draw_both(rt, x, y, chars, n, c.tallest_font);
    }
    for (int i = 0; i < n; ++i) chars[i] = cell(c, start + i, c.cursor_row);
    draw_both(rt, x, y, chars, n, c.font);
  }
}

// Moves to the start of the next row, scrolling at the bottom. The pending
// span becomes the blank new row when the console scrolled.
void line_feed(Runtime& rt, int& left, int& right) {
  Ui& u = ui(rt);
  Console& c = u.console;
  left = right = 0;
  c.cursor_column = 0;
  if (++c.cursor_row < c.rows) return;
  c.cursor_row = c.rows - 1;
  // Advancing first_line turns the old top row into the new bottom row, which is then blanked; no
  // characters are copied. With 25 rows and first_line 0, buffer row 0 becomes screen row 24.
  c.first_line = (c.first_line + 1) % c.rows;
  for (int i = 0; i < c.columns; ++i) cell(c, i, c.cursor_row) = ' ';
  right = c.columns;
  // Both surfaces move, so a later restore from the copy shows the same;
  // the copy moves over the whole grid, also where it reaches below the
  // window's client area, and across its whole width.
  const int h = std::max(u.window_surface.height, c.rows * c.row_height);
  u.window_surface.scroll_up(0, 0, u.window_surface.width, h, c.row_height);
  u.memory_surface.scroll_up(0, 0, u.memory_surface.width, h, c.row_height);
  show_pixels(rt, 0, 0, u.window_surface.width, h);
}

void stmt_cls(Runtime& rt);
void stmt_color(Runtime& rt);
void stmt_font(Runtime& rt);
void stmt_settextpos(Runtime& rt);

}  // namespace

// With no maximum known yet (zero), nothing is clamped. first_line is reduced after rows so the
// ring offset stays valid when the grid shrinks.
void clamp_console_grid(Runtime& rt) {
  Console& c = ui(rt).console;
  if (c.max_columns <= 0 || c.max_rows <= 0) return;
  c.columns = std::clamp(c.columns, 1, c.max_columns);
  c.rows = std::clamp(c.rows, 1, c.max_rows);
  c.first_line %= c.rows;
  c.cursor_column = std::clamp(c.cursor_column, 0, c.columns - 1);
  c.cursor_row = std::clamp(c.cursor_row, 0, c.rows - 1);
}

void console_created(Runtime& rt) {
  Console& c = ui(rt).console;
  // The buffer holds the largest grid, so clamp_console_grid can change columns and rows without
  // reallocating.
  c.buffer.assign(static_cast<size_t>(c.max_columns) * static_cast<size_t>(c.max_rows), ' ');
  c.cell_width = 1;
  c.row_height = 1;
  c.max_ascent = 0;
  // Fonts 1 up to the tallest_font held before the loop are measured. The cell width is the widest
  // character of any of them, and max_ascent is the largest ascent. The row height is that font's
  // height plus external leading minus 2, recomputed whenever a font's height plus leading exceeds
  // the current row height.
  const int bound = c.tallest_font;
  for (int i = 1; i <= bound; ++i) {
    const gui::FontMetrics& m = gui::stock_font_metrics(i);
    c.cell_width = std::max(c.cell_width, m.max_char_width);
    if (m.height + m.external_leading > c.row_height) {
      c.row_height = m.height + m.external_leading - 2;
      c.tallest_font = i;
    }
    c.max_ascent = std::max(c.max_ascent, m.ascent);
  }
  c.created = true;
}

void console_write(Runtime& rt, const uint8_t* chars, int count) {
  ensure_console(rt);
  Console& c = ui(rt).console;
  // left and right mark the changed columns of the cursor row that are still to be drawn. LF draws
  // them and starts a new row, CR is ignored, and BS blanks the previous cell. Any other byte is
  // stored and wraps at the last column.
  int left = c.cursor_column, right = left;
  for (int i = 0; i < count; ++i) {
    const uint8_t ch = chars[i];
    switch (ch) {
      case 10:
        draw_span(rt, left, right);
        line_feed(rt, left, right);
        break;
      case 13: break;
      case 8:
        if (c.cursor_column > 0) {
          --c.cursor_column;
          cell(c, c.cursor_column, c.cursor_row) = ' ';
          left = std::min(left, c.cursor_column);
          right = std::max(right, c.cursor_column + 1);
        }
        break;
      case 7: ui_display(rt).beep(); break;
      default:
        cell(c, c.cursor_column, c.cursor_row) = ch;
        ++c.cursor_column;
        right = std::max(right, c.cursor_column);
        if (c.cursor_column >= c.columns) {
          draw_span(rt, left, right);
          line_feed(rt, left, right);
        }
        break;
    }
  }
  // Drawing the pending span once at the end gives the same pixels as
  // drawing it after every character.
  draw_span(rt, left, right);
  // console_goto is 1-based, so the +1 only re-clamps the cursor into the grid.
  console_goto(rt, c.cursor_column + 1, c.cursor_row + 1);
}

uint8_t console_read_key(Runtime& rt) {
  Ui& u = ui(rt);
  EventState& ev = ui(rt).ev;
  // While no key is queued, the run waits with a caret at the cursor cell: top of the row plus
  // max_ascent, cell-wide, 2 pixels tall. Afterwards it is hidden with a zero size, if the main
  // window still exists.
  if (ev.key_count == 0) {
    const bool caret = u.console.focused && ui(rt).ev.main_window;
    const Console& c = u.console;
    if (caret) {
      u.display->set_caret(ev.main_window, c.cursor_column * c.cell_width,
                           c.cursor_row * c.row_height + c.max_ascent, c.cell_width, 2);
    }
    wait_until(rt, WaitFor::LINE, [&] { return ev.key_count > 0; });
    if (caret && ui(rt).ev.main_window) u.display->set_caret(ev.main_window, 0, 0, 0, 0);
  }
  const uint8_t code = ev.key_queue[0];
  // The first key is removed by shifting the rest of the queue down one place.
  std::copy(ev.key_queue + 1, ev.key_queue + ev.key_count, ev.key_queue);
  --ev.key_count;
  return code;
}

int console_read_line(Runtime& rt, uint8_t* buffer, int capacity) {
  int n = 0;
  for (;;) {
    const uint8_t code = console_read_key(rt);
    if (code == 13) break;
    if (code == 8) {
      if (n > 0) {
        --n;
        console_write(rt, &code, 1);
      }
    } else if (code >= 32 && n < capacity - 2) {
      buffer[n++] = code;
      console_write(rt, &code, 1);
    }
  }
  buffer[n++] = 13;
  buffer[n++] = 10;
  return n;
}

void console_goto(Runtime& rt, int column, int row) {
  Console& c = ui(rt).console;
  // The max with 0 keeps the clamp range valid when the grid has no columns or rows.
  c.cursor_column = std::clamp(column - 1, 0, std::max(c.columns - 1, 0));
  c.cursor_row = std::clamp(row - 1, 0, std::max(c.rows - 1, 0));
}

void console_clear(Runtime& rt) {
  ensure_console(rt);
  Console& c = ui(rt).console;
  // Only the grid and cursor change here; stmt_cls paints the pixels.
  std::fill(c.buffer.begin(), c.buffer.end(), ' ');
  c.cursor_column = c.cursor_row = 0;
}

void draw_cell_text(Runtime& rt, int column, int row, const uint8_t* text, int count, int font) {
  ensure_console(rt);
  const Console& c = ui(rt).console;
  // The cell is clamped into the grid. The text is drawn a second time one pixel lower.
  const int x = std::clamp(column - 1, 0, c.columns - 1) * c.cell_width;
  const int y = std::clamp(row - 1, 0, c.rows - 1) * c.row_height;
  begin_console_drawing(rt);
  draw_both(rt, x, y, text, count, font);
  draw_both(rt, x, y + 1, text, count, font);
}

std::string console_dump(Runtime& rt) {
  std::string out;
  if (!ui(rt).console.created) return out;
  Console& c = ui(rt).console;
  for (int r = 0; r < c.rows; ++r) {
    std::string line;
    for (int col = 0; col < c.columns; ++col) line += static_cast<char>(cell(c, col, r));
    // Trailing blanks are cut; for an all-blank row, npos + 1 wraps to 0 and the line becomes
    // empty.
    line.erase(line.find_last_not_of(' ') + 1);
    out += line;
    out += '\n';
  }
  return out;
}

gui::ColorRef convert_colour(Runtime& rt, int32_t value) { return gfx::colour_argument(value, ui(rt).raw_colours); }

namespace {

void refuse_while_printing(Runtime& rt, const char* name) {
  // Raises error 221 with the statement's name while the UI's printing flag is set.
  if (ui(rt).printing) raise_error(rt, 221, Bytes::of(name));
}

void stmt_cls(Runtime& rt) {
  Interp& in = rt.in;
  refuse_while_printing(rt, "CLS");
  console_clear(rt);
  Ui& u = ui(rt);
  // Without an argument the fill is white. Both surfaces are filled over the whole screen size,
  // not only the window.
  gui::ColorRef brush = gui::rgb(255, 255, 255);
  if (!in.args.empty()) {
    scan_argument(rt, SEP_REST, EXPECT_ANY);
    brush = convert_colour(rt, in.r.long_value);
  }
  for (gui::DeviceContext* dc : {&u.window_dc, &u.memory_dc}) {
    dc->brush = gui::Brush{gui::bs::SOLID, 0, brush};
    dc->target->fill(0, 0, u.screen_width, u.screen_height, gui::pixel_of(brush));
  }
  invalidate_main(rt);
  update_main(rt);
  show_pixels(rt, 0, 0, u.window_surface.width, u.window_surface.height);
}

void stmt_color(Runtime& rt) {
  Interp& in = rt.in;
  scan_argument(rt, ',', EXPECT_NUMBER);
  // The first argument is read before the printing check, so it is scanned even when the statement
  // is then refused.
  const int foreground = in.r.int_value & 15;
  refuse_while_printing(rt, "COLOR");
  scan_argument(rt, SEP_REST, EXPECT_NUMBER);
  const int background = in.r.int_value & 15;
  Console& c = ui(rt).console;
  // Background goes in the high nibble and foreground in the low one: COLOR 14,1 gives 0x1E.
  // Before the console exists, the attribute is applied at the next console drawing.
  c.attribute = static_cast<uint8_t>((background << 4) | foreground);
  if (c.created) begin_console_drawing(rt);
}

void stmt_font(Runtime& rt) {
  Interp& in = rt.in;
  scan_argument(rt, SEP_REST, EXPECT_ANY);
  const int32_t value = in.r.long_value;
  refuse_while_printing(rt, "FONT");
  // Values of 4 or more are ignored. A negative value is masked, so -1 selects font 3. Only font 1
  // turns oem_text on, and any other font turns it off.
  if (value < 4) {
    const auto font = static_cast<uint8_t>(value & 3);
    ui(rt).console.font = font;
    rt.io.oem_text = font == 1;
  }
}

void stmt_settextpos(Runtime& rt) {
  Interp& in = rt.in;
  scan_argument(rt, ',', EXPECT_NUMBER);
  // The row comes first and the column second, the reverse of console_goto's order.
  const int row = in.r.int_value;
  scan_argument(rt, SEP_REST, EXPECT_NUMBER);
  console_goto(rt, in.r.int_value, row);
}

}  // namespace

void install_console(Dispatch& d) {
  d.statements[stmt::CLS] = stmt_cls;
  d.statements[stmt::COLOR] = stmt_color;
  d.statements[stmt::FONT] = stmt_font;
  d.statements[stmt::SETTEXTPOS] = stmt_settextpos;
}

}  // namespace vk
