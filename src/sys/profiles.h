// Profile (INI) files named by programs: WRITEINI and @READINI$, and the
// runtime's own settings in WIN.INI for the other services.
#pragma once
#include <string>
#include <string_view>

#include "interp/state.h"

namespace vk {

// The host path of a profile file named by a program: a name without a
// folder lies in C:\WINDOWS, as on Windows. False when the name cannot be
// resolved.
bool profile_host_path(Runtime& rt, std::string_view name, std::string& host);

// The value of a key of the runtime's WIN.INI (C:\WINDOWS\WIN.INI), or "".
std::string win_ini_value(Runtime& rt, std::string_view section, std::string_view key);

void install_profiles(Dispatch& d);

}  // namespace vk
