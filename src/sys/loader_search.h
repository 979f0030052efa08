// How the system loader finds a module or a program by its DOS name: a name
// with a folder as given, a bare name in the current folder, then in
// C:\WINDOWS and C:\WINDOWS\SYSTEM.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dos/dos_fs.h"

namespace vk {

// The loader's answers below 32 that the search gives.
inline constexpr uint16_t kLoaderFileNotFound = 2;
inline constexpr uint16_t kLoaderPathNotFound = 3;

// True when the name holds a folder or drive.
bool has_folder(std::string_view name);

// Finds the host file of `name` (with `exe_default`, a name without
// extension is also tried with ".EXE"). Returns 0 and its host path when an
// entry that is no folder exists; else 3 when a folder the name gives is
// missing, 2 otherwise.
uint16_t loader_search(dos::DosFs& fs, const std::string& name, bool exe_default, std::string& host);

}  // namespace vk
