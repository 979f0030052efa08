// The in-process window layer: a table of 16-bit handles, window classes and
// window records with their procedures, the posted-message queue, timers and
// the keyboard focus. Windows are shown on a Display; what the user does
// comes back through post().
#pragma once
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/gui/display.h"
#include "platform/gui/gui.h"

namespace vk::gui {

// A window procedure: `ctx` is what the class was registered with.
using WindowProc = int32_t (*)(void* ctx, Handle hwnd, uint16_t message, uint16_t wparam, uint32_t lparam);

struct WindowClass {
  std::string name;
  WindowProc proc = nullptr;
  void* ctx = nullptr;
  bool hollow_background = false;
};

// Window styles (the bits the main window uses).
namespace ws {
inline constexpr uint32_t POPUP = 0x80000000u, CHILD = 0x40000000u, VISIBLE = 0x10000000u,
                          CAPTION = 0x00C00000u, SYSMENU = 0x00080000u, THICKFRAME = 0x00040000u,
                          MINIMIZEBOX = 0x00020000u, MAXIMIZEBOX = 0x00010000u;
}

// Frame sizes of a top-level window, in pixels.
inline constexpr int kCaptionHeight = 20, kSizingBorder = 4, kThinBorder = 1, kMenuHeight = 18;

struct Window {
  Handle hwnd = 0;
  std::string class_name;
  WindowProc proc = nullptr;
  void* ctx = nullptr;
  Handle parent = 0;
  std::string title;                  // code page 1252
  uint32_t style = 0;
  bool has_menu = false;
  int x = 0, y = 0, width = 0, height = 0;  // outer rectangle, screen coordinates
  int show_state = sw::HIDE;

  // Client area in screen coordinates, from the outer rectangle and frame.
  void client_rect(int& cx, int& cy, int& cw, int& ch) const;
};

class WindowLayer : public MessageSink {
 public:
  Display* display = nullptr;

  // Handles are 16-bit and not given out again soon after being freed.
  Handle new_handle();
  void free_handle(Handle h);

  void register_class(const WindowClass& c);
  const WindowClass* find_class(const std::string& name) const;

  // Creates a window record (not yet on the display) and sends it the
  // creation message. 0 when the class is unknown.
  Handle create_window(const std::string& class_name, const std::string& title, uint32_t style,
                       int x, int y, int width, int height, Handle parent, bool has_menu);
  // Sends the destruction message, removes the window from the display and
  // frees its handle.
  void destroy_window(Handle hwnd);
  Window* find(Handle hwnd);
  // Top-level windows, the most recently created first.
  const std::vector<Handle>& top_level() const { return z_order_; }

  void post(Handle hwnd, uint16_t message, uint16_t wparam, uint32_t lparam) override;
  int32_t send(Handle hwnd, uint16_t message, uint16_t wparam, uint32_t lparam);
  bool next_message(Message& out);
  bool has_messages() const { return !queue_.empty(); }

  // Timers post wm::TIMER to their window when due (one pending tick at a
  // time per timer, like the system's). Times are in milliseconds.
  void set_timer(Handle hwnd, uint16_t id, uint32_t interval, uint64_t now);
  bool kill_timer(Handle hwnd, uint16_t id);
  void retarget_timers(Handle from, Handle to);
  void post_due_timers(uint64_t now);
  bool has_timers() const { return !timers_.empty(); }
  // Milliseconds until the next timer is due (0 when one is due), -1 when
  // there is no timer.
  int64_t next_timer(uint64_t now) const;

  Handle focus = 0;

 private:
  struct Timer {
    Handle hwnd;
    uint16_t id;
    uint32_t interval;
    uint64_t due;
  };
  uint16_t next_handle_ = 0x1A2C;
  std::map<Handle, int> live_;  // handle -> kind (1 window, 2 other)
  std::map<std::string, WindowClass> classes_;
  std::map<Handle, Window> windows_;
  std::vector<Handle> z_order_;
  std::deque<Message> queue_;
  std::vector<Timer> timers_;
};

}  // namespace vk::gui
