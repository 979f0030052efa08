// The standard dialogs that run modally in the runtime's own loop: @INPUT$,
// @LISTDIALOG$ and @EDITDIALOG, the results they leave ($LASTINPUT, $LASTSELECTION,
// %SELINDEX), and the item-list fillers ADDFILES and ADDWINDOWS.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "interp/state.h"
#include "interp/subsystems.h"
#include "platform/gui/gui.h"

namespace vk {

// The dialog running now: its window, how it ended (-1 while open), and
// what its procedure does with commands.
struct Modal {
  gui::Handle hwnd = 0;
  int ended = -1;
  std::function<void(uint16_t id, uint16_t code)> command;
};

struct StandardDialogs : Subsystem {
  Modal* running = nullptr;    // the innermost open dialog
  std::string last_input;      // code page 1252
  std::string last_selection;
  int selected_index = -1;
  bool class_registered = false;
};

void install_standard_dialogs(Dispatch& d);

}  // namespace vk
