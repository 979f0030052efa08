// Making the model of a control class.
#include "platform/gui/controls.h"

#include <strings.h>

namespace vk::gui {

// Compares the name against each entry with strcasecmp, so "button" and "Button" both give BUTTON;
// on no match `kind` is left as it was.
bool control_kind_of(const std::string& class_name, ControlKind& kind) {
  static const std::pair<const char*, ControlKind> kClasses[] = {
      {"BUTTON", ControlKind::BUTTON},   {"STATIC", ControlKind::STATIC},
      {"EDIT", ControlKind::EDIT},       {"LISTBOX", ControlKind::LISTBOX},
      {"COMBOBOX", ControlKind::COMBOBOX}, {"SCROLLBAR", ControlKind::SCROLLBAR}};
  for (const auto& [name, k] : kClasses) {
    if (strcasecmp(class_name.c_str(), name) == 0) {
      kind = k;
      return true;
    }
  }
  return false;
}

std::unique_ptr<ControlModel> make_control_model(ControlKind kind, uint32_t style) {
  auto m = std::make_unique<ControlModel>();
  m->kind = kind;
  // Style bits are read only for edit fields; all other fields keep ControlModel's defaults,
  // including dirty = changed::ALL, so the first view update sends every part.
  if (kind == ControlKind::EDIT) {
    if (style & es::PASSWORD) m->password_char = '*';
    m->read_only = (style & es::READONLY) != 0;
  }
  if (kind == ControlKind::SCROLLBAR) m->scroll_max = 0;  // until the program sets a range
  return m;
}

}  // namespace vk::gui
