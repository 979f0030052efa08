// The environment the runtime was started with, as "NAME=value" entries
// (UTF-8) in the order the process holds them.
#pragma once
#include <string>
#include <vector>

namespace vk::process {

std::vector<std::string> environment_entries();

// The host's folder for temporary files ($TMPDIR, else /tmp).
std::string temp_folder();

}  // namespace vk::process
