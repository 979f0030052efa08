// Creating and keeping the main window: display choice, window class,
// surfaces, the restore from the off-screen copy, message boxes and the
// end-of-run screenshot.
#include "ui/main_window.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "interp/errors.h"
#include "platform/dos/host_files.h"
#include "platform/gui/fonts.h"
#include "platform/gui/png_writer.h"
#include "platform/term/stdio_host.h"
#include "platform/text/cp1252.h"
#include "ui/console.h"
#include "ui/events.h"

namespace vk {
namespace {

constexpr uint16_t kEmptyMenuCommand = 32767;

// Registers the "FENSTER" class at most once per runtime, because the flag is set before the class
// is registered. The class procedure gets the runtime as its context pointer. The hollow
// background is read from the option bits at this moment, so later changes to those bits do not
// reach the class.
void register_classes(Runtime& rt) {
  Ui& u = ui(rt);
  if (u.classes_registered) return;
  u.classes_registered = true;
  gui::WindowClass c;
  c.name = "FENSTER";
  c.proc = main_window_proc;
  c.ctx = &rt;
  c.hollow_background = (u.options_bits & wopt::HOLLOW) != 0;
  u.layer.register_class(c);
}

}  // namespace

// The title is converted from code page 1252 to UTF-8, the position and size are the client
// rectangle, and popup and sizable come from the POPUP and THICKFRAME style bits.
gui::WindowDesc describe_window(const gui::Window& w) {
  gui::WindowDesc d;
  d.title = cp1252::to_utf8(w.title);
  w.client_rect(d.x, d.y, d.width, d.height);
  d.popup = (w.style & gui::ws::POPUP) != 0;
  d.sizable = (w.style & gui::ws::THICKFRAME) != 0;
  d.dialog = w.dialog;
  return d;
}

// Made on the first call; every later call returns the same display. The widget display is tried
// when a screen is in use, and also when a script or a window picture is asked for, even if the
// run is headless. If it cannot be loaded, a scripted run ends the program. Any other run is
// marked headless and gets a NullDisplay.
gui::Display& ui_display(Runtime& rt) {
  Ui& u = ui(rt);
  if (u.display) return *u.display;
  gui::DisplayOptions o;
  o.screen_width = u.options.screen_width;
  o.screen_height = u.options.screen_height;
  o.offscreen = u.options.headless || !gui::screen_available();
  // Scripted input and pictures of windows as shown need the real widgets.
  if (!o.offscreen || u.options.has_script || !u.options.window_shot.empty()) {
    std::string error;
    u.display = gui::load_qt_display(o, &u.layer, error);
    if (u.display) {
      // The loader returns a bare pointer; owned_display takes it so the display lives as long as
      // the Ui record.
      u.owned_display.reset(u.display);
    } else {
      if (u.options.has_script) {
        // Scripted input must go through the real translation of events.
        if (u.term) u.term->flush();
        std::fprintf(stderr, "veskar: scripted input needs the Qt display: %s\n", error.c_str());
        end_program(rt, kExitScript);
      }
      std::fprintf(stderr, "veskar: no display (%s); running headless\n", error.c_str());
      u.options.headless = true;
    }
  }
  if (!u.display) {
    u.owned_display = std::make_unique<gui::NullDisplay>(o);
    u.display = u.owned_display.get();
  }
  // The window layer reaches the display through this pointer, whichever display was chosen.
  u.layer.display = u.display;
  return *u.display;
}

// Returns at once while the console exists. Otherwise the screen size is read from the display,
// and the grid is derived at 8 by 15 pixels per cell: a 640 by 480 screen gives 80 columns and 32
// rows. The grid is then clamped, the class is registered, and the window is created at the
// screen's full size.
void ensure_console(Runtime& rt) {
  Ui& u = ui(rt);
  if (u.console.created) return;
  gui::Display& d = ui_display(rt);
  d.screen(u.screen_width, u.screen_height, u.color_bits);
  Console& con = u.console;
  con.max_columns = u.screen_width / 8;
  con.max_rows = u.screen_height / 15;
  clamp_console_grid(rt);
  register_classes(rt);
  uint32_t style = u.style;
  // Every window that is not a popup gets a caption.
  if (!(style & gui::ws::POPUP)) style |= gui::ws::CAPTION;
  const bool has_menu = !(u.options_bits & wopt::NO_MENU);
  // Surfaces first: the creation message draws the console's metrics with them.
  u.memory_surface.resize(u.screen_width, u.screen_height);
  u.window_dc = gui::DeviceContext{};
  u.memory_dc = gui::DeviceContext{};
  u.window_dc.target = &u.window_surface;
  u.memory_dc.target = &u.memory_surface;
  u.window_dc.stretch_mode = u.memory_dc.stretch_mode = 3;
  const gui::Handle h = u.layer.create_window("FENSTER", std::string(u.title.view()), style, 0, 0,
                                              u.screen_width, u.screen_height, 0, has_menu);
  // Stored before the menu, the timers and the SIZE message, so code they run finds the main
  // window.
  ui(rt).ev.main_window = h;
  // The menu bar "LEER": one item "©" (code page 1252) with its own id.
  if (has_menu) {
    const gui::Handle bar = u.layer.create_menu(false);
    u.layer.append_menu(bar, 0, kEmptyMenuCommand, "\xA9");
    u.layer.find(h)->menu = bar;
  }
  u.window_dc.handle = u.layer.new_handle();
  u.memory_dc.handle = u.layer.new_handle();
  // A timer set before the window existed now ticks for it.
  u.layer.retarget_timers(0, h);
  gui::Window* w = u.layer.find(h);
  int cx, cy, cw, ch;
  w->client_rect(cx, cy, cw, ch);
  // Clamped to the screen, by the same rule main_window_sized applies later.
  u.window_surface.resize(std::min(cw, u.screen_width), std::min(ch, u.screen_height));
  u.layer.show_top_level(h, describe_window(*w), &u.window_surface);
  if (u.class_cursor) d.set_cursor(h, *u.class_cursor);
  // Client width and height are packed into the long parameter, each cut to 16 bits. The message
  // is sent, not posted, so the size handler runs before the window is moved to the stored
  // rectangle.
  u.layer.send(h, gui::wm::SIZE, 0, gui::make_long(static_cast<uint16_t>(cw), static_cast<uint16_t>(ch)));
  // Moves the window from its screen-sized creation rectangle to the program's own rectangle.
  apply_window_rect(rt);
  u.layer.show_window(h, gui::sw::NORMAL);
  u.layer.focus = h;
  // Focus is set in the layer at once; the SETFOCUS handler runs at the next message processing.
  u.layer.post(h, gui::wm::SETFOCUS, 0, 0);
}

// Does nothing while there is no main window.
void apply_window_rect(Runtime& rt) {
  Ui& u = ui(rt);
  gui::Window* w = u.layer.find(ui(rt).ev.main_window);
  if (!w) return;
  u.layer.move_window(w->hwnd, u.rect_x, u.rect_y, u.rect_width, u.rect_height);
}

void main_window_sized(Runtime& rt, int client_width, int client_height) {
  Ui& u = ui(rt);
  if (gui::Window* w = u.layer.find(ui(rt).ev.main_window)) {
    // A size the user gave the window: the record follows it.
    int cx, cy, cw, ch;
    w->client_rect(cx, cy, cw, ch);
    // The recorded frame changes by the same amount as the client area: a client area grown from
    // 600 to 640 pixels adds 40 to the width.
    w->width += client_width - cw;
    w->height += client_height - ch;
  }
  // The window's pixels exist only where it can be on the screen: a window
  // larger than the screen has a surface of the screen's size.
  client_width = std::clamp(client_width, 0, u.screen_width);
  client_height = std::clamp(client_height, 0, u.screen_height);
  // With an unchanged size nothing is resized and nothing is repainted.
  if (client_width == u.window_surface.width && client_height == u.window_surface.height) return;
  // The window surface takes the new size; what it showed is restored from
  // the off-screen copy at the next paint.
  u.window_surface.resize(client_width, client_height);
  // The display is handed the surface again after the resize.
  u.display->set_surface(ui(rt).ev.main_window, &u.window_surface);
  invalidate_main(rt);
}

// Grows the pending rectangle to cover the new one. An empty pending rectangle is replaced;
// otherwise the union is kept. For example, pending 0,0–10,10 plus x 20, y 5 at 5 by 5 gives
// 0,0–25,10. A width below 0 means the whole surface; a size still zero after that changes
// nothing. paint_posted keeps one PAINT queued until main_window_paint runs.
void invalidate_main(Runtime& rt, int x, int y, int width, int height) {
  Ui& u = ui(rt);
  if (!ui(rt).ev.main_window) return;
  if (width < 0) {
    x = y = 0;
    width = u.window_surface.width;
    height = u.window_surface.height;
  }
  if (width <= 0 || height <= 0) return;
  if (u.invalid_x1 <= u.invalid_x0 || u.invalid_y1 <= u.invalid_y0) {
    u.invalid_x0 = x;
    u.invalid_y0 = y;
    u.invalid_x1 = x + width;
    u.invalid_y1 = y + height;
  } else {
    u.invalid_x0 = std::min(u.invalid_x0, x);
    u.invalid_y0 = std::min(u.invalid_y0, y);
    u.invalid_x1 = std::max(u.invalid_x1, x + width);
    u.invalid_y1 = std::max(u.invalid_y1, y + height);
  }
  if (!u.paint_posted) {
    u.paint_posted = true;
    u.layer.post(ui(rt).ev.main_window, gui::wm::PAINT, 0, 0);
  }
}

// PAINT is sent directly, only when a rectangle is pending. A PAINT posted earlier still arrives
// later, finds the rectangle empty and returns.
void update_main(Runtime& rt) {
  Ui& u = ui(rt);
  if (ui(rt).ev.main_window && u.invalid_x1 > u.invalid_x0 && u.invalid_y1 > u.invalid_y0) {
    u.layer.send(ui(rt).ev.main_window, gui::wm::PAINT, 0, 0);
  }
}

void main_window_paint(Runtime& rt) {
  Ui& u = ui(rt);
  // Both the flag and the rectangle are cleared before the work is done, so an invalidation made
  // during the paint posts a new PAINT and starts a new rectangle.
  u.paint_posted = false;
  const int x = u.invalid_x0, y = u.invalid_y0, w = u.invalid_x1 - u.invalid_x0, h = u.invalid_y1 - u.invalid_y0;
  u.invalid_x0 = u.invalid_y0 = u.invalid_x1 = u.invalid_y1 = 0;
  if (w <= 0 || h <= 0) return;
  // With repaint_mode above 0, the pixels are restored from the off-screen copy. Otherwise only
  // repaint_requested is set, for the program to handle.
  if (u.repaint_mode > 0) {
    u.window_surface.copy_from(u.memory_surface, x, y, x, y, w, h);
    show_pixels(rt, x, y, w, h);
  } else {
    ui(rt).ev.repaint_requested = true;
  }
}

void show_pixels(Runtime& rt, int x, int y, int width, int height) {
  Ui& u = ui(rt);
  if (ui(rt).ev.main_window) u.display->update(ui(rt).ev.main_window, x, y, width, height);
}

// Resets the console record so a later ensure_console creates everything again, then posts QUIT
// with handle 0.
void main_window_destroyed(Runtime& rt) {
  Ui& u = ui(rt);
  Console& con = u.console;
  con.created = false;
  con.buffer.clear();
  con.cursor_column = con.cursor_row = 0;
  ui(rt).ev.main_window = 0;
  u.paint_posted = false;
  u.layer.post(0, gui::wm::QUIT, 0, 0);
}

// The steps run in this order: the terminal is flushed, a scripted answer is taken if one remains,
// the display is obtained, a line goes to standard error when needed, and a real box is shown on
// an interactive display. A script step of another kind is reported through script_mismatch.
int ui_message_box(Runtime& rt, std::string_view text, std::string_view caption, unsigned style,
                   bool also_on_stderr) {
  Ui& u = ui(rt);
  if (u.term) u.term->flush();
  int answer = 0;
  // A step is consumed only while steps remain; with none left, answer stays 0 and the default
  // below applies.
  if (u.options.has_script && u.script_pos < u.options.script.size()) {
    const gui::ScriptStep& step = u.options.script[u.script_pos];
    if (step.kind != gui::ScriptStep::ANSWER) {
      script_mismatch(rt, step, "a message box (\"" + cp1252::to_utf8(caption) + "\") waits for an answer");
    }
    answer = step.value;
    ++u.script_pos;
  }
  gui::Display& d = ui_display(rt);
  // A scripted run never waits for a person: with no step left the box
  // takes its default button, on a display as headless.
  if (u.options.has_script && answer == 0) answer = StdioHost::default_answer(style);
  if (!d.interactive() || also_on_stderr) {
    if (u.term) {
      u.term->report_box(text, caption, style);
    } else {
      const std::string line = StdioHost::box_line(text, caption, style) + "\n";
      std::fputs(line.c_str(), stderr);
      std::fflush(stderr);
    }
  }
  if (d.interactive()) {
    // The box is a wait in the runtime's own loop: the program's windows
    // go on recording what happens (timer ticks, repaints) until it closes.
    u.layer.box_answer = 0;
    // If the box cannot be opened, the scripted or default answer is returned below.
    if (d.open_box(cp1252::to_utf8(text), cp1252::to_utf8(caption), style, answer)) {
      while (u.layer.box_answer == 0) {
        d.process_events(250);
        pump_messages(rt);
      }
      return u.layer.box_answer;
    }
  }
  return answer ? answer : StdioHost::default_answer(style);  // headless: the default button
}

// The shot is copied from the off-screen copy, cropped to the smaller of it and the window
// surface. A window surface of 640 by 400 over a 640 by 480 copy gives a 640 by 400 shot.
bool write_screenshot(Runtime& rt, const std::string& path, std::string& error) {
  Ui& u = ui(rt);
  if (!ui(rt).ev.main_window) {
    error = "there is no main window";
    return false;
  }
  const gui::Surface& m = u.memory_surface;
  const int w = std::min(u.window_surface.width, m.width), h = std::min(u.window_surface.height, m.height);
  gui::Surface shot(w, h);
  shot.copy_from(m, 0, 0, 0, 0, w, h);
  return gui::write_png(shot, path, error);
}

bool write_window_shot(Runtime& rt, const std::string& path, gui::Handle hwnd, std::string& error) {
  Ui& u = ui(rt);
  // Handle 0 means the active window, or the main window when none is active.
  if (hwnd == 0) hwnd = u.layer.active ? u.layer.active : u.ev.main_window;
  if (!u.layer.find(hwnd)) {
    error = "there is no such window";
    return false;
  }
  // The window views are synchronised before the picture is read, so the picture shows the current
  // state.
  u.layer.sync_views();
  std::vector<uint32_t> pixels;
  int width = 0, height = 0;
  if (!u.display->window_picture(hwnd, pixels, width, height) || width <= 0 || height <= 0) {
    error = "the display shows no picture of the window";
    return false;
  }
  gui::Surface shot(width, height);
  for (int y = 0; y < height; ++y)
    std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>(y) * width, width, shot.row(y));
  return gui::write_png(shot, path, error);
}

void close_ui(Runtime& rt) {
  Ui& u = ui(rt);
  // Each output is cleared after the attempt, so a second call writes nothing again. The order is
  // window picture, then screenshot, then console dump. Failures are only reported on standard
  // error.
  if (!u.options.window_shot.empty()) {
    std::string error;
    if (!write_window_shot(rt, u.options.window_shot, 0, error))
      std::fprintf(stderr, "veskar: no window picture written to %s: %s\n", u.options.window_shot.c_str(), error.c_str());
    u.options.window_shot.clear();
  }
  if (!u.options.screenshot.empty()) {
    std::string error;
    if (!write_screenshot(rt, u.options.screenshot, error)) {
      std::fprintf(stderr, "veskar: no screenshot written to %s: %s\n", u.options.screenshot.c_str(), error.c_str());
    }
    u.options.screenshot.clear();
  }
  if (!u.options.console_dump.empty()) {
    // The console text is converted from code page 1252 to UTF-8 before writing.
    const std::string text = cp1252::to_utf8(console_dump(rt));
    if (!dos::write_host_file(u.options.console_dump, text))
      std::fprintf(stderr, "veskar: no console dump written to %s\n", u.options.console_dump.c_str());
    u.options.console_dump.clear();
  }
}

}  // namespace vk
