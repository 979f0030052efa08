// The default wait of a host without window messages: the host event alone.
#include "platform/host.h"

#include <poll.h>

namespace vk {

void Host::wait_event(int fd) {
  if (fd < 0) return;
  pollfd p{fd, POLLIN, 0};
  ::poll(&p, 1, -1);
}

}  // namespace vk
