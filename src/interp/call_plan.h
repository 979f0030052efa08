// Plans of built-in calls with two plain operands, such as "@ADD(I&,1)" or
// "@LT(I&,10000000)": on its first run the call is cut once, its operands
// classified, numbers converted and variables bound to their records; later
// runs load the operands straight from there and hand them to the function's
// own computation. A call the plan does not cover (nested calls, literals,
// text variables, names not declared) takes the scanner's path.
#pragma once
#include "interp/state.h"

namespace vk {

// Runs the built-in call at the front of rt.in.args ("@", token, operands)
// through its plan with the function's two-operand computation `op`. The
// registers, the argument text and every error are what scanning the two
// operands and running the function leave. Answers false, having changed
// nothing, when the call has no plan.
bool run_call_plan(Runtime& rt, OperandHandler op);

}  // namespace vk
