// The main window: choosing the display, creating the window with its two
// surfaces, restoring it from the off-screen copy, message boxes over it,
// screenshots, and taking it down at the end of the run.
#pragma once
#include <string>
#include <string_view>

#include "ui/ui_state.h"

namespace vk {

// The display, made on first need: Qt on a real display, Qt's off-screen
// platform for scripted headless runs, otherwise none.
gui::Display& ui_display(Runtime& rt);

// How a top-level window is shown: title, client area, frame and menu bar.
gui::WindowDesc describe_window(const gui::Window& w);

// Creates the main window, its surfaces and the console if they do not exist.
void ensure_console(Runtime& rt);

// Marks part of the main window (all of it when width < 0) for restoring
// from the off-screen copy at the next message processing.
void invalidate_main(Runtime& rt, int x = 0, int y = 0, int width = -1, int height = -1);
// Processes a pending restore at once.
void update_main(Runtime& rt);
// Shows changed pixels of the window surface.
void show_pixels(Runtime& rt, int x, int y, int width, int height);

// The paint, size and move messages of the main window.
void main_window_paint(Runtime& rt);
void main_window_sized(Runtime& rt, int client_width, int client_height);
void main_window_destroyed(Runtime& rt);

// Moves and sizes the main window to the window rectangle.
void apply_window_rect(Runtime& rt);

// A message box owned by the main window: a real one on a real display,
// a line on standard error otherwise (and as well, when `also_on_stderr`:
// the runtime's own error and warning boxes); scripted answers are taken
// from the script. Texts in code page 1252.
int ui_message_box(Runtime& rt, std::string_view text, std::string_view caption, unsigned style,
                   bool also_on_stderr = false);

// Writes the main window's off-screen copy (its client area) as PNG.
bool write_screenshot(Runtime& rt, const std::string& path, std::string& error);

// Writes a window as the user sees it, controls included (0: the active
// window) as PNG; needs a display that shows windows.
bool write_window_shot(Runtime& rt, const std::string& path, gui::Handle hwnd, std::string& error);

// End of the run: the screenshot asked for, then the window goes.
void close_ui(Runtime& rt);

}  // namespace vk
