// The clipboard as programs use it: CLEARCLIP, PUTCLIP and @GETCLIP$.
#pragma once
#include <string>

#include "interp/state.h"

namespace vk {

// The clipboard's text (code page 1252), and putting one there.
std::string clipboard_text(Runtime& rt);
void put_on_clipboard(Runtime& rt, const std::string& text);

void install_clipboard(Dispatch& d);

}  // namespace vk
