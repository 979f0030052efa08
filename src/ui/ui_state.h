// The state of the windows subsystem: how it is shown (display, options,
// scripted input), the window layer, the main window with its two surfaces,
// and the text console on it.
#pragma once
#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "interp/state.h"
#include "platform/gui/display.h"
#include "platform/gui/window_layer.h"

namespace vk {

class StdioHost;

// How windows are shown, from the command line.
struct UiOptions {
  bool headless = false;
  int screen_width = 1024, screen_height = 768;
  std::vector<gui::ScriptStep> script;  // --events
  bool has_script = false;
  std::string screenshot;               // --screenshot: PNG written at the end of the run
  std::string window_shot;              // --window-shot: the active window as shown, at the end
  std::string console_dump;             // --dump-console: the grid's text at the end of the run
};

// The text console on the main window's client area.
struct Console {
  bool created = false;
  int max_columns = 0, max_rows = 0;
  int columns = 80, rows = 32;  // the grid in use
  int cursor_column = 0, cursor_row = 0;
  int first_line = 0;  // ring offset: logical row r is buffer row (r + first_line) % rows
  std::vector<uint8_t> buffer;
  int cell_width = 1, row_height = 1, max_ascent = 0;
  uint8_t attribute = 0xF0;  // low nibble foreground, high nibble background
  int tallest_font = 2;
  uint8_t font = 2;  // FONT: 0..3, 1 the OEM font
  bool focused = false;
};

// Flags of WINDOWOPTIONS.
namespace wopt {
inline constexpr uint16_t NO_MENU = 0x10, HOLLOW = 0x20, POPUP = 0x40, SYSKEYS_AS_COMMANDS = 0x80,
                          SYSCOMMANDS_AS_COMMANDS = 0x100, DIALOG_STYLE = 0x200;
}

// What the window procedures record for the program: keys, mouse, timer
// ticks, repaint requests (the menu command is the interpreter's).
inline constexpr int kKeyQueueSize = 64;
struct EventState {
  uint16_t main_window = 0;  // 0 until the main window exists
  uint8_t key_queue[kKeyQueueSize] = {};
  int key_count = 0;
  uint8_t last_key = 0;
  uint8_t last_virtual_key = 0;
  uint8_t key_result = 0;
  uint16_t mouse_x = 0, mouse_y = 0;
  bool left_button_down = false, right_button_down = false;
  bool child_left_click = false, child_right_click = false;
  uint16_t focus_window = 0;
  bool timer_fired = false;
  bool repaint_requested = false;
  bool help_key_pressed = false;
  bool input_seen = false;
  bool waiting_for_event = false;
  bool break_checking = true;
  uint16_t dialog_window = 0;
  bool timer_active = false;
  bool caps_lock = false;  // toggled by simulated Caps Lock keys
  uint16_t dde_partner = 0;
  uint16_t last_message = 0;
  int16_t dialog_result = 0;  // the button or choice that closed the last dialog
};

struct Ui : Subsystem {
  Ui();

  UiOptions options;
  EventState ev;
  StdioHost* term = nullptr;  // standard output and input (headless mirror)
  gui::Display* display = nullptr;  // made on first need
  gui::WindowLayer layer;
  size_t script_pos = 0;           // next step of the script
  std::chrono::steady_clock::time_point display_polled;  // last look at the display's events

  // The main window.
  int rect_x = 0, rect_y = 0, rect_width = 640, rect_height = 480;  // WINDOWRECT
  uint32_t style = 0x000F0000u;
  uint16_t options_bits = 0;
  Text title;
  int repaint_mode = 2;
  bool classes_registered = false;
  int screen_width = 0, screen_height = 0, color_bits = 24;
  gui::Surface window_surface;  // the client area as shown
  gui::Surface memory_surface;  // the screen-sized off-screen copy
  gui::DeviceContext window_dc, memory_dc;
  // Area of the window waiting to be restored from the off-screen copy.
  int invalid_x0 = 0, invalid_y0 = 0, invalid_x1 = 0, invalid_y1 = 0;
  bool paint_posted = false;
  bool printing = false;  // a print job is open
  bool raw_colours = false;  // colour arguments are RGB values, not 15-bit numbers
  std::optional<gui::Cursor> class_cursor;  // the main window's class cursor (SETCURSOR)

  Console console;

  // The run's own clipboard (code page 1252) while the display has none.
  std::optional<std::string> clipboard;

  // Declared last, so destroyed first: its windows go while the surfaces
  // they show and the layer they report to still exist.
  std::unique_ptr<gui::Display> owned_display;
};

// The windows subsystem of a runtime.
Ui& ui(Runtime& rt);

// Sets how windows are shown; called once before the program starts.
void configure_ui(Runtime& rt, const UiOptions& options, StdioHost* term);

}  // namespace vk
