// Menus of the main window and pop-up menus: the record of the menu the
// item statements fill, and BARITEM … REMOVEMENUITEM, LOADMENU, SHOWPOPUP.
#pragma once
#include "interp/state.h"
#include "interp/subsystems.h"
#include "platform/gui/gui.h"

namespace vk {

struct Menus : Subsystem {
  gui::Handle current = 0;  // the drop-down, submenu or pop-up menu items go to
  gui::Handle parent = 0;   // the menu a submenu was opened in
  bool submenu_open = false;
};

Menus& menus(Runtime& rt);

void install_menus(Dispatch& d);

}  // namespace vk
