// The procedures of dialog windows ("DIALOG" class) and template dialogs,
// and the rules they share with the dialog-style main window: commands from
// controls and the OK and Cancel commands, scroll bars whose thumbs follow
// the scroll requests, mouse presses in child windows.
#include <algorithm>

#include "ui/controls.h"
#include "ui/dialog_windows.h"
#include "ui/events.h"
#include "ui/ui_state.h"

namespace vk {

bool dialog_command(Runtime& rt, uint16_t id, uint32_t lparam) {
  Ui& u = ui(rt);
  EventState& ev = u.ev;
  const gui::Handle control = gui::low_word(lparam);
  const uint16_t code = gui::high_word(lparam);
  if (control != 0 && code == 0) {
    u.layer.set_focus(control);
    ev.focus_window = u.layer.focus;
    queue_key(rt, 255);
    return true;
  }
  // The whole 16-bit id counts: a menu item 257 is no OK command.
  if (control == 0 && id == 1) {
    queue_key(rt, 13);
    // The focus moves to the next window after the focused one.
    gui::Handle next = 0;
    if (const gui::Window* f = u.layer.find(u.layer.focus); f && (f->style & gui::ws::CHILD)) {
      if (const gui::Window* p = u.layer.find(f->parent)) {
        const auto at = std::find(p->children.begin(), p->children.end(), f->hwnd);
        if (at != p->children.end() && at + 1 != p->children.end()) next = *(at + 1);
      }
      u.layer.set_focus(next);
    }
    return true;
  }
  if (control == 0 && id == 2) {
    u.layer.set_focus(0);
    queue_key(rt, 2);
    return true;
  }
  if (control != 0 && code == 1) {
    queue_key(rt, 1);
    return true;
  }
  return control != 0;
}

void scroll_message(Runtime& rt, uint16_t request, uint32_t lparam) {
  Ui& u = ui(rt);
  u.ev.focus_window = u.layer.focus;
  queue_key(rt, 255);
  const gui::Handle bar = gui::high_word(lparam);
  const gui::Window* w = u.layer.find(bar);
  if (!w || !w->control || w->control->kind != gui::ControlKind::SCROLLBAR) return;
  const int min = w->control->scroll_min, max = w->control->scroll_max;
  int p = w->control->scroll_pos;
  const int page = std::max(1, (max - min + 1) / 10);
  switch (request) {
    case gui::sb::LINEUP: if (p > min) --p; break;
    case gui::sb::LINEDOWN: if (p < max) ++p; break;
    case gui::sb::PAGEUP: p -= page; break;
    case gui::sb::PAGEDOWN: p += page; break;
    case gui::sb::THUMBPOSITION:
    case gui::sb::THUMBTRACK: p = static_cast<int16_t>(gui::low_word(lparam)); break;
    case gui::sb::TOP: p = min; break;
    case gui::sb::BOTTOM: p = max; break;
    default: return;
  }
  u.layer.set_scroll_pos(bar, p);
}

void dialog_parent_notify(Runtime& rt, uint16_t wparam, uint32_t lparam) {
  Ui& u = ui(rt);
  EventState& ev = u.ev;
  if (wparam == gui::wm::LBUTTONDOWN) {
    // Only presses on statics and scroll bars (their class begins with "S")
    // tell the program where they were.
    const gui::Window* f = u.layer.find(u.layer.focus);
    if (f && !f->class_name.empty() && (f->class_name[0] == 'S' || f->class_name[0] == 's')) {
      ev.mouse_x = gui::low_word(lparam);
      ev.mouse_y = gui::high_word(lparam);
    }
  } else if (wparam == gui::wm::RBUTTONDOWN) {
    u.layer.set_focus(0);
    ev.child_right_click = true;
    ev.child_left_click = false;
    ev.mouse_x = gui::low_word(lparam);
    ev.mouse_y = gui::high_word(lparam);
  }
  ev.focus_window = u.layer.focus;
}

namespace {

int32_t dialog_proc(Runtime& rt, bool template_dialog, gui::Handle hwnd, uint16_t message, uint16_t wparam,
                    uint32_t lparam) {
  Ui& u = ui(rt);
  EventState& ev = u.ev;
  ev.dialog_window = hwnd;
  ev.last_message = message;
  switch (message) {
    case gui::wm::PAINT:
      if (u.repaint_mode < 2) ev.repaint_requested = true;
      break;
    case gui::wm::SIZE:
      if (!template_dialog) queue_key(rt, 4);
      break;
    case gui::wm::SETFOCUS: ev.focus_window = u.layer.focus; break;
    case gui::wm::COMMAND: dialog_command(rt, wparam, lparam); break;
    case gui::wm::TIMER:
      if (wparam == 1) ev.timer_fired = true;
      break;
    case gui::wm::HSCROLL:
    case gui::wm::VSCROLL: scroll_message(rt, wparam, lparam); break;
    case gui::wm::PARENTNOTIFY: dialog_parent_notify(rt, wparam, lparam); break;
    default: default_processing(rt, hwnd, message, wparam, lparam, true); break;
  }
  return 0;
}

}  // namespace

int32_t dialog_window_proc(void* ctx, gui::Handle hwnd, uint16_t message, uint16_t wparam, uint32_t lparam) {
  return dialog_proc(*static_cast<Runtime*>(ctx), false, hwnd, message, wparam, lparam);
}

int32_t template_dialog_proc(void* ctx, gui::Handle hwnd, uint16_t message, uint16_t wparam, uint32_t lparam) {
  return dialog_proc(*static_cast<Runtime*>(ctx), true, hwnd, message, wparam, lparam);
}

}  // namespace vk
