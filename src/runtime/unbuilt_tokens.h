// Tokens whose behaviour this runtime does not have yet: each ends the run
// with a fatal error naming it, never runs as something else.
#pragma once
#include "interp/state.h"

namespace vk {

// Fills every empty entry of the three tables that belongs to a token of the
// language (statements other than the loop's own WHEN and UNLESS, functions,
// system variables) with a handler that ends the run naming the token.
void install_unbuilt_tokens(Dispatch& d);

}  // namespace vk
