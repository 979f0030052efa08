// Location of the per-user Windows prefix and of WIN.INI inside it.
#include "platform/dos/windows_dir.h"

#include <cstdlib>

namespace vk::dos {

std::string prefix_folder() {
  if (const char* p = std::getenv("VESKAR_PREFIX"); p && *p) return p;
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/veskar/drive_c";
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : ".") + "/.local/share/veskar/drive_c";
}

std::string win_ini_path() { return prefix_folder() + "/WINDOWS/WIN.INI"; }

}  // namespace vk::dos
