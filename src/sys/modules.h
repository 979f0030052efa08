// Modules and their resources: @LOADMODULE, @LOADSTR$, @MODULEUSAGE and
// @ICONCOUNT, and the handles the runtime answers for its own module, the
// program's instance and the library a program loaded.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "interp/state.h"
#include "platform/resources/module.h"

namespace vk {

// The runtime's own module handle (its instance handle is kInstanceHandle).
inline constexpr uint16_t kRuntimeModuleHandle = 0x1F3E;

struct Modules : Subsystem {
  // The library of the last @LOADMODULE; freed by the next one and at the end.
  uint16_t loaded_handle = 0;
  std::unique_ptr<resources::Module> loaded;
  // Handles of loaded libraries: 0x200E, 0x201E, ... (never a started
  // program's instance, which ends in 0), not reused soon.
  uint16_t next_handle = 0x200E;
  // The runtime's own resources.
  resources::Module own;
};

Modules& modules(Runtime& rt);

// The module a handle stands for: the loaded library, or the runtime's own
// resources for its module or instance handle; nullptr otherwise.
const resources::Module* module_of(Runtime& rt, uint16_t handle);

// The module (New Executable or icon file) in the file of a DOS name, a name
// without folder searched as the loader does; nothing when it cannot be
// read. A 32-bit file ends the run naming `what` as not built yet.
std::optional<resources::Module> read_module_file(Runtime& rt, const std::string& name, std::string_view what);

void install_modules(Dispatch& d);

}  // namespace vk
