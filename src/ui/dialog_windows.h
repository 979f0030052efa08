// Dialog windows: the two window procedures and making dialogs from templates.
#pragma once
#include <cstdint>

#include "interp/state.h"
#include "platform/gui/gui.h"

namespace vk {

int32_t dialog_window_proc(void* ctx, gui::Handle hwnd, uint16_t message, uint16_t wparam, uint32_t lparam);
int32_t template_dialog_proc(void* ctx, gui::Handle hwnd, uint16_t message, uint16_t wparam, uint32_t lparam);

}  // namespace vk
