// The host of a program run: the console text device on the main window
// (mirrored to standard output), message boxes through the window layer,
// and message processing.
#pragma once
#include "interp/state.h"
#include "platform/term/stdio_host.h"

namespace vk {

class UiHost : public Host {
 public:
  UiHost(Runtime& rt, StdioHost& term) : rt_(rt), term_(term) {}

  int console_write(const uint8_t* bytes, int count) override;
  int console_read_line(uint8_t* buf, int capacity) override;
  int message_box(std::string_view text, std::string_view caption, unsigned style, unsigned owner) override;
  void pump_messages() override;
  void wait_event(int fd) override;
  void flush() override { term_.flush(); }

 private:
  Runtime& rt_;
  StdioHost& term_;
};

}  // namespace vk
