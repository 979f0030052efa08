// A host for fuzzing: swallows output and boxes, has no input.
#pragma once
#include "platform/host.h"

namespace vk::fuzz {

class NullHost : public Host {
 public:
  int console_write(const uint8_t*, int) override { return 0; }
  int console_read_line(uint8_t*, int) override { return -1; }
  int message_box(std::string_view, std::string_view, unsigned, unsigned) override { return mb::IDOK; }
};

}  // namespace vk::fuzz
