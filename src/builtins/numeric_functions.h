// Arithmetic, comparison, bit and mathematical functions, random numbers and
// RANDOMIZE. Floats pass through the 6-byte real where the language says so.
#pragma once
#include "interp/state.h"

namespace vk {

void install_numeric_functions(Dispatch& d);

// The random generator: advances the seed and maps it onto 0 .. range-1.
uint16_t next_random(uint32_t& seed, uint16_t range);

}  // namespace vk
