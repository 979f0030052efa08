// The line-error counters a serial driver keeps (overruns, framing and
// parity errors, breaks), where the driver offers them.
#pragma once
#include <cstdint>

namespace vk::serial {

struct ErrorCounts {
  uint32_t overrun = 0;         // characters lost in the UART
  uint32_t buffer_overrun = 0;  // characters lost because the driver's buffer was full
  uint32_t frame = 0, parity = 0, brk = 0;
};

// The counters since the device was set up; false (and all zero) when the
// driver keeps none, as pseudo-terminals and most USB adapters.
bool read_error_counts(int fd, ErrorCounts& c);

}  // namespace vk::serial
