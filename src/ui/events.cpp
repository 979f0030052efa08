// Message processing: the pump, the key queue, the main-window procedure and
// the blocking of waits, with scripted input played where the program waits.
#include "ui/events.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "interp/errors.h"
#include "platform/process/process.h"
#include "platform/term/stdio_host.h"
#include "ui/console.h"
#include "ui/controls.h"
#include "ui/main_window.h"

namespace vk {
namespace {

constexpr uint16_t kEmptyMenuCommand = 32767;

bool is_input_message(uint16_t m) {
  return (m >= gui::wm::KEYDOWN && m <= gui::wm::KEYLAST) || (m >= gui::wm::MOUSEMOVE && m <= gui::wm::MOUSELAST);
}

void record_position(Runtime& rt, uint32_t lparam) {
  ui(rt).ev.mouse_x = gui::low_word(lparam);
  ui(rt).ev.mouse_y = gui::high_word(lparam);
}

void focus_main(Runtime& rt, gui::Handle hwnd) {
  ui(rt).layer.focus = hwnd;
  ui(rt).ev.focus_window = hwnd;
}

// Menu commands (no control) and control notifications of the main window;
// the dialog-style main window follows the dialog rules first.
void command(Runtime& rt, uint16_t id, uint32_t lparam) {
  EventState& ev = ui(rt).ev;
  const gui::Handle control = gui::low_word(lparam);
  if ((ui(rt).options_bits & wopt::DIALOG_STYLE) && dialog_command(rt, id, lparam)) return;
  ev.focus_window = control;
  if (control == 0) {
    ev.mouse_x = ev.mouse_y = 0;
    ev.left_button_down = ev.right_button_down = false;
    rt.in.menu_command = id == kEmptyMenuCommand ? 255 : static_cast<int16_t>(id);
  } else {
    rt.in.menu_command = static_cast<int16_t>(-static_cast<int16_t>(id));
  }
}

// The dialog manager takes its keys for a dialog window, a template dialog
// and the dialog-style main window.
bool dialog_keys(Runtime& rt, const gui::Message& m) {
  Ui& u = ui(rt);
  const gui::Handle top = u.layer.top_of(m.hwnd);
  const gui::Window* w = u.layer.find(top);
  if (!w) return false;
  const bool dialog_style_main = top == u.ev.main_window && (u.options_bits & wopt::DIALOG_STYLE);
  if (!w->dialog && !dialog_style_main) return false;
  return u.layer.dialog_message(top, m);
}

const char* wait_name(WaitFor what) {
  switch (what) {
    case WaitFor::KEY: return "a key";
    case WaitFor::VIRTUAL_KEY: return "a key press";
    case WaitFor::BUTTON: return "a mouse button or menu command";
    case WaitFor::EVENT: return "an event";
    case WaitFor::LINE: return "a typed line";
    case WaitFor::ACKNOWLEDGEMENT: return "a data exchange partner";
    case WaitFor::POPUP_MENU: return "a choice from the pop-up menu";
    case WaitFor::DIALOG: return "an answer in a dialog";
  }
  return "input";
}

[[noreturn]] void fail_run(Runtime& rt, const std::string& text) {
  Ui& u = ui(rt);
  if (u.term) u.term->flush();
  std::fprintf(stderr, "veskar: %s\n", text.c_str());
  end_program(rt, kExitScript);
}

// Plays the script's next step; the program is waiting for `what`.
void play_step(Runtime& rt, WaitFor what) {
  Ui& u = ui(rt);
  const gui::ScriptStep& step = u.options.script[u.script_pos];
  if (what == WaitFor::POPUP_MENU && step.kind != gui::ScriptStep::POPUP && step.is_input())
    script_mismatch(rt, step, "a pop-up menu waits for a choice (popup ID or popup cancel)");
  switch (step.kind) {
    case gui::ScriptStep::ANSWER:
      script_mismatch(rt, step, std::string("no message box is open; the program waits for ") + wait_name(what));
    case gui::ScriptStep::TICK:
      ++u.script_pos;
      if (rt.clock.virtual_ticks) rt.clock.advance(static_cast<uint64_t>(step.value));
      else ui_display(rt).process_events(step.value);
      return;
    case gui::ScriptStep::SNAPSHOT: {
      ++u.script_pos;
      std::string error;
      if (!write_screenshot(rt, step.path, error)) script_mismatch(rt, step, "no snapshot: " + error);
      return;
    }
    case gui::ScriptStep::POPUP:
      if (what != WaitFor::POPUP_MENU) script_mismatch(rt, step, std::string("no pop-up menu is open; the program waits for ") + wait_name(what));
      ++u.script_pos;
      if (!ui_display(rt).inject(0, step)) script_mismatch(rt, step, "the pop-up menu has no such command");
      return;
    case gui::ScriptStep::WINDOWSHOT: {
      ++u.script_pos;
      std::string error;
      if (!write_window_shot(rt, step.path, static_cast<gui::Handle>(step.value), error))
        script_mismatch(rt, step, "no window picture: " + error);
      return;
    }
    default: {
      if (step.on_control()) {
        // The control with that id in the active window (the main window
        // when no other is active).
        const gui::Handle window = u.layer.active ? u.layer.active : u.ev.main_window;
        const gui::Handle control = u.layer.child_by_id(window, static_cast<uint16_t>(step.value));
        if (!control) script_mismatch(rt, step, "the active window has no control with that id");
        ++u.script_pos;
        u.layer.sync_views();
        // The focus is the layer's to give: the same with or without an
        // active window on the display.
        if (step.kind == gui::ScriptStep::FOCUS) u.layer.set_focus(control);
        else if (!ui_display(rt).inject(control, step)) script_mismatch(rt, step, "the control cannot receive it");
        return;
      }
      if (!ui(rt).ev.main_window) script_mismatch(rt, step, "there is no main window to receive it");
      ++u.script_pos;
      u.layer.sync_views();
      // Keys go to the active window, mouse steps to the main window's client area.
      const gui::Handle target = step.kind == gui::ScriptStep::KEY && u.layer.active ? u.layer.active : u.ev.main_window;
      if (!ui_display(rt).inject(target, step)) script_mismatch(rt, step, "the window cannot receive it");
      return;
    }
  }
}

// How long one wait for the system may take: up to the next timer tick, but
// never so long that Ctrl+C at the terminal goes unnoticed.
int wait_slice(int64_t next_timer) {
  constexpr int64_t kLongest = 250;
  return static_cast<int>(next_timer < 0 ? kLongest : std::clamp<int64_t>(next_timer, 1, kLongest));
}

// A running program processes messages after every console write; on a
// real display the system's events are looked at most every 15 ms, which
// keeps input prompt and paints a fast-printing program at screen rate
// instead of after every line. Scripted runs look every time, so that they
// repeat exactly; waits always look.
bool display_due(Ui& u) {
  if (!u.display->interactive() || u.options.has_script) return true;
  const auto now = std::chrono::steady_clock::now();
  if (now - u.display_polled < std::chrono::milliseconds(15)) return false;
  u.display_polled = now;
  return true;
}

bool script_left(Runtime& rt) {
  const Ui& u = ui(rt);
  return u.options.has_script && u.script_pos < u.options.script.size();
}

}  // namespace

void default_processing(Runtime& rt, gui::Handle hwnd, uint16_t message, uint16_t wparam, uint32_t lparam,
                        bool dialog_manager) {
  Ui& u = ui(rt);
  switch (message) {
    case gui::wm::CLOSE:
      // The dialog manager's default: closing a dialog is its Cancel command.
      if (dialog_manager) u.layer.post(hwnd, gui::wm::COMMAND, 2, gui::make_long(u.layer.child_by_id(hwnd, 2), 0));
      else u.layer.destroy_window(hwnd);
      break;
    case gui::wm::SYSCOMMAND:
      if ((wparam & 0xFFF0) == gui::sc::CLOSE) u.layer.post(hwnd, gui::wm::CLOSE, 0, 0);
      break;
    case gui::wm::SYSKEYDOWN:
      if (wparam == gui::vkey::F4 && (lparam & 0x20000000u)) u.layer.post(hwnd, gui::wm::SYSCOMMAND, gui::sc::CLOSE, 0);
      break;
    default: break;
  }
}

void check_interrupt(Runtime& rt) {
  // A termination signal ends the run whether Ctrl+C is switched off or not.
  const bool terminated = process::take_termination();
  const bool interrupted = process::take_interrupt();
  if (terminated || (interrupted && ui(rt).ev.break_checking)) end_program(rt, 255);
}

void queue_key(Runtime& rt, int code) {
  EventState& ev = ui(rt).ev;
  if (code == 3 && ev.break_checking) end_program(rt, 255);
  ev.last_key = static_cast<uint8_t>(code == 0 ? 1 : code);
  ev.help_key_pressed = code == 5 && ev.waiting_for_event;
  if (ev.key_count < kKeyQueueSize) ev.key_queue[ev.key_count++] = ev.last_key;
}

void pump_messages(Runtime& rt) {
  check_interrupt(rt);
  Ui& u = ui(rt);
  if (u.display && display_due(u)) u.display->process_events(0);
  if (u.layer.has_timers()) u.layer.post_due_timers(rt.clock.ticks());
  u.layer.sync_views();
  gui::Message m;
  while (u.layer.next_message(m)) {
    if (is_input_message(m.message)) ui(rt).ev.input_seen = true;
    if (m.message == gui::wm::QUIT) end_program(rt, 255);
    const uint16_t opts = u.options_bits;
    if (dialog_keys(rt, m)) continue;
    if (((opts & wopt::SYSKEYS_AS_COMMANDS) && (m.message == gui::wm::SYSKEYDOWN || m.message == gui::wm::SYSCOMMAND)) ||
        ((opts & wopt::SYSCOMMANDS_AS_COMMANDS) && m.message == gui::wm::SYSCOMMAND)) {
      m.message = gui::wm::COMMAND;
      m.lparam = 0;
    }
    // The main window's class asks for no double clicks: the second click
    // arrives as a plain press.
    if (m.message == gui::wm::LBUTTONDBLCLK) m.message = gui::wm::LBUTTONDOWN;
    if (m.message == gui::wm::RBUTTONDBLCLK) m.message = gui::wm::RBUTTONDOWN;
    if (m.hwnd == 0 && m.message == gui::wm::TIMER) {
      // A timer set before any window existed still ticks for the program.
      if (m.wparam == 1) ui(rt).ev.timer_fired = true;
      continue;
    }
    const bool press = (m.message == gui::wm::LBUTTONDOWN || m.message == gui::wm::RBUTTONDOWN) &&
                       u.layer.find(m.hwnd) != nullptr;
    u.layer.send(m.hwnd, m.message, m.wparam, m.lparam);
    // A press is seen by the program before its release is processed, also
    // when both arrived together (a quick click): the rest waits for the
    // next round.
    if (press) break;
  }
}

int32_t main_window_proc(void* ctx, gui::Handle hwnd, uint16_t message, uint16_t wparam, uint32_t lparam) {
  Runtime& rt = *static_cast<Runtime*>(ctx);
  EventState& ev = ui(rt).ev;
  Ui& u = ui(rt);
  ev.main_window = hwnd;
  ev.last_message = message;
  switch (message) {
    case gui::wm::CREATE: console_created(rt); break;
    case gui::wm::DESTROY: main_window_destroyed(rt); break;
    case gui::wm::MOVE: break;
    case gui::wm::SIZE:
      main_window_sized(rt, gui::low_word(lparam), gui::high_word(lparam));
      console_goto(rt, u.console.cursor_column + 1, u.console.cursor_row + 1);
      queue_key(rt, 4);
      break;
    case gui::wm::SETFOCUS:
      ev.focus_window = u.layer.focus;
      u.console.focused = true;
      break;
    case gui::wm::KILLFOCUS: u.console.focused = false; break;
    case gui::wm::PAINT: main_window_paint(rt); break;
    case gui::wm::KEYDOWN:
      if (wparam == gui::vkey::CANCEL && ev.break_checking) end_program(rt, 255);
      ev.last_virtual_key = static_cast<uint8_t>(wparam);
      if (wparam == gui::vkey::F1) queue_key(rt, 5);
      break;
    case gui::wm::CHAR: queue_key(rt, wparam & 0xFF); break;
    case gui::wm::COMMAND: command(rt, wparam, lparam); break;
    case gui::wm::TIMER:
      if (wparam == 1) ev.timer_fired = true;
      break;
    case gui::wm::HSCROLL:
    case gui::wm::VSCROLL: scroll_message(rt, wparam, lparam); break;
    case gui::wm::MOUSEMOVE: record_position(rt, lparam); break;
    case gui::wm::LBUTTONDOWN:
      record_position(rt, lparam);
      ev.left_button_down = true;
      ev.right_button_down = false;
      focus_main(rt, hwnd);
      break;
    case gui::wm::LBUTTONUP:
      record_position(rt, lparam);
      ev.left_button_down = false;
      focus_main(rt, hwnd);
      break;
    case gui::wm::RBUTTONDOWN:
      record_position(rt, lparam);
      ev.right_button_down = true;
      ev.left_button_down = false;
      focus_main(rt, hwnd);
      break;
    case gui::wm::RBUTTONUP:
      record_position(rt, lparam);
      ev.right_button_down = false;
      focus_main(rt, hwnd);
      break;
    case gui::wm::PARENTNOTIFY:
      if (u.options_bits & wopt::DIALOG_STYLE) {
        dialog_parent_notify(rt, wparam, lparam);
        break;
      }
      if (wparam == gui::wm::LBUTTONDOWN) {
        ev.child_left_click = true;
        ev.child_right_click = false;
        record_position(rt, lparam);
      } else if (wparam == gui::wm::RBUTTONDOWN) {
        ev.child_right_click = true;
        ev.child_left_click = false;
        record_position(rt, lparam);
      }
      ev.focus_window = u.layer.focus;
      break;
    case gui::wm::DDE_ACK:
      ev.dde_partner = wparam;
      queue_key(rt, 255);
      break;
    default:
      default_processing(rt, hwnd, message, wparam, lparam, (u.options_bits & wopt::DIALOG_STYLE) != 0);
      break;
  }
  return 0;
}

void open_window_for_input(Runtime& rt) {
  if (ui(rt).ev.main_window) return;
  Ui& u = ui(rt);
  if (script_left(rt) ? u.options.script[u.script_pos].is_input() : ui_display(rt).interactive()) {
    ensure_console(rt);
    pump_messages(rt);
  }
}

bool messages_pending(Runtime& rt) { return ui(rt).layer.has_messages(); }

void block(Runtime& rt, WaitFor what) {
  Ui& u = ui(rt);
  if (script_left(rt)) return play_step(rt, what);
  // Whoever reads the output sees everything before the program waits.
  if (u.term) u.term->flush();
  const int64_t next = u.layer.next_timer(rt.clock.ticks());
  const bool timers_matter = what == WaitFor::EVENT && next >= 0;
  if (!ui_display(rt).interactive() || u.options.has_script) {
    // Nothing but a timer can end this wait.
    if (!timers_matter) {
      if (u.options.has_script) fail_run(rt, std::string("the events script has ended, but the program waits for ") + wait_name(what));
      fail_run(rt, std::string("the program waits for ") + wait_name(what) +
                       ", which cannot arrive without a display (give --events FILE)");
    }
    if (rt.clock.virtual_ticks) rt.clock.advance(static_cast<uint64_t>(next));
    else u.display->process_events(wait_slice(next));
    return;
  }
  if (timers_matter && rt.clock.virtual_ticks) {
    rt.clock.advance(static_cast<uint64_t>(next));
    return;
  }
  u.display->process_events(wait_slice(rt.clock.virtual_ticks ? -1 : next));
}

void idle_poll(Runtime& rt) {
  Ui& u = ui(rt);
  if (script_left(rt)) {
    if (u.options.script[u.script_pos].kind != gui::ScriptStep::ANSWER) play_step(rt, WaitFor::EVENT);
    return;
  }
  if (rt.clock.virtual_ticks) {
    const int64_t next = u.layer.next_timer(rt.clock.ticks());
    if (next > 0) rt.clock.advance(static_cast<uint64_t>(next));
  }
}

void script_mismatch(Runtime& rt, const gui::ScriptStep& step, const std::string& what) {
  fail_run(rt, "events script " + gui::describe(step) + " does not fit: " + what);
}

}  // namespace vk
