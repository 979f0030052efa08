// The data exchange client (DDEINITIATE, DDEEXECUTE, DDETERMINATE) and the
// in-process servers it can talk to: Linux has no DDE servers of its own.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "interp/state.h"
#include "interp/subsystems.h"
#include "platform/gui/gui.h"

namespace vk {

// Atoms, the in-process servers and the shared memory handed over with an execute.
struct Dde : Subsystem {
  std::vector<std::string> atoms;                          // atom n is atoms[n - 0xC000]
  std::vector<std::pair<std::string, std::string>> servers;  // application, topic
  std::vector<gui::Handle> server_windows;
  std::map<uint16_t, std::string> blocks;
};

Dde& dde(Runtime& rt);

// Registers an in-process server for an application and topic that answers
// every exchange and reports the commands it receives on standard error.
void add_dde_server(Runtime& rt, const std::string& application, const std::string& topic);

void install_dde_client(Dispatch& d);

}  // namespace vk
