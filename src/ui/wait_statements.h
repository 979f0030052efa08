// The timer, the wait statements, SETCOMMAND and @SENDKEY.
#pragma once
#include "interp/state.h"
#include "platform/gui/gui.h"

namespace vk {

// Simulates a key press for `window` (0: the window with the focus); false
// when the key could not be posted.
bool send_key(Runtime& rt, gui::Handle window, int virtual_key);

void install_wait_statements(Dispatch& d);

}  // namespace vk
