// Controls and dialog windows that programs create: the record of the
// control ids and the control font, the creation functions, the window,
// list, drop-down and edit functions, and the dialog windows with their
// procedures.
#pragma once
#include <cstdint>

#include "interp/state.h"
#include "interp/subsystems.h"
#include "platform/gui/gui.h"

namespace vk {

struct Controls : Subsystem {
  uint16_t next_control_id = 1000;  // never reset during a run
  bool control_font = false;        // CONTROLFONT: new controls get the current font
  bool classes_registered = false;  // "DIALOG" and the template dialogs' class
};

Controls& controls(Runtime& rt);

// Sends the set-font message with the current font when CONTROLFONT is on.
void apply_control_font(Runtime& rt, gui::Handle hwnd);

// The handle argument of a function: its low 16 bits.
gui::Handle scan_handle(Runtime& rt, uint8_t separator);

// Rules of the dialog procedures for a command message: a click on a
// control (code 0) gives it the focus and queues 255, the OK command (no
// control, id 1) queues 13 and moves the focus on, the Cancel command (id
// 2) removes the focus and queues 2, notification code 1 queues 1. False
// when the command is none of these and comes from no control (a menu
// command); other notifications are used up without effect.
bool dialog_command(Runtime& rt, uint16_t id, uint32_t lparam);
// A scroll message: the focus is recorded, 255 queued, and a scroll-bar
// control's thumb follows the request.
void scroll_message(Runtime& rt, uint16_t request, uint32_t lparam);
// A mouse press in a child window, as the dialog procedures see it.
void dialog_parent_notify(Runtime& rt, uint16_t wparam, uint32_t lparam);

void install_control_functions(Dispatch& d);  // controls.cpp
void install_window_functions(Dispatch& d);   // window_functions.cpp
void install_list_functions(Dispatch& d);     // list_functions.cpp
void install_dialog_windows(Dispatch& d);     // dialog_windows.cpp

}  // namespace vk
