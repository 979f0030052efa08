// Making the windows subsystem of a runtime, and the defaults it starts with.
#include "ui/ui_state.h"

namespace vk {

Ui::Ui() { title.set("ZDM-VESKAR\xB2 RUNTIME 5.0b-16"); }

Ui& ui(Runtime& rt) { return rt.subsystems.get<Ui>(); }

void configure_ui(Runtime& rt, const UiOptions& options, StdioHost* term) {
  Ui& u = ui(rt);
  u.options = options;
  u.term = term;
}

}  // namespace vk
