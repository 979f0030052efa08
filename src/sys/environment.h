// The DOS environment programs see: @GETENV$.
#pragma once
#include <string>
#include <vector>

#include "interp/state.h"

namespace vk {

// The entries "NAME=value" (code page 1252) in the order they are searched.
std::vector<std::string> dos_environment(Runtime& rt);

void install_environment(Dispatch& d);

}  // namespace vk
