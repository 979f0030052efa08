// The display the window layer shows its windows on: a real one through Qt
// (X11, or Qt's off-screen platform for scripted runs), or none at all for
// headless runs without scripted input. The display reports what the user
// does as Windows messages through a MessageSink; it never calls into the
// interpreter.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "platform/gui/controls.h"
#include "platform/gui/event_script.h"
#include "platform/gui/gui.h"
#include "platform/gui/menus.h"
#include "platform/gui/surface.h"

namespace vk::gui {

// What the user did to a control or window that the window layer turns
// into changes of its models and into the messages Windows sends.
struct ViewInput {
  enum Kind {
    CLICK,         // a button was clicked
    DOUBLE_CLICK,  // a list item was double-clicked
    EDITED,        // an edit field's text is now `text`
    TEXT_SELECTED, // an edit field's selection is now `value` to `position` (characters, CR LF as two)
    SELECTED,      // a list or drop-down list item `value` was chosen (-1: none)
    SCROLLED,      // a scroll bar: request `value`, position `position`
    FOCUSED,       // the control got the keyboard focus
    PRESSED,       // a mouse button went down on a control at (x, y) of its parent's client area
    ACTIVATED,     // a top-level window became the active one
    BOX_ANSWERED,  // the open message box was closed with the button `value`
    POPUP_CLOSED,  // the open pop-up menu closed; `value` the chosen command id, 0 for none
  };
  explicit ViewInput(Kind k = CLICK) : kind(k) {}
  Kind kind = CLICK;
  int value = 0;
  int position = 0;
  int x = 0, y = 0;
  bool right = false;
  std::string text;  // UTF-8
};

class MessageSink {
 public:
  virtual ~MessageSink() = default;
  // Appends a message to the window layer's queue.
  virtual void post(Handle hwnd, uint16_t message, uint16_t wparam, uint32_t lparam) = 0;
  // Reports what the user did to a control or window.
  virtual void view_input(Handle hwnd, const ViewInput& input) = 0;
};

// What a control's view shows (texts in UTF-8).
struct ControlView {
  ControlKind kind = ControlKind::STATIC;
  uint32_t style = 0;
  uint16_t id = 0;
  std::string text;
  int x = 0, y = 0, width = 0, height = 0;  // in the parent's client area
  bool enabled = true, visible = true;
  int check = 0;
  bool pushed = false;
  std::vector<std::string> items;
  int selection = -1;
  int scroll_min = 0, scroll_max = 100, scroll_pos = 0;
  uint8_t password_char = 0;
  bool read_only = false;
  int sel_start = 0, sel_end = 0;  // edit fields: the selected characters
  std::vector<uint32_t> icon;  // static icons: 0xAARRGGBB rows, icon_size square
  int icon_size = 0;
};

struct WindowDesc {
  std::string title;          // UTF-8
  int x = 0, y = 0;           // client area in screen coordinates
  int width = 0, height = 0;  // client area size
  bool popup = false;         // no caption, no frame
  bool sizable = true;
  bool dialog = false;        // a dialog's frame: not sizable, grey face
  bool menu_bar = false;      // the window has a menu bar (maybe still empty)
  std::vector<MenuEntry> menu;  // its items
};

struct DisplayOptions {
  bool offscreen = false;            // Qt's off-screen platform instead of the system's
  int screen_width = 1024, screen_height = 768;  // the emulated screen when off-screen
};

// A mouse cursor: a system one by id, or a picture.
struct Cursor {
  int id = 32512;
  int width = 0, height = 0, hot_x = 0, hot_y = 0;
  std::vector<uint32_t> pixels;  // 0xAARRGGBB, rows top-down (id 0)
};

class Display {
 public:
  virtual ~Display() = default;

  // True when windows are shown to a user who can answer boxes.
  virtual bool interactive() const = 0;
  virtual void screen(int& width, int& height, int& bits) = 0;

  // Top-level windows. `surface` is what the window's client area shows; it
  // stays owned by the caller and may be replaced with set_surface.
  virtual void create_window(Handle hwnd, const WindowDesc& desc, const Surface* surface) = 0;
  // Removes a window's view (top-level or control).
  virtual void destroy_window(Handle hwnd) = 0;
  // Controls: a view inside the client area of `parent` (a top-level window
  // or another control's parent), brought up to date with update_control for
  // the parts `what` (changed:: bits) names.
  virtual void create_control(Handle hwnd, Handle parent, const ControlView& view) = 0;
  virtual void update_control(Handle hwnd, const ControlView& view, unsigned what) = 0;
  // Replaces a window's menu bar (`bar` false: none).
  virtual void set_menu(Handle hwnd, bool bar, const std::vector<MenuEntry>& items) = 0;
  // Opens a pop-up menu at (x, y) of the window's client area without
  // waiting: its closing comes back as POPUP_CLOSED (window 0) with the
  // chosen command. False when no menu can be shown.
  virtual bool open_popup(Handle hwnd, int x, int y, const std::vector<MenuEntry>& items) = 0;
  // Gives the view of a window or control the keyboard focus.
  virtual void set_focus(Handle hwnd) = 0;
  // The picture of a top-level window's client area as a user sees it,
  // controls included (0xFFRRGGBB, rows top-down); false when there is none.
  virtual bool window_picture(Handle hwnd, std::vector<uint32_t>& pixels, int& width, int& height) = 0;
  virtual void set_surface(Handle hwnd, const Surface* surface) = 0;
  virtual void set_title(Handle hwnd, const std::string& title) = 0;
  virtual void set_geometry(Handle hwnd, int x, int y, int width, int height) = 0;
  virtual void show(Handle hwnd, int show_state) = 0;
  // The surface's pixels changed in this rectangle: show them.
  virtual void update(Handle hwnd, int x, int y, int width, int height) = 0;
  // The text cursor of the console (hidden when width is 0).
  virtual void set_caret(Handle hwnd, int x, int y, int width, int height) = 0;
  // The mouse cursor over a window's client area: a system cursor by its id
  // (32512 arrow, 32513 text beam, 32514 hourglass, 32515 cross, 32516 up
  // arrow, 32640 size, 32641 empty icon, 32642 to 32645 the sizing arrows
  // NW-SE, NE-SW, W-E, N-S), or, with id 0, a picture (0xAARRGGBB, rows
  // top-down) with its hot spot.
  virtual void set_cursor(Handle hwnd, const Cursor& cursor) = 0;
  // Shows or hides the mouse cursor over the program's windows.
  virtual void show_cursor(bool visible) = 0;

  // Processes the system's events; waits at most `wait_ms` for one to arrive
  // (0: do not wait, -1: until something arrives).
  virtual void process_events(int wait_ms) = 0;
  // A descriptor whose becoming readable also ends a wait of process_events
  // (the end of a started program); -1 watches none.
  virtual void watch(int fd) = 0;

  // The system clipboard's text (UTF-8). Each answers false when the display
  // has no clipboard of its own (the caller then keeps one in the process).
  virtual bool clipboard_text(std::string& utf8) = 0;
  virtual bool set_clipboard_text(const std::string& utf8) = 0;
  virtual bool clear_clipboard() = 0;

  // Opens a message box (UTF-8 texts, Windows style flags) over the
  // program's windows without waiting: the caller waits in its own message
  // loop until the box reports the pressed button's id as BOX_ANSWERED
  // (window 0). `scripted_answer` > 0 presses that button at once. False
  // when no box can be shown.
  virtual bool open_box(const std::string& text, const std::string& caption, unsigned style,
                        int scripted_answer) = 0;
  virtual void beep() = 0;

  // Plays one input step of a script as the system's own events, so that
  // the same translation to Windows messages runs as for a user. False when
  // the step cannot be played (its window does not exist).
  virtual bool inject(Handle hwnd, const ScriptStep& step) = 0;
};

// The display for headless runs without scripted input: windows exist only
// as surfaces, nothing can be typed or clicked.
class NullDisplay : public Display {
 public:
  explicit NullDisplay(const DisplayOptions& o) : options_(o) {}
  bool interactive() const override { return false; }
  void screen(int& width, int& height, int& bits) override {
    width = options_.screen_width;
    height = options_.screen_height;
    bits = 24;
  }
  void create_window(Handle, const WindowDesc&, const Surface*) override {}
  void destroy_window(Handle) override {}
  void create_control(Handle, Handle, const ControlView&) override {}
  void update_control(Handle, const ControlView&, unsigned) override {}
  void set_focus(Handle) override {}
  void set_menu(Handle, bool, const std::vector<MenuEntry>&) override {}
  bool open_popup(Handle, int, int, const std::vector<MenuEntry>&) override { return false; }
  bool window_picture(Handle, std::vector<uint32_t>&, int&, int&) override { return false; }
  void set_surface(Handle, const Surface*) override {}
  void set_title(Handle, const std::string&) override {}
  void set_geometry(Handle, int, int, int, int) override {}
  void show(Handle, int) override {}
  void update(Handle, int, int, int, int) override {}
  void set_caret(Handle, int, int, int, int) override {}
  void set_cursor(Handle, const Cursor&) override {}
  void show_cursor(bool) override {}
  void process_events(int wait_ms) override;
  void watch(int fd) override { watched_ = fd; }
  bool clipboard_text(std::string&) override { return false; }
  bool set_clipboard_text(const std::string&) override { return false; }
  bool clear_clipboard() override { return false; }
  bool open_box(const std::string&, const std::string&, unsigned, int) override { return false; }
  void beep() override {}
  bool inject(Handle, const ScriptStep&) override { return false; }

 private:
  DisplayOptions options_;
  int watched_ = -1;
};

// Loads the Qt display from its module (VESKAR_QT_MODULE, else next to the
// executable, in ../lib/veskar from it, or in the installed folders). Null with
// a reason in `error` when Qt cannot run (no module, no display).
Display* load_qt_display(const DisplayOptions& options, MessageSink* sink, std::string& error);

// True when the session has a display server to show windows on (X11 or
// Wayland).
bool screen_available();

}  // namespace vk::gui

// The entry point the Qt module exports (looked up by name).
extern "C" vk::gui::Display* veskar_create_qt_display(const vk::gui::DisplayOptions* options,
                                                      vk::gui::MessageSink* sink, std::string* error);
