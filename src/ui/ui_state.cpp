// Making the windows subsystem of a runtime, and the defaults it starts with.
#include "ui/ui_state.h"

namespace vk {

void UiDeleter::operator()(Ui* u) const { delete u; }

Ui& ui(Runtime& rt) {
  if (!rt.ui_state) {
    rt.ui_state.reset(new Ui);
    rt.ui_state->title.set("ZDM-VESKAR\xB2 RUNTIME 5.0b-16");
  }
  return *rt.ui_state;
}

void configure_ui(Runtime& rt, const UiOptions& options, StdioHost* term) {
  Ui& u = ui(rt);
  u.options = options;
  u.term = term;
}

}  // namespace vk
