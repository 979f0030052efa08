// Byte-range locks over POSIX record locks (fcntl F_SETLKW). Locks belong to
// the process: they are not held against the process's own other handles.
#include "platform/dos/file_locks.h"

#include <fcntl.h>

#include <cerrno>

namespace vk::dos {
namespace {

uint16_t set_lock(int fd, short type, uint64_t offset, uint64_t length) {
  if (fd < 0) return kInvalidHandle;
  struct flock fl{};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = static_cast<off_t>(offset);
  fl.l_len = static_cast<off_t>(length);
  // A signal while waiting (a termination request) is looked at once the
  // lock is held and the operation done; the wait goes on.
  while (::fcntl(fd, F_SETLKW, &fl) != 0) {
    if (errno != EINTR) return error_from_errno(errno);
  }
  return 0;
}

}  // namespace

uint16_t lock_range(File& f, uint64_t offset, uint64_t length) { return set_lock(f.fd_, F_WRLCK, offset, length); }

uint16_t unlock_range(File& f, uint64_t offset, uint64_t length) { return set_lock(f.fd_, F_UNLCK, offset, length); }

}  // namespace vk::dos
