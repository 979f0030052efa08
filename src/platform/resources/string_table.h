// String resources: 16-bit modules keep them in blocks of 16, block number
// id / 16 + 1, each string a length byte and its characters (code page 1252).
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "platform/resources/module.h"

namespace vk::resources {

// The string with the id, nothing when its block is missing or the string is
// empty (Windows does not tell an empty string from a missing one).
std::optional<std::string> load_string(const Module& m, uint16_t id);

}  // namespace vk::resources
