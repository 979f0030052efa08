// Control flow: IF/IFNOT/ELSEIF/ELSE, WHILE/WHILENOT/ENDWHILE, GOTO, GOSUB,
// PROC/ENDPROC/RETURN and the call of a user procedure by line number.
#pragma once
#include "interp/state.h"

namespace vk {

// The line is a call of a user procedure: push a frame, fill parameter slots
// 1..8 from the arguments and continue after the line the call names.
void procedure_call(Runtime& rt);

void install_control_flow(Dispatch& d);

}  // namespace vk
