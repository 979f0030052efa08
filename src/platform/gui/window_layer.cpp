// Window records, handles, the message queue and timers of the window layer.
#include "platform/gui/window_layer.h"

#include <algorithm>

namespace vk::gui {

void Window::client_rect(int& cx, int& cy, int& cw, int& ch) const {
  int border = kThinBorder, top = 0;
  if (style & ws::THICKFRAME) border = kSizingBorder;
  if (!(style & (ws::POPUP | ws::CHILD))) top += kCaptionHeight;
  if (style & ws::CHILD) border = 0;
  if (has_menu) top += kMenuHeight;
  cx = x + border;
  cy = y + border + top;
  cw = std::max(0, width - 2 * border);
  ch = std::max(0, height - 2 * border - top);
}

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
                                  int x, int y, int width, int height, Handle parent, bool has_menu) {
  const WindowClass* c = find_class(class_name);
  if (!c) return 0;
  const Handle h = new_handle();
  live_[h] = 1;
  Window& w = windows_[h];
  w.hwnd = h;
  w.class_name = class_name;
  w.proc = c->proc;
  w.ctx = c->ctx;
  w.parent = parent;
  w.title = title;
  w.style = style;
  w.has_menu = has_menu;
  w.x = x;
  w.y = y;
  w.width = width;
  w.height = height;
  if (!(style & ws::CHILD)) z_order_.insert(z_order_.begin(), h);
  send(h, wm::CREATE, 0, 0);
  return h;
}

void WindowLayer::destroy_window(Handle hwnd) {
  if (!windows_.count(hwnd)) return;
  send(hwnd, wm::DESTROY, 0, 0);
  if (display) display->destroy_window(hwnd);
  windows_.erase(hwnd);
  z_order_.erase(std::remove(z_order_.begin(), z_order_.end(), hwnd), z_order_.end());
  timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [&](const Timer& t) { return t.hwnd == hwnd; }),
                timers_.end());
  if (focus == hwnd) focus = 0;
  free_handle(hwnd);
}

Window* WindowLayer::find(Handle hwnd) {
  const auto it = windows_.find(hwnd);
  return it == windows_.end() ? nullptr : &it->second;
}

void WindowLayer::post(Handle hwnd, uint16_t message, uint16_t wparam, uint32_t lparam) {
  queue_.push_back(Message{hwnd, message, wparam, lparam});
}

int32_t WindowLayer::send(Handle hwnd, uint16_t message, uint16_t wparam, uint32_t lparam) {
  Window* w = find(hwnd);
  if (!w || !w->proc) return 0;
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
  timers_.push_back(Timer{hwnd, id, std::max<uint32_t>(interval, 1), now + std::max<uint32_t>(interval, 1)});
}

bool WindowLayer::kill_timer(Handle hwnd, uint16_t id) {
  const auto it = std::find_if(timers_.begin(), timers_.end(), [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
  if (it == timers_.end()) return false;
  timers_.erase(it);
  queue_.erase(std::remove_if(queue_.begin(), queue_.end(),
                              [&](const Message& m) { return m.hwnd == hwnd && m.message == wm::TIMER && m.wparam == id; }),
               queue_.end());
  return true;
}

void WindowLayer::retarget_timers(Handle from, Handle to) {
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
