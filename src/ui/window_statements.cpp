// WINDOWRECT, SETTITLE, WINDOWOPTIONS, SHOWMAXIMIZED/MINIMIZED/NORMAL,
// REPAINT, REPAINTMODE, BEEP, COLORMODE, TBOX and EXITWINDOWS.
#include "ui/window_statements.h"

#include "interp/errors.h"
#include "interp/scanner.h"
#include "interp/tokens.h"
#include "ui/console.h"
#include "ui/main_window.h"

namespace vk {
namespace {

// Implements the statements that shape the main window and its text console. Most only change Ui
// fields (rectangle, title, style bits, repaint mode, colour mode), and reach the window layer
// only once the main window exists. WINDOWRECT also resizes the console grid and, before any main
// window exists, sets up the console first. TBOX draws a framed box of OEM line characters into
// console cells and leaves the cursor inside it. REPAINT and TBOX raise error 221 while a print
// job is open.
void stmt_windowrect(Runtime& rt) {
  const int x = scan_int(rt, ','), y = scan_int(rt, '-'), width = scan_int(rt, ','), height = scan_int(rt, SEP_REST);
  if (x < 0 || y < 0 || width < 0 || height < 0) raise_warning(rt, 223);
  Ui& u = ui(rt);
  Console& c = u.console;
  // The grid takes 8 pixels per column and 15 per row: 640 by 480 gives 80 columns and 32 rows.
  c.columns = width / 8;
  c.rows = height / 15;
  u.rect_x = x;
  u.rect_y = y;
  u.rect_width = width;
  u.rect_height = height;
  // With no main window yet, the console is set up and, unless WINDOWOPTIONS chose HOLLOW, both
  // surfaces are filled across the whole screen.
  if (!ui(rt).ev.main_window) {
    ensure_console(rt);
    if (!(u.options_bits & wopt::HOLLOW)) {
      u.window_surface.fill(0, 0, u.screen_width, u.screen_height, 0xFFFFFFFFu);
      u.memory_surface.fill(0, 0, u.screen_width, u.screen_height, 0xFFFFFFFFu);
    }
  }
  // A rectangle larger than the screen or smaller than one cell still keeps
  // the grid inside the character buffer.
  clamp_console_grid(rt);
  // After the grid is clamped, the rectangle reaches the window and the client area is invalidated
  // and redrawn.
  apply_window_rect(rt);
  invalidate_main(rt);
  update_main(rt);
}

void stmt_settitle(Runtime& rt) {
  scan_argument(rt, SEP_REST, EXPECT_TEXT);
  Ui& u = ui(rt);
  u.title = rt.in.r.text();
  // Before the main window exists only the stored title changes.
  if (u.ev.main_window) u.layer.set_text(u.ev.main_window, std::string(u.title.view()));
}

void stmt_windowoptions(Runtime& rt) {
  const int bits = scan_int(rt, SEP_REST);
  Ui& u = ui(rt);
  u.options_bits = static_cast<uint16_t>(bits);
  // The low four bits become style bits 16 to 19 (bits 5 give 0x50000), and POPUP adds 0x80000000;
  // the other flags stay only in options_bits.
  u.style = static_cast<uint32_t>(bits & 15) * 0x10000u;
  if (bits & wopt::POPUP) u.style |= 0x80000000u;
}

void show(Runtime& rt, int state) {
  // Before the main window exists these statements do nothing, and nothing is kept for later.
  if (ui(rt).ev.main_window) {
    ui(rt).layer.show_window(ui(rt).ev.main_window, state);
    update_main(rt);
  }
}

void stmt_showmaximized(Runtime& rt) { show(rt, gui::sw::MAXIMIZED); }
void stmt_showminimized(Runtime& rt) { show(rt, gui::sw::MINIMIZED); }
void stmt_shownormal(Runtime& rt) { show(rt, gui::sw::NORMAL); }

void stmt_repaint(Runtime& rt) {
  if (ui(rt).printing) raise_error(rt, 221, Bytes::of("REPAINT"));
  // Repaint mode 0 ignores REPAINT; modes 1 and 2 invalidate the main window.
  if (ui(rt).repaint_mode > 0) invalidate_main(rt);
}

void stmt_repaintmode(Runtime& rt) {
  const int32_t mode = (scan_argument(rt, SEP_REST, EXPECT_ANY), rt.in.r.long_value);
  // Values outside 0..2 warn and leave the mode as it was.
  if (mode < 0 || mode > 2) raise_warning(rt, 200);
  else ui(rt).repaint_mode = static_cast<int>(mode);
}

void stmt_beep(Runtime& rt) {
  ui_display(rt).beep();
}

void stmt_colormode(Runtime& rt) {
  scan_argument(rt, SEP_REST, EXPECT_NUMBER);
  // Any nonzero value makes colour arguments RGB values; 0 makes them 15-bit numbers again.
  ui(rt).raw_colours = rt.in.r.long_value != 0;
}

// Windows cannot be shut down or restarted from here: the program ends.
void stmt_exitwindows(Runtime& rt) {
  // An argument is scanned only to consume it; its value is ignored, and end_program gets 0.
  if (!rt.in.args.empty()) scan_argument(rt, SEP_REST, EXPECT_ANY);
  end_program(rt, 0);
}

// Line characters of the OEM font per style: corners (top-left, top-right,
// bottom-left, bottom-right), horizontal, vertical.
struct BoxStyle {
  uint8_t tl, tr, bl, br, h, v;
};

void stmt_tbox(Runtime& rt) {
  const int row1 = scan_int(rt, ','), column1 = scan_int(rt, '-');
  const int row2 = scan_int(rt, ','), column2 = scan_int(rt, ';');
  const int style = scan_int(rt, SEP_REST);
  if (ui(rt).printing) raise_error(rt, 221, Bytes::of("TBOX"));
  const Console& c = ui(rt).console;
  // The far corner is checked against the grid size and the near corner against 0, so in an
  // 80-column grid column2 80 passes and 81 raises error 222.
  if (column2 > c.columns || row2 > c.rows || column1 < 0 || row1 < 0) {
    raise_error(rt, 222);
    return;
  }
  static constexpr BoxStyle kSingle{218, 191, 192, 217, 196, 179}, kMixed{213, 184, 212, 190, 205, 179},
      kDouble{201, 187, 200, 188, 205, 186}, kBlank{32, 32, 32, 32, 32, 32};
  // Style 1 gives double lines, 2 mixed, 3 blanks, and any other number single lines.
  const BoxStyle& s = style == 1 ? kDouble : style == 2 ? kMixed : style == 3 ? kBlank : kSingle;
  // Width and height count both end cells, so columns 2 to 10 give w 9; the uint8_t cast takes
  // them modulo 256.
  const int w = static_cast<uint8_t>(column2 - column1 + 1), h = static_cast<uint8_t>(row2 - row1 + 1);
  auto put = [&](int column, int row, uint8_t ch) { draw_cell_text(rt, column, row, &ch, 1, 1); };
  // The four corners are drawn first, at the exact corner cells.
  put(column1, row1, s.tl);
  put(column1 + w - 1, row1, s.tr);
  put(column1, row1 + h - 1, s.bl);
  put(column1 + w - 1, row1 + h - 1, s.br);
  // Cells beyond the grid are drawn at its last row or column; drawing the
  // same cells again changes nothing, so the loops stop one step past it.
  const int last_column = std::min(column1 + w - 2, std::max(c.columns, column1 + 1));
  const int last_row = std::min(row1 + h - 2, std::max(c.rows, row1 + 1));
  for (int col = column1 + 1; col <= last_column; ++col) {
    put(col, row1, s.h);
    put(col, row1 + h - 1, s.h);
  }
  for (int row = row1 + 1; row <= last_row; ++row) {
    put(column1, row, s.v);
    put(column1 + w - 1, row, s.v);
  }
  // The inner rows are filled with w - 2 spaces, so text under the box is cleared.
  if (w > 2) {
    uint8_t blanks[256];
    std::fill_n(blanks, w - 2, ' ');
    for (int row = row1 + 1; row <= last_row; ++row) draw_cell_text(rt, column1 + 1, row, blanks, w - 2, 1);
  }
  // The cursor ends on the first cell inside the frame: a box at row 2, column 5 leaves it at
  // column 6, row 3.
  console_goto(rt, column1 + 1, row1 + 1);
}

}  // namespace

// Each token is bound to its handler in the dispatch table.
void install_window_statements(Dispatch& d) {
  d.statements[stmt::WINDOWRECT] = stmt_windowrect;
  d.statements[stmt::SETTITLE] = stmt_settitle;
  d.statements[stmt::WINDOWOPTIONS] = stmt_windowoptions;
  d.statements[stmt::SHOWMAXIMIZED] = stmt_showmaximized;
  d.statements[stmt::SHOWMINIMIZED] = stmt_showminimized;
  d.statements[stmt::SHOWNORMAL] = stmt_shownormal;
  d.statements[stmt::REPAINT] = stmt_repaint;
  d.statements[stmt::REPAINTMODE] = stmt_repaintmode;
  d.statements[stmt::BEEP] = stmt_beep;
  d.statements[stmt::COLORMODE] = stmt_colormode;
  d.statements[stmt::EXITWINDOWS] = stmt_exitwindows;
  d.statements[stmt::TBOX] = stmt_tbox;
}

}  // namespace vk
