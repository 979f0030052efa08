// The one read-only rule of the DOS layer: a regular file without the owner's
// write permission is read-only, whoever runs the program (root included).
// Shared by the DOS file system and the host-path files of the engines.
#pragma once
#include <sys/stat.h>

namespace vk::dos {

inline bool read_only_entry(const struct stat& st) { return S_ISREG(st.st_mode) && (st.st_mode & S_IWUSR) == 0; }

}  // namespace vk::dos
