// The dialog manager's keys: Tab and Shift+Tab over the tab stops, Enter on
// a focused push button or as the OK command, Escape as the Cancel command,
// the arrow keys inside a group of radio buttons. Their key-up and
// character messages are used up with them.
#include <algorithm>

#include "platform/gui/window_layer.h"

namespace vk::gui {
namespace {

constexpr uint16_t kOk = 1, kCancel = 2;

bool usable(const Window* w) { return w && w->enabled && w->show_state != sw::HIDE; }

bool is_push_button(const Window* w) {
  if (!w || !w->control || w->control->kind != ControlKind::BUTTON) return false;
  const uint32_t type = w->style & bs::TYPE_MASK;
  return type == bs::PUSHBUTTON || type == bs::DEFPUSHBUTTON;
}

}  // namespace

Handle WindowLayer::next_tab_stop(Handle dialog, Handle from, bool backwards) {
  const Window* d = find(dialog);
  if (!d || d->children.empty()) return 0;
  std::vector<Handle> order = d->children;
  if (backwards) std::reverse(order.begin(), order.end());
  const auto at = std::find(order.begin(), order.end(), from);
  const size_t n = order.size(), start = at == order.end() ? n - 1 : static_cast<size_t>(at - order.begin());
  for (size_t k = 1; k <= n; ++k) {
    const Handle h = order[(start + k) % n];
    const Window* w = find(h);
    if (usable(w) && (w->style & ws::TABSTOP)) return h;
  }
  return 0;
}

bool WindowLayer::dialog_message(Handle dialog, const Message& m) {
  if (m.message != wm::KEYDOWN && m.message != wm::KEYUP && m.message != wm::CHAR) return false;
  if (top_of(m.hwnd) != dialog) return false;
  const bool down = m.message == wm::KEYDOWN;
  uint8_t key = static_cast<uint8_t>(m.wparam);
  if (m.message == wm::CHAR) {
    // The characters of the dialog keys go with their key.
    return m.wparam == 9 || m.wparam == 13 || m.wparam == 27;
  }
  Window* focused = find(focus);
  const bool in_dialog = focused && top_of(focus) == dialog && focus != dialog;
  switch (key) {
    case vkey::TAB:
      if (down) {
        const Handle next = next_tab_stop(dialog, in_dialog ? focus : 0, (m.lparam & kShiftHeld) != 0);
        if (next) {
          set_focus(next);
          // An edit field reached by Tab has its whole text selected.
          if (Window* e = find(next); e && e->control && e->control->kind == ControlKind::EDIT) {
            e->control->sel_start = 0;
            e->control->sel_end = static_cast<int>(e->title.size());
          }
        }
      }
      return true;
    case vkey::RETURN:
      if (down) {
        if (in_dialog && is_push_button(focused) && focused->enabled) {
          notify(*focused, notify::BN_CLICKED);
        } else {
          const Handle ok = child_by_id(dialog, kOk);
          post(dialog, wm::COMMAND, kOk, make_long(usable(find(ok)) ? ok : 0, notify::BN_CLICKED));
        }
      }
      return true;
    case vkey::ESCAPE:
      if (down) {
        const Handle cancel = child_by_id(dialog, kCancel);
        post(dialog, wm::COMMAND, kCancel, make_long(usable(find(cancel)) ? cancel : 0, notify::BN_CLICKED));
      }
      return true;
    case vkey::UP:
    case vkey::LEFT:
    case vkey::DOWN:
    case vkey::RIGHT: {
      if (!in_dialog || !focused->control || focused->control->kind != ControlKind::BUTTON) return false;
      if (!down) return true;
      // The next button of the group, wrapping inside it.
      std::vector<Handle> group = group_of(focus);
      if (key == vkey::UP || key == vkey::LEFT) std::reverse(group.begin(), group.end());
      const auto at = std::find(group.begin(), group.end(), focus);
      for (size_t k = 1; at != group.end() && k < group.size(); ++k) {
        const Handle h = group[(static_cast<size_t>(at - group.begin()) + k) % group.size()];
        Window* w = find(h);
        if (!usable(w) || !w->control || w->control->kind != ControlKind::BUTTON) continue;
        set_focus(h);
        if ((w->style & bs::TYPE_MASK) == bs::AUTORADIOBUTTON) view_input(h, ViewInput(ViewInput::CLICK));
        break;
      }
      return true;
    }
    default: return false;
  }
}

}  // namespace vk::gui
