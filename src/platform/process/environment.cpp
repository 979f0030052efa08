// The process environment over the POSIX `environ` block.
#include "platform/process/environment.h"

#include <unistd.h>

#include <cstdlib>

namespace vk::process {

std::vector<std::string> environment_entries() {
  std::vector<std::string> out;
  for (char** e = environ; e && *e; ++e) out.emplace_back(*e);
  return out;
}

std::string temp_folder() {
  const char* t = std::getenv("TMPDIR");
  return t && *t == '/' ? std::string(t) : std::string("/tmp");
}

}  // namespace vk::process
