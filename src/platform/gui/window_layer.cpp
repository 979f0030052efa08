// Window records, handles, the message queue and timers of the window layer.
#include "platform/gui/window_layer.h"

#include <algorithm>

#include "platform/gui/control_messages.h"
#include "platform/text/cp1252.h"

namespace vk::gui {

// Keeps window records in a map keyed by 16-bit handles, along with the posted-message queue and
// the timers, and mirrors window state onto a display when one is attached. Creating a window
// reserves a handle and fills in the record. A control then gets its view at once, while any other
// window is sent the creation message. Destroying a window tears down its children and owned
// windows before the record itself, together with its timers, focus, active state, handle and
// menu. On control windows, state changes only set dirty bits and the stale flag, and sync_views
// later sends one update per changed control. send answers a message at once through the control
// model, the common handling or the class procedure, while post only appends to the queue that
// next_message drains.
void Window::client_rect(int& cx, int& cy, int& cw, int& ch) const {
  int border = kThinBorder, top = 0;
  if (style & ws::THICKFRAME) border = kSizingBorder;
  // Overlapped windows always have a caption; pop-ups (dialogs) when they ask for one.
  if ((style & ws::CAPTION) == ws::CAPTION || !(style & (ws::POPUP | ws::CHILD))) top += kCaptionHeight;
  if (style & ws::CHILD) border = 0;
  if (has_menu) top += kMenuHeight;
  cx = x + border;
  cy = y + border + top;
  cw = std::max(0, width - 2 * border);
  ch = std::max(0, height - 2 * border - top);
}

// Steps by 4 in 16 bits and skips handles still in live_. The first call gives 0x1A30. After
// wrapping, 0xFFFC + 4 becomes 0, which is lifted to 0x0104, so handle 0 is never given out. The
// new handle is marked kind 2 until create_window overwrites it.
Handle WindowLayer::new_handle() {
  // Even handles, counting up and wrapping, skipping those still in use.
  for (;;) {
    next_handle_ = static_cast<uint16_t>(next_handle_ + 4);
    if (next_handle_ < 0x0100) next_handle_ = 0x0104;
    if (!live_.count(next_handle_)) {
      live_[next_handle_] = 2;
      return next_handle_;
    }
  }
}

void WindowLayer::free_handle(Handle h) { live_.erase(h); }

void WindowLayer::register_class(const WindowClass& c) { classes_[c.name] = c; }

const WindowClass* WindowLayer::find_class(const std::string& name) const {
  const auto it = classes_.find(name);
  return it == classes_.end() ? nullptr : &it->second;
}

Handle WindowLayer::create_window(const std::string& class_name, const std::string& title, uint32_t style,
                                  int x, int y, int width, int height, Handle parent, bool has_menu, uint16_t id) {
  // Control class names win over registered classes. A control gets no procedure, because send
  // answers it through control_message.
  ControlKind kind = ControlKind::STATIC;
  const bool control = control_kind_of(class_name, kind);
  const WindowClass* c = control ? nullptr : find_class(class_name);
  if (!control && !c) return 0;
  const bool child = (style & ws::CHILD) != 0;
  if (child && !find(parent)) return 0;
  const Handle h = new_handle();
  live_[h] = 1;
  Window& w = windows_[h];
  w.hwnd = h;
  w.class_name = class_name;
  if (c) {
    w.proc = c->proc;
    w.ctx = c->ctx;
  }
  w.parent = parent;
  // Only child windows keep a control id, which is what child_by_id matches.
  w.id = child ? id : 0;
  w.title = title;
  w.style = style;
  w.has_menu = has_menu;
  w.x = x;
  w.y = y;
  w.width = width;
  w.height = height;
  w.enabled = !(style & ws::DISABLED);
  w.show_state = (style & ws::VISIBLE) ? sw::SHOW : sw::HIDE;
  if (control) w.control = make_control_model(kind, style);
  // Children append, so the oldest comes first, as the tab order needs. Top-level windows go to
  // the front, which keeps top_level() newest first.
  if (child) windows_[parent].children.push_back(h);
  else z_order_.insert(z_order_.begin(), h);
  if (control) {
    if (display) show_control(w);
  } else {
    send(h, wm::CREATE, 0, 0);
  }
  return h;
}

namespace {

// Items are converted only when ITEMS is dirty. Otherwise v.items stays empty, so the display must
// not read it without that flag.
ControlView view_of(const Window& w) {
  const ControlModel& m = *w.control;
  ControlView v;
  v.kind = m.kind;
  v.style = w.style;
  v.id = w.id;
  v.text = cp1252::to_utf8(w.title);
  v.x = w.x;
  v.y = w.y;
  v.width = w.width;
  v.height = w.height;
  v.enabled = w.enabled;
  v.visible = w.show_state != sw::HIDE;
  v.check = m.check;
  v.pushed = m.pushed;
  if (m.dirty & changed::ITEMS) {
    v.items.reserve(m.items.size());
    for (const std::string& item : m.items) v.items.push_back(cp1252::to_utf8(item));
  }
  v.selection = m.selection;
  v.scroll_min = m.scroll_min;
  v.scroll_max = m.scroll_max;
  v.scroll_pos = m.scroll_pos;
  v.password_char = m.password_char;
  v.read_only = m.read_only;
  v.sel_start = m.sel_start;
  v.sel_end = m.sel_end;
  return v;
}

}  // namespace

void WindowLayer::show_control(Window& w) {
  // Marks everything dirty so the first view carries the items, then clears the bits because the
  // display now matches the model.
  w.control->dirty = changed::ALL;
  display->create_control(w.hwnd, w.parent, view_of(w));
  w.control->dirty = 0;
}

void WindowLayer::show_top_level(Handle hwnd, const WindowDesc& desc, const Surface* surface) {
  const Window* w = find(hwnd);
  if (!display || !w) return;
  WindowDesc shown = desc;
  // The menu always comes from the window's own menu handle, replacing whatever desc held.
  shown.menu_bar = w->menu != 0;
  shown.menu = menu_entries(w->menu);
  display->create_window(hwnd, shown, surface);
}

void WindowLayer::sync_views() {
  // Without a display the stale flag stays set and the dirty bits are kept, so the updates go out
  // once a display is attached.
  if (!views_stale_ || !display) return;
  views_stale_ = false;
  for (auto& [h, w] : windows_) {
    if (!w.control || !w.control->dirty) continue;
    display->update_control(h, view_of(w), w.control->dirty);
    w.control->dirty = 0;
  }
}

void WindowLayer::destroy_window(Handle hwnd) {
  Window* w = find(hwnd);
  if (!w) return;
  send(hwnd, wm::DESTROY, 0, 0);
  // Its child windows, then the top-level windows it owns.
  w = find(hwnd);
  const std::vector<Handle> children = w ? w->children : std::vector<Handle>{};
  for (Handle c : children) destroy_window(c);
  std::vector<Handle> owned;
  // Owned windows are gathered first because destroying them erases entries from windows_.
  for (const auto& [h, o] : windows_)
    if (o.parent == hwnd && !(o.style & ws::CHILD)) owned.push_back(h);
  for (Handle o : owned) destroy_window(o);
  destroy_one(hwnd);
}

void WindowLayer::destroy_one(Handle hwnd) {
  Window* w = find(hwnd);
  if (!w) return;
  if (display) display->destroy_window(hwnd);
  if ((w->style & ws::CHILD)) {
    if (Window* p = find(w->parent)) std::erase(p->children, hwnd);
  }
  // Its menu bar goes with it.
  const Handle menu = w->menu;
  // `w` is invalid after this erase, which is why the menu handle was read beforehand.
  windows_.erase(hwnd);
  z_order_.erase(std::remove(z_order_.begin(), z_order_.end(), hwnd), z_order_.end());
  timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [&](const Timer& t) { return t.hwnd == hwnd; }),
                timers_.end());
  if (focus == hwnd) focus = 0;
  if (active == hwnd) active = 0;
  free_handle(hwnd);
  destroy_menu(menu);
}

Window* WindowLayer::find(Handle hwnd) {
  const auto it = windows_.find(hwnd);
  return it == windows_.end() ? nullptr : &it->second;
}

Handle WindowLayer::child_by_id(Handle parent, uint16_t id) {
  const Window* p = find(parent);
  if (!p) return 0;
  for (Handle c : p->children) {
    const Window* w = find(c);
    if (w && w->id == id) return c;
  }
  return 0;
}

Handle WindowLayer::top_of(Handle hwnd) {
  // Follows parent links for at most 64 steps. Returns 0 for a broken chain or a deeper nesting.
  for (int depth = 0; depth < 64; ++depth) {
    const Window* w = find(hwnd);
    if (!w) return 0;
    if (!(w->style & ws::CHILD)) return hwnd;
    hwnd = w->parent;
  }
  return 0;
}

void WindowLayer::set_text(Handle hwnd, const std::string& text) {
  Window* w = find(hwnd);
  if (!w) return;
  w->title = text;
  if (w->control) {
    // A new text on an edit control drops its selection and its modified flag. Non-control child
    // windows only record the text.
    if (w->control->kind == ControlKind::EDIT) {
      w->control->sel_start = w->control->sel_end = 0;
      w->control->modified = false;
    }
    w->control->dirty |= changed::TEXT;
    views_stale_ = true;
  } else if (display && !(w->style & ws::CHILD)) {
    display->set_title(hwnd, cp1252::to_utf8(text));
  }
}

void WindowLayer::move_window(Handle hwnd, int x, int y, int width, int height) {
  Window* w = find(hwnd);
  if (!w) return;
  // The check compares the outer size. For example, a 200x100 window with THICKFRAME and a caption
  // has a 4-pixel border and 20 pixels on top, so its client area is 192x72.
  const bool resized = w->width != width || w->height != height;
  w->x = x;
  w->y = y;
  w->width = width;
  w->height = height;
  if (w->control) {
    w->control->dirty |= changed::GEOMETRY;
    views_stale_ = true;
    return;
  }
  int cx, cy, cw, ch;
  w->client_rect(cx, cy, cw, ch);
  if (display && !(w->style & ws::CHILD)) display->set_geometry(hwnd, cx, cy, cw, ch);
  // WM_SIZE goes out only when the size changed, but WM_MOVE is always sent. Both carry the client
  // rectangle, not the outer one.
  if (resized) send(hwnd, wm::SIZE, 0, make_long(static_cast<uint16_t>(cw), static_cast<uint16_t>(ch)));
  send(hwnd, wm::MOVE, 0, make_long(static_cast<uint16_t>(cx), static_cast<uint16_t>(cy)));
}

void WindowLayer::place_behind(Handle hwnd, Handle after) {
  Window* w = find(hwnd);
  if (!w || !find(after) || hwnd == after) return;
  // Siblings are the parent's children for a child window and z_order_ for a top-level one.
  std::vector<Handle>* order = &z_order_;
  if (w->style & ws::CHILD) {
    Window* p = find(w->parent);
    if (!p) return;
    order = &p->children;
  }
  const auto at = std::find(order->begin(), order->end(), after);
  if (at == order->end()) return;
  std::erase(*order, hwnd);
  // `after` is searched for again because erasing hwnd may have shifted it. hwnd is inserted
  // directly after it.
  order->insert(std::find(order->begin(), order->end(), after) + 1, hwnd);
}

bool WindowLayer::show_window(Handle hwnd, int command) {
  Window* w = find(hwnd);
  if (!w) return false;
  const bool was_visible = w->show_state != sw::HIDE;
  // Any command outside 0..9 is treated as hiding the window.
  if (command < 0 || command > 9) command = sw::HIDE;
  w->show_state = command;
  if (w->control) {
    w->control->dirty |= changed::VISIBLE;
    views_stale_ = true;
  } else if (display && !(w->style & ws::CHILD)) {
    display->show(hwnd, command);
  }
  // Showing normally, maximized, by SW_SHOW or restoring activates a top-level window.
  if (!(w->style & ws::CHILD) && (command == 1 || command == 3 || command == 5 || command == 9)) active = hwnd;
  if (command == sw::HIDE && focus == hwnd) focus = 0;
  return was_visible;
}

void WindowLayer::enable_window(Handle hwnd, bool enable) {
  Window* w = find(hwnd);
  // No message is sent when the state does not change.
  if (!w || w->enabled == enable) return;
  w->enabled = enable;
  if (w->control) {
    w->control->dirty |= changed::ENABLED;
    views_stale_ = true;
  }
  send(hwnd, cm::ENABLE, enable ? 1 : 0, 0);
}

void WindowLayer::notify(const Window& w, uint16_t code) {
  // Posted, not sent, so the parent sees the notification only after the current message finishes.
  // lparam packs the control's handle with the code.
  post(w.parent, wm::COMMAND, w.id, make_long(w.hwnd, code));
}

Handle WindowLayer::set_focus(Handle hwnd) {
  const Handle previous = focus;
  // Focusing the current window does nothing. An unknown nonzero handle returns 0 and leaves the
  // focus unchanged.
  if (hwnd == previous) return previous;
  if (hwnd != 0 && !find(hwnd)) return 0;
  // The focus is set before the notifications go out, so their handlers already see the new focus.
  focus = hwnd;
  // The classes tell their parents about the focus as Windows' do.
  auto tell = [&](Handle h, bool gained) {
    Window* w = find(h);
    if (!w) return;
    if (!w->control) {
      send(h, gained ? wm::SETFOCUS : wm::KILLFOCUS, gained ? previous : hwnd, 0);
      return;
    }
    switch (w->control->kind) {
      case ControlKind::EDIT: notify(*w, gained ? notify::EN_SETFOCUS : notify::EN_KILLFOCUS); break;
      case ControlKind::LISTBOX:
        // List boxes tell their parent only when they have the NOTIFY style. Kinds not listed tell
        // their parent nothing.
        if (w->style & lbs::NOTIFY) notify(*w, gained ? notify::LBN_SETFOCUS : notify::LBN_KILLFOCUS);
        break;
      case ControlKind::COMBOBOX: notify(*w, gained ? notify::CBN_SETFOCUS : notify::CBN_KILLFOCUS); break;
      default: break;
    }
  };
  tell(previous, false);
  tell(hwnd, true);
  if (Window* top = find(top_of(hwnd))) top->last_focus = hwnd;
  if (display) display->set_focus(hwnd);
  return previous;
}

Handle WindowLayer::activate(Handle hwnd) {
  const Handle previous = active;
  const Handle top = top_of(hwnd);
  // A window with no top-level ancestor leaves `active` unchanged.
  if (!top) return 0;
  active = top;
  if (display && top != previous) {
    const Window* w = find(top);
    if (w && w->show_state != sw::HIDE) display->show(top, sw::SHOW);
  }
  // The window's own focus comes back with it.
  if (top_of(focus) != top) {
    const Window* w = find(top);
    // Falls back to the top-level window itself when the remembered focus is gone or now belongs
    // to another top-level window.
    const Handle back = w && find(w->last_focus) && top_of(w->last_focus) == top ? w->last_focus : top;
    set_focus(back);
  }
  return previous;
}

void WindowLayer::set_scroll_range(Handle hwnd, int min, int max) {
  Window* w = find(hwnd);
  if (!w || !w->control || w->control->kind != ControlKind::SCROLLBAR) return;
  ControlModel& m = *w->control;
  m.scroll_min = min;
  m.scroll_max = max;
  // The range may be given reversed. With min 10, max 0 and position 15, the position is clamped
  // to 10.
  m.scroll_pos = std::clamp(m.scroll_pos, std::min(min, max), std::max(min, max));
  m.dirty |= changed::SCROLL;
  views_stale_ = true;
}

void WindowLayer::set_scroll_pos(Handle hwnd, int pos) {
  Window* w = find(hwnd);
  if (!w || !w->control || w->control->kind != ControlKind::SCROLLBAR) return;
  ControlModel& m = *w->control;
  m.scroll_pos = std::clamp(pos, std::min(m.scroll_min, m.scroll_max), std::max(m.scroll_min, m.scroll_max));
  m.dirty |= changed::SCROLL;
  views_stale_ = true;
}

void WindowLayer::post(Handle hwnd, uint16_t message, uint16_t wparam, uint32_t lparam) {
  queue_.push_back(Message{hwnd, message, wparam, lparam});
}

int32_t WindowLayer::send(Handle hwnd, uint16_t message, uint16_t wparam, uint32_t lparam, MessageText* text) {
  Window* w = find(hwnd);
  if (!w) return 0;
  if (w->control) {
    // Any message may change a control's model, so the views are marked stale on every send.
    views_stale_ = true;
    return control_message(*this, *w, message, wparam, lparam, text);
  }
  // The text messages are the system's own for every window.
  bool handled = false;
  const int32_t r = common_message(*this, *w, message, wparam, lparam, text, handled);
  if (handled) return r;
  if (!w->proc) return 0;
  return w->proc(w->ctx, hwnd, message, wparam, lparam);
}

bool WindowLayer::next_message(Message& out) {
  if (queue_.empty()) return false;
  out = queue_.front();
  queue_.pop_front();
  return true;
}

void WindowLayer::set_timer(Handle hwnd, uint16_t id, uint32_t interval, uint64_t now) {
  kill_timer(hwnd, id);
  // An interval of 0 becomes 1 ms. Re-setting an id first drops the old timer and its queued tick
  // through kill_timer.
  timers_.push_back(Timer{hwnd, id, std::max<uint32_t>(interval, 1), now + std::max<uint32_t>(interval, 1)});
}

bool WindowLayer::kill_timer(Handle hwnd, uint16_t id) {
  const auto it = std::find_if(timers_.begin(), timers_.end(), [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
  if (it == timers_.end()) return false;
  timers_.erase(it);
  // The WM_TIMER messages already queued for this timer are removed as well.
  queue_.erase(std::remove_if(queue_.begin(), queue_.end(),
                              [&](const Message& m) { return m.hwnd == hwnd && m.message == wm::TIMER && m.wparam == id; }),
               queue_.end());
  return true;
}

void WindowLayer::retarget_timers(Handle from, Handle to) {
  // Ticks already queued keep the old handle.
  for (Timer& t : timers_) if (t.hwnd == from) t.hwnd = to;
}

void WindowLayer::post_due_timers(uint64_t now) {
  for (Timer& t : timers_) {
    if (now < t.due) continue;
    // Ticks missed while nobody looked fold into one.
    t.due = now + t.interval - (now - t.due) % t.interval;
    const bool pending = std::any_of(queue_.begin(), queue_.end(), [&](const Message& m) {
      return m.hwnd == t.hwnd && m.message == wm::TIMER && m.wparam == t.id;
    });
    if (!pending) post(t.hwnd, wm::TIMER, t.id, 0);
  }
}

int64_t WindowLayer::next_timer(uint64_t now) const {
  int64_t best = -1;
  for (const Timer& t : timers_) {
    const int64_t left = t.due > now ? static_cast<int64_t>(t.due - now) : 0;
    if (best < 0 || left < best) best = left;
  }
  return best;
}

}  // namespace vk::gui
