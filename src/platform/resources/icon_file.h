// Icon files (.ICO) read as a module: each image an ICON resource numbered
// from 1, and one GROUP_ICON 1 listing them, as the system's icon extraction
// sees such a file.
#pragma once
#include <optional>
#include <string>

#include "platform/resources/module.h"

namespace vk::resources {

// Nothing, with a reason, when the directory or an image lies outside the file.
std::optional<Module> read_icon_file(std::string file, std::string& why);

}  // namespace vk::resources
