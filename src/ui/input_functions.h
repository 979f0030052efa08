// The window, input and colour functions (@INKEY$, @WAITKEY$, @KEYIN,
// @MOUSEIN, @CMOUSEIN, @MENUITEM, @KEYCODE, @CLIENTWIDTH, @CLIENTHEIGHT,
// @POSTMESSAGE, @FINDWINDOW, @MESSAGEBOX, @RGB, @GETRED, @GETGREEN,
// @GETBLUE, @GETPIXEL), the MESSAGEBOX statement and the system variables
// of the event state.
#pragma once
#include "interp/state.h"

namespace vk {

void install_input_functions(Dispatch& d);
void install_event_variables(Dispatch& d);

}  // namespace vk
