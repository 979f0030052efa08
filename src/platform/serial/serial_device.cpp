// Serial devices over POSIX descriptors and termios: opening in raw,
// non-blocking mode, reads and writes that never wait, and a bounded drain
// before the descriptor is closed.
#include "platform/serial/serial_device.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

namespace vk::serial {

OpenResult open_device(const std::string& path, int& fd) {
  fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT || errno == ENOTDIR || errno == ENXIO || errno == ENODEV ? OpenResult::missing
                                                                                              : OpenResult::failed;
  termios t{};
  if (!::isatty(fd) || ::tcgetattr(fd, &t) != 0) {
    ::close(fd);
    fd = -1;
    return OpenResult::not_a_tty;
  }
  ::cfmakeraw(&t);
  t.c_cflag |= CLOCAL | CREAD;
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  if (::tcsetattr(fd, TCSANOW, &t) != 0) {
    ::close(fd);
    fd = -1;
    return OpenResult::failed;
  }
  return OpenResult::ok;
}

void close_device(int fd, const unsigned char* pending, size_t size) {
  if (fd < 0) return;
  int idle = 0;
  while (size > 0 && idle < 20) {
    const long sent = write_some(fd, pending, size);
    if (sent < 0) break;
    if (sent == 0) {
      ++idle;
      ::poll(nullptr, 0, 50);
      continue;
    }
    idle = 0;
    pending += sent;
    size -= static_cast<size_t>(sent);
  }
  // tcdrain would wait without limit on a line held by flow control: poll
  // the output queue instead and give up after a second without progress.
  int last = -1, still = 0;
  for (;;) {
    int queued = 0;
    if (::ioctl(fd, TIOCOUTQ, &queued) != 0 || queued <= 0) break;
    if (queued == last) {
      if (++still >= 20) break;
    } else {
      still = 0;
      last = queued;
    }
    ::poll(nullptr, 0, 50);
  }
  ::close(fd);
}

long read_some(int fd, unsigned char* buffer, size_t size) {
  if (size == 0) return 0;
  for (;;) {
    const ssize_t n = ::read(fd, buffer, size);
    if (n >= 0) return static_cast<long>(n);
    if (errno == EINTR) continue;
    return errno == EAGAIN || errno == EWOULDBLOCK ? 0 : -1;
  }
}

long write_some(int fd, const unsigned char* data, size_t size) {
  if (size == 0) return 0;
  for (;;) {
    const ssize_t n = ::write(fd, data, size);
    if (n >= 0) return static_cast<long>(n);
    if (errno == EINTR) continue;
    return errno == EAGAIN || errno == EWOULDBLOCK ? 0 : -1;
  }
}

}  // namespace vk::serial
