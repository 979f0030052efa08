// The dialog manager's keys: Tab and Shift+Tab over the tab stops, Enter on
// a focused push button or as the OK command, Escape as the Cancel command,
// the arrow keys inside a group of radio buttons, Alt and a letter marked
// with "&" in a control's text. Their key-up and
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

// The letter after a single "&" of a control's text, upper case; 0 when none.
uint8_t mnemonic_of(const std::string& text) {
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] == '&') {
      ++i;
      continue;
    }
    const auto c = static_cast<uint8_t>(text[i + 1]);
    return (c >= 'a' && c <= 'z') ? static_cast<uint8_t>(c - 32) : c;
  }
  return 0;
}

}  // namespace

bool WindowLayer::dialog_mnemonic(Handle dialog, uint8_t key) {
  const Window* d = find(dialog);
  if (!d) return false;
  const std::vector<Handle> children = d->children;
  for (Handle h : children) {
    Window* w = find(h);
    if (!usable(w) || !w->control || mnemonic_of(w->title) != key) continue;
    const bool button = w->control->kind == ControlKind::BUTTON && (w->style & bs::TYPE_MASK) != bs::GROUPBOX;
    if (button) {
      // The button is pressed as a click would.
      view_input(h, ViewInput(ViewInput::CLICK));
    } else if (const Handle next = next_tab_stop(dialog, h, false)) {
      // A label or group box hands the focus to the control after it.
      set_focus(next);
    }
    return true;
  }
  return false;
}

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
  if (top_of(m.hwnd) != dialog) return false;
  // Alt and a letter: the control whose text marks it with "&".
  if (m.message == wm::SYSKEYDOWN) {
    const auto key = static_cast<uint8_t>(m.wparam);
    const bool letter = (key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9');
    return letter && dialog_mnemonic(dialog, key);
  }
  if (m.message == wm::SYSCHAR) {
    uint8_t c = static_cast<uint8_t>(m.wparam);
    if (c >= 'a' && c <= 'z') c = static_cast<uint8_t>(c - 32);
    const Window* d = find(dialog);
    if (!d) return false;
    for (Handle h : d->children)
      if (const Window* w = find(h); usable(w) && w->control && mnemonic_of(w->title) == c) return true;
    return false;
  }
  if (m.message != wm::KEYDOWN && m.message != wm::KEYUP && m.message != wm::CHAR) return false;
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
