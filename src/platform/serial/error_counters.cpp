// Line-error counters through TIOCGICOUNT (the UART drivers offer it; other
// drivers answer with an error, which reads as "no errors known").
#include "platform/serial/error_counters.h"

#include <linux/serial.h>
#include <sys/ioctl.h>

namespace vk::serial {

bool read_error_counts(int fd, ErrorCounts& c) {
  c = ErrorCounts{};
  serial_icounter_struct k{};
  if (::ioctl(fd, TIOCGICOUNT, &k) != 0) return false;
  c.overrun = static_cast<uint32_t>(k.overrun);
  c.buffer_overrun = static_cast<uint32_t>(k.buf_overrun);
  c.frame = static_cast<uint32_t>(k.frame);
  c.parity = static_cast<uint32_t>(k.parity);
  c.brk = static_cast<uint32_t>(k.brk);
  return true;
}

}  // namespace vk::serial
