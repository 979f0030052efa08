// The statement, function and system-variable tables: the one place where
// every subsystem's handlers are named.
#pragma once
#include "interp/state.h"

namespace vk {

const Dispatch& dispatch_tables();

}  // namespace vk
