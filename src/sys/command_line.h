// The program's command line: @PAR$.
#pragma once
#include "interp/state.h"

namespace vk {

void install_command_line(Dispatch& d);

}  // namespace vk
