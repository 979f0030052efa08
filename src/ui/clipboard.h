// The clipboard as programs use it: CLEARCLIP, PUTCLIP and @GETCLIP$.
#pragma once
#include "interp/state.h"

namespace vk {

void install_clipboard(Dispatch& d);

}  // namespace vk
