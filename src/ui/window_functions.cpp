// The window functions and statements: @SENDMESSAGE, @ACTIVEWINDOW,
// @SETACTIVE, @SHOWWINDOW, @SETFOCUS, @HASFOCUS, @DESTROYWINDOW, @GETTEXT$,
// @GETSTATE, @DLGITEM, SETTEXT, ENABLEWINDOW, SETWINDOWPOS. A handle that
// names no live window makes them fail (0, an empty text), never more.
#include "interp/errors.h"
#include "interp/handler_kit.h"
#include "interp/scanner.h"
#include "interp/text.h"
#include "interp/tokens.h"
#include "ui/controls.h"
#include "ui/main_window.h"
#include "ui/ui_state.h"

namespace vk {
namespace {

// Scans handles and numbers and passes them to the window layer, turning its answers into integer,
// long or text results. When a call names the main window, the Ui's own copy is kept in step:
// SHOWWINDOW runs update_main, SETTEXT stores the title, and SETWINDOWPOS stores the rectangle and
// applies it through apply_window_rect. @SENDMESSAGE cuts its message and wParam to 16 bits and
// its lParam to 32 before sending.
void fn_sendmessage(Runtime& rt) {
  const gui::Handle hwnd = scan_handle(rt, ',');
  const uint16_t message = static_cast<uint16_t>(scan_long(rt, ','));
  const uint16_t wparam = static_cast<uint16_t>(scan_long(rt, ','));
  const uint32_t lparam = static_cast<uint32_t>(scan_long(rt, ')'));
  set_long_result(rt, ui(rt).layer.send(hwnd, message, wparam, lparam));
}

void fn_activewindow(Runtime& rt) { set_int_result(rt, ui(rt).layer.active); }

void fn_setactive(Runtime& rt) {
  const gui::Handle hwnd = scan_handle(rt, ')');
  set_int_result(rt, ui(rt).layer.activate(hwnd));
}

void fn_showwindow(Runtime& rt) {
  const gui::Handle hwnd = scan_handle(rt, ',');
  int32_t command = scan_long(rt, ')');
  // A show command outside 0..9 hides the window, so SHOWWINDOW(h, 12) acts as a hide.
  if (command < 0 || command > 9) command = gui::sw::HIDE;
  Ui& u = ui(rt);
  // The layer answers whether the window was visible before the call, which becomes 1 or 0.
  const bool was_visible = u.layer.show_window(hwnd, static_cast<int>(command));
  if (hwnd == u.ev.main_window) update_main(rt);
  set_int_result(rt, was_visible ? 1 : 0);
}

void fn_setfocus(Runtime& rt) {
  const gui::Handle hwnd = scan_handle(rt, ')');
  Ui& u = ui(rt);
  // An unknown handle gives 0 without asking the layer to move the focus; otherwise the result is
  // set_focus's answer.
  set_int_result(rt, u.layer.find(hwnd) ? u.layer.set_focus(hwnd) : 0);
}

// While F1 was pressed in an event wait the program asks with the negated handle.
void fn_hasfocus(Runtime& rt) {
  const int32_t hwnd = scan_long(rt, ')');
  const Ui& u = ui(rt);
  int32_t focus = u.layer.focus;
  if (u.ev.help_key_pressed) focus = -focus;
  // Both sides are compared as 16-bit values; with focus 5 and F1 pressed, HASFOCUS(-5) gives 1
  // and HASFOCUS(5) gives 0.
  set_int_result(rt, static_cast<int16_t>(hwnd) == static_cast<int16_t>(focus) ? 1 : 0);
}

void fn_destroywindow(Runtime& rt) {
  const gui::Handle hwnd = scan_handle(rt, ')');
  Ui& u = ui(rt);
  // An unknown handle gives 0 and destroys nothing.
  if (!u.layer.find(hwnd)) return set_int_result(rt, 0);
  u.layer.destroy_window(hwnd);
  set_int_result(rt, 1);
}

// A window's text through the get-text message into a 256-byte buffer.
void fn_gettext(Runtime& rt) {
  const gui::Handle hwnd = scan_handle(rt, ')');
  std::string text;
  gui::MessageText io;
  io.out = &text;
  io.capacity = 256;
  // text starts empty, so a send that writes nothing yields an empty result.
  ui(rt).layer.send(hwnd, gui::cm::GETTEXT, 256, 0, &io);
  set_text_result(rt, std::string_view(text));
}

void fn_getstate(Runtime& rt) {
  const gui::Handle hwnd = scan_handle(rt, ')');
  // The state is whatever the window answers to message 0x0400 sent with both parameters 0.
  set_int_result(rt, ui(rt).layer.send(hwnd, 0x0400, 0, 0));
}

void fn_dlgitem(Runtime& rt) {
  const gui::Handle dialog = scan_handle(rt, ',');
  const uint16_t id = static_cast<uint16_t>(scan_long(rt, ')'));
  // The result is the child of the dialog with that id, as the layer finds it.
  set_int_result(rt, ui(rt).layer.child_by_id(dialog, id));
}

void stmt_settext(Runtime& rt) {
  const gui::Handle hwnd = scan_handle(rt, ',');
  scan_argument(rt, SEP_REST, EXPECT_TEXT);
  Ui& u = ui(rt);
  const std::string text(rt.in.r.text().view());
  // The hwnd != 0 test keeps SETTEXT on handle 0 from changing the title before the main window
  // exists, while main_window is still 0.
  if (hwnd != 0 && hwnd == u.ev.main_window) u.title = rt.in.r.text();
  u.layer.set_text(hwnd, text);
}

void stmt_enablewindow(Runtime& rt) {
  const gui::Handle hwnd = scan_handle(rt, ',');
  const int32_t flag = scan_long(rt, SEP_REST);
  // Any nonzero flag enables the window; 0 disables it.
  ui(rt).layer.enable_window(hwnd, flag != 0);
}

// SETWINDOWPOS window = x, y - width, height [; insert-after]
void stmt_setwindowpos(Runtime& rt) {
  const gui::Handle hwnd = scan_handle(rt, '=');
  const int x = scan_int(rt, ','), y = scan_int(rt, '-'), width = scan_int(rt, ',');
  // The optional insert-after part is looked for before height is read, so height ends at ';' when
  // it is present and at the end of the arguments otherwise.
  const bool behind = find_separator(';', rt.in.args) > 0;
  const int height = scan_int(rt, behind ? ';' : SEP_REST);
  const gui::Handle after = behind ? scan_handle(rt, SEP_REST) : 0;
  // Negative values only warn; they are still applied below.
  if (x < 0 || y < 0 || width < 0 || height < 0) raise_warning(rt, 223);
  Ui& u = ui(rt);
  if (hwnd != 0 && hwnd == u.ev.main_window) {
    // The main window keeps its rectangle for WINDOWRECT's bookkeeping.
    u.rect_x = x;
    u.rect_y = y;
    u.rect_width = width;
    u.rect_height = height;
    apply_window_rect(rt);
  } else {
    u.layer.move_window(hwnd, x, y, width, height);
  }
  // The stacking order changes only when a nonzero insert-after handle was given.
  if (after != 0) u.layer.place_behind(hwnd, after);
}

}  // namespace

// Each token is bound to its handler in the dispatch table.
void install_window_functions(Dispatch& d) {
  d.functions[fn::SENDMESSAGE] = fn_sendmessage;
  d.functions[fn::ACTIVEWINDOW] = fn_activewindow;
  d.functions[fn::SETACTIVE] = fn_setactive;
  d.functions[fn::SHOWWINDOW] = fn_showwindow;
  d.functions[fn::SETFOCUS] = fn_setfocus;
  d.functions[fn::HASFOCUS] = fn_hasfocus;
  d.functions[fn::DESTROYWINDOW] = fn_destroywindow;
  d.functions[fn::GETTEXT_TEXT] = fn_gettext;
  d.functions[fn::GETSTATE] = fn_getstate;
  d.functions[fn::DLGITEM] = fn_dlgitem;
  d.statements[stmt::SETTEXT] = stmt_settext;
  d.statements[stmt::ENABLEWINDOW] = stmt_enablewindow;
  d.statements[stmt::SETWINDOWPOS] = stmt_setwindowpos;
}

}  // namespace vk
