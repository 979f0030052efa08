// The message interpreter of the control classes (used by the window layer).
#pragma once
#include <cstdint>

#include "platform/gui/window_layer.h"

namespace vk::gui {

// WM_SETTEXT, WM_GETTEXT, WM_GETTEXTLENGTH, WM_SETFONT, WM_GETFONT for any
// window; `handled` false for other messages.
int32_t common_message(WindowLayer& layer, Window& w, uint16_t msg, uint16_t wparam, uint32_t lparam,
                       MessageText* text, bool& handled);
// Every message sent to a window of a control class.
int32_t control_message(WindowLayer& layer, Window& w, uint16_t msg, uint16_t wparam, uint32_t lparam,
                        MessageText* text);

}  // namespace vk::gui
