// What the user does to a control's view, turned into changes of its model
// and the notifications the Windows classes send: clicks that check boxes
// and radio buttons follow, chosen list items, edited texts, scroll
// requests, the focus, and the parent's notice of a mouse press.
#include <algorithm>

#include "platform/gui/window_layer.h"
#include "platform/text/cp1252.h"

namespace vk::gui {
namespace {

bool is_radio(const Window& w) {
  const uint32_t type = w.style & bs::TYPE_MASK;
  return w.control && w.control->kind == ControlKind::BUTTON && (type == bs::RADIOBUTTON || type == bs::AUTORADIOBUTTON);
}

}  // namespace

// The siblings of a control in its group: from the nearest sibling at or
// before it with the group style up to the next one with it.
std::vector<Handle> WindowLayer::group_of(Handle control) {
  const Window* c = find(control);
  if (!c) return {};
  const Window& w = *c;
  const Window* p = find(w.parent);
  if (!p) return {w.hwnd};
  const auto& all = p->children;
  const auto at = std::find(all.begin(), all.end(), w.hwnd);
  if (at == all.end()) return {w.hwnd};
  auto first = at;
  while (first != all.begin()) {
    const Window* s = find(*first);
    if (s && (s->style & ws::GROUP)) break;
    --first;
  }
  auto last = at + 1;
  while (last != all.end()) {
    const Window* s = find(*last);
    if (s && (s->style & ws::GROUP)) break;
    ++last;
  }
  return std::vector<Handle>(first, last);
}

void WindowLayer::view_input(Handle hwnd, const ViewInput& in) {
  if (in.kind == ViewInput::BOX_ANSWERED) {
    box_answer = in.value;
    return;
  }
  if (in.kind == ViewInput::POPUP_CLOSED) {
    popup_result = in.value;
    return;
  }
  Window* w = find(hwnd);
  if (!w) return;
  if (in.kind == ViewInput::ACTIVATED) {
    active = top_of(hwnd);
    return;
  }
  if (in.kind == ViewInput::FOCUSED && !w->control) {
    set_focus(hwnd);
    return;
  }
  if (!w->control) return;
  ControlModel& m = *w->control;
  views_stale_ = true;
  if (!w->enabled) {
    m.dirty |= changed::ALL;  // what the view changed on its own goes back
    return;
  }
  // A click, a choice or a scroll gives the control the focus first, as the
  // mouse does.
  if (in.kind == ViewInput::CLICK || in.kind == ViewInput::SELECTED || in.kind == ViewInput::DOUBLE_CLICK ||
      (in.kind == ViewInput::SCROLLED && (w->style & ws::TABSTOP))) {
    if (!(m.kind == ControlKind::BUTTON && (w->style & bs::TYPE_MASK) == bs::GROUPBOX)) set_focus(hwnd);
    w = find(hwnd);
    if (!w) return;
  }
  switch (in.kind) {
    case ViewInput::FOCUSED: set_focus(hwnd); break;
    case ViewInput::PRESSED:
      post(w->parent, wm::PARENTNOTIFY, in.right ? wm::RBUTTONDOWN : wm::LBUTTONDOWN,
           make_long(static_cast<uint16_t>(in.x), static_cast<uint16_t>(in.y)));
      break;
    case ViewInput::CLICK: {
      if (m.kind != ControlKind::BUTTON) break;
      const uint32_t type = w->style & bs::TYPE_MASK;
      if (type == bs::AUTOCHECKBOX) m.check = m.check ? 0 : 1;
      if (type == bs::AUTO3STATE) m.check = (m.check + 1) % 3;
      if (type == bs::AUTORADIOBUTTON) {
        for (Handle h : group_of(hwnd)) {
          Window* s = find(h);
          if (s && s != w && is_radio(*s) && (s->style & bs::TYPE_MASK) == bs::AUTORADIOBUTTON && s->control->check) {
            s->control->check = 0;
            s->control->dirty |= changed::CHECK;
          }
        }
        m.check = 1;
      }
      m.dirty |= changed::CHECK;
      if (type != bs::GROUPBOX) notify(*w, notify::BN_CLICKED);
      break;
    }
    case ViewInput::DOUBLE_CLICK:
      if (m.kind == ControlKind::LISTBOX && (w->style & lbs::NOTIFY)) notify(*w, notify::LBN_DBLCLK);
      if (m.kind == ControlKind::COMBOBOX) notify(*w, notify::CBN_DBLCLK);
      break;
    case ViewInput::SELECTED: {
      if (m.kind != ControlKind::LISTBOX && m.kind != ControlKind::COMBOBOX) break;
      const int n = static_cast<int>(m.items.size());
      const int choice = in.value >= 0 && in.value < n ? in.value : -1;
      const bool differs = choice != m.selection;
      m.selection = choice;
      m.dirty |= changed::SELECTION;
      if (m.kind == ControlKind::COMBOBOX) {
        w->title = choice >= 0 ? m.items[static_cast<size_t>(choice)] : std::string();
        m.dirty |= changed::TEXT;
        if (differs) notify(*w, notify::CBN_SELCHANGE);
      } else if (w->style & lbs::NOTIFY) {
        notify(*w, notify::LBN_SELCHANGE);
      }
      break;
    }
    case ViewInput::EDITED: {
      if (m.kind != ControlKind::EDIT) break;
      std::string text = cp1252::from_utf8(in.text);
      if (m.read_only) {
        m.dirty |= changed::TEXT;
        break;
      }
      if (static_cast<int>(text.size()) > m.limit) {
        text.resize(static_cast<size_t>(m.limit));
        m.dirty |= changed::TEXT;
      }
      if (text == w->title) break;
      w->title = std::move(text);
      m.sel_start = m.sel_end = static_cast<int>(w->title.size());
      m.modified = true;
      notify(*w, notify::EN_CHANGE);
      break;
    }
    case ViewInput::TEXT_SELECTED: {
      if (m.kind != ControlKind::EDIT) break;
      const int length = static_cast<int>(w->title.size());
      m.sel_start = std::clamp(in.value, 0, length);
      m.sel_end = std::clamp(in.position, 0, length);
      break;
    }
    case ViewInput::SCROLLED: {
      if (m.kind != ControlKind::SCROLLBAR) break;
      // The bar does not move by itself: its parent answers the request.
      m.dirty |= changed::SCROLL;
      const uint16_t message = (w->style & sbs::VERT) ? wm::VSCROLL : wm::HSCROLL;
      post(w->parent, message, static_cast<uint16_t>(in.value), make_long(static_cast<uint16_t>(in.position), hwnd));
      break;
    }
    case ViewInput::ACTIVATED:
    case ViewInput::BOX_ANSWERED:
    case ViewInput::POPUP_CLOSED: break;
  }
}

}  // namespace vk::gui
