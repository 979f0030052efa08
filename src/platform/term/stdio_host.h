// The headless host: the console text device on standard output and input
// (UTF-8, "\n" line ends) and message boxes as one line on standard error,
// answered with their default button.
#pragma once
#include <string>

#include "platform/host.h"

namespace vk {

class StdioHost : public Host {
 public:
  StdioHost();
  ~StdioHost() override;

  int console_write(const uint8_t* bytes, int count) override;
  int console_read_line(uint8_t* buf, int capacity) override;
  int message_box(std::string_view text, std::string_view caption, unsigned style, unsigned owner) override;
  void flush() override;

  // The line a message box writes to standard error (without its "\n") and
  // the button that answers it; exposed for tests.
  static std::string box_line(std::string_view text, std::string_view caption, unsigned style);
  static int default_answer(unsigned style);

 private:
  std::string out_;      // UTF-8 waiting for standard output
  bool interactive_;     // standard output is a terminal: write at once
  int write_error_ = 0;  // sticky after a failed write
  std::string in_;       // bytes read from standard input, not yet used
  bool in_ended_ = false;
};

}  // namespace vk
