// Dialog windows: the two window procedures and making dialogs from templates.
#pragma once
#include <cstdint>

#include "interp/state.h"
#include "platform/gui/gui.h"
#include "platform/resources/dialog_template.h"

namespace vk {

int32_t dialog_window_proc(void* ctx, gui::Handle hwnd, uint16_t message, uint16_t wparam, uint32_t lparam);
// Makes a modeless dialog from a template, owned by `owner`, at its place
// relative to the owner's client area, of the class given (registered by
// the caller; nullptr: the template dialogs' own), shown normally; the first
// tab stop gets the focus.
gui::Handle dialog_from_template(Runtime& rt, const resources::DialogTemplate& t, gui::Handle owner,
                                 const char* class_name = nullptr);

int32_t template_dialog_proc(void* ctx, gui::Handle hwnd, uint16_t message, uint16_t wparam, uint32_t lparam);

}  // namespace vk
