// The in-process window layer: a table of 16-bit handles, window classes and
// window records with their procedures, the posted-message queue, timers and
// the keyboard focus. Windows are shown on a Display; what the user does
// comes back through post().
#pragma once
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/controls.h"
#include "platform/gui/display.h"
#include "platform/gui/gui.h"
#include "platform/gui/menus.h"
#include "platform/gui/surface.h"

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
  uint16_t id = 0;                    // child windows: the control id
  std::string class_name;
  WindowProc proc = nullptr;
  void* ctx = nullptr;
  Handle parent = 0;
  std::string title;                  // code page 1252
  uint32_t style = 0;
  bool has_menu = false;
  // Outer rectangle: screen coordinates for top-level windows, the parent's
  // client coordinates for child windows.
  int x = 0, y = 0, width = 0, height = 0;
  int show_state = sw::HIDE;
  bool enabled = true;
  bool dialog = false;                // the dialog manager serves it
  Handle last_focus = 0;              // top-level windows: the focus it had last, back when activated
  Handle menu = 0;                    // its menu bar
  std::vector<Handle> children;       // oldest first: the Z order and the tab order
  std::unique_ptr<ControlModel> control;  // the standard control classes
  // The picture of a top-level window's client area, when the layer keeps
  // it (dialog windows; the main window's surfaces are the console's).
  std::unique_ptr<Surface> surface;

  // Client area in screen coordinates, from the outer rectangle and frame.
  void client_rect(int& cx, int& cy, int& cw, int& ch) const;
};

// A text handed with a message where a program would pass a far pointer:
// `in` for messages that take a text, `out` (at most `capacity` bytes with
// the terminating zero, so capacity - 1 characters) for those that give one.
struct MessageText {
  const std::string* in = nullptr;
  std::string* out = nullptr;
  size_t capacity = 0;
};

// The program's memory as far pointers reach it (the texts of control
// messages sent with numbers only). Without one, such messages fail.
class FarMemory {
 public:
  virtual ~FarMemory() = default;
  // The zero-terminated text at the pointer; false when it is no valid pointer.
  virtual bool read_text(uint32_t pointer, std::string& out) = 0;
  // Stores the bytes at the pointer; false when they do not fit.
  virtual bool write(uint32_t pointer, const std::string& bytes) = 0;
  // A 16-bit word at the pointer.
  virtual bool read_word(uint32_t pointer, uint16_t& out) = 0;
};

class WindowLayer : public MessageSink {
 public:
  Display* display = nullptr;
  FarMemory* memory = nullptr;

  // Handles are 16-bit and not given out again soon after being freed.
  Handle new_handle();
  void free_handle(Handle h);

  void register_class(const WindowClass& c);
  const WindowClass* find_class(const std::string& name) const;

  // Creates a window record and sends it the creation message. Top-level
  // windows reach the display through show_top_level; child windows of the
  // control classes get their view at once. 0 when the class is unknown or
  // a child window has no live parent.
  Handle create_window(const std::string& class_name, const std::string& title, uint32_t style,
                       int x, int y, int width, int height, Handle parent, bool has_menu,
                       uint16_t id = 0);
  // Shows a top-level window on the display with the picture of its client area.
  void show_top_level(Handle hwnd, const WindowDesc& desc, const Surface* surface);
  // Destroys the window and, first, its child windows and the top-level
  // windows it owns: each gets the destruction message, leaves the display
  // and frees its handle.
  void destroy_window(Handle hwnd);
  Window* find(Handle hwnd);
  bool is_window(Handle hwnd) const { return windows_.count(hwnd) != 0; }
  // Top-level windows, the most recently created first.
  const std::vector<Handle>& top_level() const { return z_order_; }
  // The child window with the control id, 0 when there is none.
  Handle child_by_id(Handle parent, uint16_t id);
  // The top-level window a window belongs to.
  Handle top_of(Handle hwnd);

  // The window's state, changed and shown.
  void set_text(Handle hwnd, const std::string& text);
  // Moves and sizes the window (outer rectangle as Window keeps it).
  void move_window(Handle hwnd, int x, int y, int width, int height);
  // Places the window behind `after` among its siblings.
  void place_behind(Handle hwnd, Handle after);
  // The show command of Windows; true when the window was visible before.
  bool show_window(Handle hwnd, int command);
  void enable_window(Handle hwnd, bool enable);
  // Gives the window the keyboard focus (0: none); the window that had it.
  Handle set_focus(Handle hwnd);
  Handle activate(Handle hwnd);
  Handle active = 0;
  // The button that closed the last message box; 0 while it is open.
  int box_answer = 0;
  // The command chosen from the last pop-up menu (0: none); -1 while it is open.
  int popup_result = 0;

  // Menus (menus.cpp). Items are found by command id in a menu and the
  // drop-down menus under it; each call answers false when the menu or the
  // item does not exist.
  Handle create_menu(bool popup);
  bool is_menu(Handle menu) const { return menus_.count(menu) != 0; }
  bool append_menu(Handle menu, uint16_t flags, uint16_t id, const std::string& text, Handle submenu = 0);
  bool insert_menu_item(Handle menu, uint16_t before, uint16_t flags, uint16_t id, const std::string& text);
  bool check_menu_item(Handle menu, uint16_t id, bool checked);
  bool enable_menu_item(Handle menu, uint16_t id, uint16_t state);
  bool remove_menu_item(Handle menu, uint16_t id);
  // Destroys a menu and the drop-down menus under it.
  void destroy_menu(Handle menu);
  std::vector<MenuEntry> menu_entries(Handle menu);
  // Gives a window a menu bar (0: none); the client area follows.
  void set_window_menu(Handle hwnd, Handle menu);
  // Shows the window's menu bar as it is now.
  void draw_menu_bar(Handle hwnd);
  // Scroll-bar controls: range and position, the position kept inside the range.
  void set_scroll_range(Handle hwnd, int min, int max);
  void set_scroll_pos(Handle hwnd, int pos);

  void post(Handle hwnd, uint16_t message, uint16_t wparam, uint32_t lparam) override;
  void view_input(Handle hwnd, const ViewInput& input) override;  // control_input.cpp
  // Sends a message: the control classes answer it themselves
  // (control_messages.cpp), other windows through their procedure.
  int32_t send(Handle hwnd, uint16_t message, uint16_t wparam, uint32_t lparam, MessageText* text = nullptr);
  // The dialog manager's keys for a dialog and its controls: Tab and
  // Shift+Tab, Enter, Escape, the arrow keys in groups of radio buttons.
  // True when the message was one of them (dialog_manager.cpp).
  bool dialog_message(Handle dialog, const Message& m);
  // Alt and a letter in a dialog: presses the button whose text marks the
  // letter with "&", or focuses the control after such a label. False when
  // no control is marked with it.
  bool dialog_mnemonic(Handle dialog, uint8_t key);
  // The next (or previous) child with the tab-stop style that is visible and
  // enabled, after `from`; 0 when there is none.
  Handle next_tab_stop(Handle dialog, Handle from, bool backwards);
  // The siblings in a control's group: from the nearest one at or before it
  // with the group style up to the next with it.
  std::vector<Handle> group_of(Handle control);
  // Brings the views of changed controls up to date with their models.
  void sync_views();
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
  void destroy_one(Handle hwnd);
  void notify(const Window& w, uint16_t code);  // WM_COMMAND to the parent
  void show_control(Window& w);

  bool views_stale_ = false;
  uint16_t next_handle_ = 0x1A2C;
  std::map<Handle, int> live_;  // handle -> kind (1 window, 2 other)
  std::map<std::string, WindowClass> classes_;
  std::map<Handle, Window> windows_;
  std::map<Handle, Menu> menus_;
  Menu::Item* find_item(Handle menu, uint16_t id, Handle* owner, int depth = 0);
  std::vector<Handle> z_order_;
  std::deque<Message> queue_;
  std::vector<Timer> timers_;
};

}  // namespace vk::gui
