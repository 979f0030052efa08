// Provided USER calls on windows, kept thin over the window layer: finding a
// window by class and title, its text and rectangles, whether a handle is a
// window, the active and the focused window, the mouse position, messages, repainting.
#include <string>

#include "dll/provided_exports.h"
#include "platform/gui/display.h"
#include "platform/gui/window_layer.h"
#include "platform/text/cp1252.h"
#include "ui/main_window.h"
#include "ui/ui_state.h"

namespace vk {
namespace {

bool same_text(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (cp1252::upper(static_cast<uint8_t>(a[i])) != cp1252::upper(static_cast<uint8_t>(b[i]))) return false;
  return true;
}

gui::Window* window_of(ApiCall& c, int i) { return ui(c.rt).layer.find(static_cast<gui::Handle>(c.word(i))); }

// FindWindow(class, title): the first top-level window whose class and title
// (each when not null) match without regard to case.
uint32_t find_window(ApiCall& c) {
  std::string class_name, title;
  bool no_class = false, no_title = false;
  if (!c.text(1, class_name, &no_class) && !no_class) return 0;
  if (!c.text(2, title, &no_title) && !no_title) return 0;
  Ui& u = ui(c.rt);
  for (gui::Handle h : u.layer.top_level()) {
    const gui::Window* w = u.layer.find(h);
    if (w && (no_class || same_text(w->class_name, class_name)) && (no_title || same_text(w->title, title))) return h;
  }
  return 0;
}

uint32_t is_window(ApiCall& c) { return window_of(c, 1) ? 1 : 0; }

uint32_t get_window_text_length(ApiCall& c) {
  const gui::Window* w = window_of(c, 1);
  return w ? static_cast<uint32_t>(w->title.size()) : 0;
}

// GetWindowText(window, buffer, size): the bytes copied.
uint32_t get_window_text(ApiCall& c) {
  const gui::Window* w = window_of(c, 1);
  const int32_t n = c.put_text(2, w ? w->title : std::string(), c.word(3));
  return n < 0 ? 0 : static_cast<uint32_t>(n);
}

// SetWindowText(window, text); for the main window as SETTITLE does.
uint32_t set_window_text(ApiCall& c) {
  gui::Window* w = window_of(c, 1);
  std::string text;
  if (!w || !c.text(2, text)) return 0;
  Ui& u = ui(c.rt);
  if (w->hwnd == u.ev.main_window) u.title.set(text);
  u.layer.set_text(w->hwnd, text);
  return 0;
}

uint32_t get_active_window(ApiCall& c) { return ui(c.rt).layer.active; }

// ShowWindow(window, command): nonzero when it was visible before.
uint32_t show_window(ApiCall& c) {
  Ui& u = ui(c.rt);
  if (!window_of(c, 1)) return 0;
  const bool was = u.layer.show_window(c.word(1), c.int16(2));
  if (c.word(1) == u.ev.main_window) update_main(c.rt);
  return was ? 1 : 0;
}

// EnableWindow(window, enable): nonzero when it was disabled before.
uint32_t enable_window(ApiCall& c) {
  const gui::Window* w = window_of(c, 1);
  if (!w) return 0;
  const bool was_disabled = !w->enabled;
  ui(c.rt).layer.enable_window(c.word(1), c.word(2) != 0);
  return was_disabled ? 1 : 0;
}

// SetFocus(window): the window that had the focus; 0 for no window.
uint32_t set_focus(ApiCall& c) {
  if (c.word(1) != 0 && !window_of(c, 1)) return 0;
  return ui(c.rt).layer.set_focus(c.word(1));
}

// MoveWindow(window, x, y, width, height, repaint); the main window as
// SETWINDOWPOS moves it.
uint32_t move_window(ApiCall& c) {
  Ui& u = ui(c.rt);
  if (!window_of(c, 1)) return 0;
  const int x = c.int16(2), y = c.int16(3), width = c.int16(4), height = c.int16(5);
  if (c.word(1) == u.ev.main_window) {
    u.rect_x = x;
    u.rect_y = y;
    u.rect_width = width;
    u.rect_height = height;
    apply_window_rect(c.rt);
  } else {
    u.layer.move_window(c.word(1), x, y, width, height);
  }
  return 1;
}

// GetDesktopWindow(): the handle %DESKTOP gives.
uint32_t get_desktop_window(ApiCall&) { return 0x0F28; }
uint32_t get_focus(ApiCall& c) { return ui(c.rt).layer.focus; }

// A RECT (four 16-bit numbers) into the buffer of argument i.
bool put_rect(ApiCall& c, int i, int left, int top, int right, int bottom) {
  uint8_t* p = c.buffer(i, 8);
  if (!p) return false;
  const int v[4] = {left, top, right, bottom};
  for (int k = 0; k < 4; ++k) {
    p[2 * k] = static_cast<uint8_t>(v[k]);
    p[2 * k + 1] = static_cast<uint8_t>(v[k] >> 8);
  }
  return true;
}

// GetWindowRect(window, rect): the outer rectangle on the screen.
uint32_t get_window_rect(ApiCall& c) {
  const gui::Window* w = window_of(c, 1);
  if (w) put_rect(c, 2, w->x, w->y, w->x + w->width, w->y + w->height);
  return 0;
}

// GetClientRect(window, rect): the client area from 0, 0.
uint32_t get_client_rect(ApiCall& c) {
  const gui::Window* w = window_of(c, 1);
  if (!w) return 0;
  int cx, cy, cw, ch;
  w->client_rect(cx, cy, cw, ch);
  put_rect(c, 2, 0, 0, cw, ch);
  return 0;
}

// GetCursorPos(point): the mouse position the main window last saw, on the
// screen.
uint32_t get_cursor_pos(ApiCall& c) {
  Ui& u = ui(c.rt);
  int cx = 0, cy = 0, cw, ch;
  if (const gui::Window* w = u.layer.find(u.ev.main_window)) w->client_rect(cx, cy, cw, ch);
  uint8_t* p = c.buffer(1, 4);
  if (!p) return 0;
  const int x = cx + u.ev.mouse_x, y = cy + u.ev.mouse_y;
  p[0] = static_cast<uint8_t>(x);
  p[1] = static_cast<uint8_t>(x >> 8);
  p[2] = static_cast<uint8_t>(y);
  p[3] = static_cast<uint8_t>(y >> 8);
  return 0;
}

// PostMessage(window, message, wParam, lParam): false for no window.
uint32_t post_message(ApiCall& c) {
  Ui& u = ui(c.rt);
  if (!window_of(c, 1)) return 0;
  u.layer.post(static_cast<gui::Handle>(c.word(1)), c.word(2), c.word(3), c.arg(4));
  return 1;
}

// SendMessage(window, message, wParam, lParam): the window procedure's answer.
uint32_t send_message(ApiCall& c) {
  if (!window_of(c, 1)) return 0;
  return static_cast<uint32_t>(ui(c.rt).layer.send(static_cast<gui::Handle>(c.word(1)), c.word(2), c.word(3), c.arg(4)));
}

// InvalidateRect(window, rect, erase) and UpdateWindow(window) for the main
// window: it is drawn again from its off-screen copy.
uint32_t invalidate_rect(ApiCall& c) {
  if (c.word(1) == ui(c.rt).ev.main_window && c.word(1) != 0) invalidate_main(c.rt);
  return 0;
}
uint32_t update_window(ApiCall& c) {
  if (c.word(1) == ui(c.rt).ev.main_window && c.word(1) != 0) update_main(c.rt);
  return 0;
}

}  // namespace

void add_window_exports(std::vector<ProvidedExport>& out) {
  out.insert(out.end(), {
      {"USER", "GetWindowText", 36, get_window_text},
      {"USER", "SetWindowText", 37, set_window_text},
      {"USER", "GetWindowTextLength", 38, get_window_text_length},
      {"USER", "IsWindow", 47, is_window},
      {"USER", "FindWindow", 50, find_window},
      {"USER", "GetFocus", 23, get_focus},
      {"USER", "GetActiveWindow", 60, get_active_window},
      {"USER", "ShowWindow", 42, show_window},
      {"USER", "EnableWindow", 34, enable_window},
      {"USER", "SetFocus", 22, set_focus},
      {"USER", "MoveWindow", 56, move_window},
      {"USER", "GetDesktopWindow", 286, get_desktop_window},
      {"USER", "GetCursorPos", 17, get_cursor_pos},
      {"USER", "GetWindowRect", 32, get_window_rect},
      {"USER", "GetClientRect", 33, get_client_rect},
      {"USER", "PostMessage", 110, post_message},
      {"USER", "SendMessage", 111, send_message},
      {"USER", "UpdateWindow", 124, update_window},
      {"USER", "InvalidateRect", 125, invalidate_rect},
  });
}

}  // namespace vk
