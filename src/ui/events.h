// Message processing and the event state: the routine that runs pending
// window messages, the key queue, the main-window procedure, and the waits
// (which also play scripted input when the program blocks).
#pragma once
#include <string>

#include "platform/gui/event_script.h"
#include "platform/gui/gui.h"
#include "ui/ui_state.h"

namespace vk {

// Exit code of a run whose input script does not match what the program
// waits for, or runs out (or, headless, input that can never arrive).
inline constexpr int kExitScript = 4;

// Processes all pending window messages (and due timers).
void pump_messages(Runtime& rt);

// Records a key or event code for the program.
void queue_key(Runtime& rt, int code);

int32_t main_window_proc(void* ctx, gui::Handle hwnd, uint16_t message, uint16_t wparam, uint32_t lparam);

// What a wait waits for (for scripts and diagnostics).
// What the system does with messages a window procedure leaves alone:
// closing (a window served by the dialog manager gets its Cancel command
// instead of being destroyed), the close box and Alt+F4.
void default_processing(Runtime& rt, gui::Handle hwnd, uint16_t message, uint16_t wparam, uint32_t lparam,
                        bool dialog_manager);

enum class WaitFor { KEY, VIRTUAL_KEY, BUTTON, EVENT, LINE, ACKNOWLEDGEMENT, POPUP_MENU, DIALOG };

// Blocks until something may have changed: the next scripted step, the next
// timer tick, or the user's next action.
void block(Runtime& rt, WaitFor what);

// Keys and clicks need a window to arrive in: before a wait for them the
// main window is opened when a user or the script is about to give them
// (its own creation messages are processed before the wait begins).
void open_window_for_input(Runtime& rt);

// Whether messages are still waiting to be processed.
bool messages_pending(Runtime& rt);

// Processes messages until done() holds.
template <class Done>
void wait_until(Runtime& rt, WaitFor what, Done done) {
  for (;;) {
    pump_messages(rt);
    if (done()) return;
    if (!messages_pending(rt)) block(rt, what);
  }
}

// A poll for input that found none: lets the next scripted input step play
// (or, on the virtual clock, the next timer tick come).
void idle_poll(Runtime& rt);

// Ends the run: the script's next step does not fit what the program does.
[[noreturn]] void script_mismatch(Runtime& rt, const gui::ScriptStep& step, const std::string& what);

// Ctrl+C at the terminal (unless switched off) and SIGTERM, SIGHUP or
// SIGQUIT: end the run at the next message processing.
void check_interrupt(Runtime& rt);

}  // namespace vk
