// The standard dialogs that run modally in the runtime's own loop: @INPUT$,
// @LISTDIALOG$ and @EDITDIALOG, the results they leave ($LASTINPUT, $LASTSELECTION,
// %SELINDEX), and the item-list fillers ADDFILES and ADDWINDOWS.
#pragma once
#include <string>

#include "interp/state.h"
#include "interp/subsystems.h"

namespace vk {

struct StandardDialogs : Subsystem {
  std::string last_input;      // code page 1252
  std::string last_selection;
  int selected_index = -1;
  bool class_registered = false;
};

void install_standard_dialogs(Dispatch& d);

}  // namespace vk
