// Provided USER calls on windows, kept thin over the window layer: finding a
// window by class and title, its text, whether a handle is a window, the
// active window.
#include <string>

#include "dll/provided_exports.h"
#include "platform/gui/display.h"
#include "platform/gui/window_layer.h"
#include "platform/text/cp1252.h"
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
  w->title = text;
  if (w->hwnd == u.ev.main_window) u.title.set(text);
  if (u.display) u.display->set_title(w->hwnd, cp1252::to_utf8(text));
  return 0;
}

uint32_t get_active_window(ApiCall& c) { return ui(c.rt).ev.main_window; }

}  // namespace

void add_window_exports(std::vector<ProvidedExport>& out) {
  out.insert(out.end(), {
      {"USER", "GetWindowText", 36, get_window_text},
      {"USER", "SetWindowText", 37, set_window_text},
      {"USER", "GetWindowTextLength", 38, get_window_text_length},
      {"USER", "IsWindow", 47, is_window},
      {"USER", "FindWindow", 50, find_window},
      {"USER", "GetActiveWindow", 60, get_active_window},
  });
}

}  // namespace vk
