// The "@" function dispatcher: built-in functions by token, parameter access
// (@$ @% @& @!), user-defined functions declared by DEF lines, and the
// PARAMETERS statement that binds parameter slots to new variables.
#pragma once
#include "interp/state.h"

namespace vk {

void call_function(Runtime& rt, uint8_t token);
void stmt_parameters(Runtime& rt);

}  // namespace vk
