// The statements that act on the main window itself: its rectangle, title,
// options, show state and repainting, the beep, the colour mode, TBOX, and
// EXITWINDOWS.
#pragma once
#include "interp/state.h"

namespace vk {

void install_window_statements(Dispatch& d);

}  // namespace vk
