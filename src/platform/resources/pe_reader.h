// The resource directory of a 32-bit Portable Executable (Win32 EXE or DLL),
// read for the icons programs take from such files.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "platform/resources/module.h"

namespace vk::resources {

// Reads the resources of the PE module whose "PE" signature lies at
// `header_at` of `file`: the first language of each type and name. Every
// offset is checked: damaged directories give nothing and a reason; a module
// without resources gives an empty list.
std::optional<Module> read_pe(std::string file, uint32_t header_at, std::string& why);

}  // namespace vk::resources
