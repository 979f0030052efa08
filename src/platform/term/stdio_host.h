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

  // Writes a box's line to standard error. When standard output and standard
  // error are the same terminal and the output line is unfinished, the box
  // line starts on a line of its own.
  void report_box(std::string_view text, std::string_view caption, unsigned style);

 private:
  std::string out_;      // UTF-8 waiting for standard output
  bool interactive_;     // standard output is a terminal: write at once
  int write_error_ = 0;  // sticky after a failed write
  bool line_open_ = false;  // the last byte written was not a line end
  std::string in_;         // the last block read from standard input
  size_t in_pos_ = 0;      // where its unused bytes begin
  std::string line_;       // the line being read, as much as is kept of it
  size_t line_limit_ = 0;
  bool line_pending_ = false;  // bytes of an unfinished line were read
  bool in_ended_ = false;

  // Moves the next piece of the current line from in_ into line_; true when
  // the line's end was reached.
  bool next_line_piece();
};

}  // namespace vk
