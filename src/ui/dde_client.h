// The data exchange client (DDEINITIATE, DDEEXECUTE, DDETERMINATE) and the
// in-process servers it can talk to: Linux has no DDE servers of its own.
#pragma once
#include <string>

#include "interp/state.h"

namespace vk {

// Registers an in-process server for an application and topic that answers
// every exchange and reports the commands it receives on standard error.
void add_dde_server(Runtime& rt, const std::string& application, const std::string& topic);

void install_dde_client(Dispatch& d);

}  // namespace vk
