// The resource table of a 16-bit New Executable (Windows 3.x EXE or DLL).
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "platform/resources/module.h"

namespace vk::resources {

// Reads the resources of the NE module whose header lies at `header_at` of
// `file`. Every offset is checked: damaged tables give nothing and a reason.
std::optional<Module> read_ne(std::string file, uint32_t header_at, std::string& why);

}  // namespace vk::resources
