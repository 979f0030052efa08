// @SENDKEYS: texts typed as simulated keystrokes.
#pragma once
#include "interp/state.h"

namespace vk {

void install_send_keys(Dispatch& d);

}  // namespace vk
