// The system-variable evaluator (prefix + token byte, or a "$" hexadecimal
// literal) and the system variables of the interpreter core.
#pragma once
#include "interp/state.h"

namespace vk {

// Evaluates the prefixed argument held in text(); raises 100 and answers
// false when it names nothing.
bool eval_system_variable(Runtime& rt);

void install_core_system_variables(Dispatch& d);

// The Windows version word the runtime reports: Windows 3.95 on DOS 7.0, the
// combination under which 16-bit programs see long file names.
inline constexpr uint32_t kVersionWord = 0x07005F03;
// Instance handle of the runtime task.
inline constexpr int16_t kInstanceHandle = 0x1F46;

}  // namespace vk
