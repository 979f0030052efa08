// The services the interpreter asks of its surroundings, in Windows terms: the
// console text device, message boxes and message processing.
// The headless terminal host implements them over standard input and output;
// the window layer implements them over Qt.
#pragma once
#include <cstdint>
#include <string_view>

namespace vk {

// Message-box styles and answers, with the values Windows programs pass.
namespace mb {
inline constexpr unsigned OK = 0x0000, OKCANCEL = 0x0001, ABORTRETRYIGNORE = 0x0002,
                          YESNOCANCEL = 0x0003, YESNO = 0x0004, RETRYCANCEL = 0x0005;
inline constexpr unsigned ICONSTOP = 0x0010, ICONQUESTION = 0x0020, ICONEXCLAMATION = 0x0030,
                          ICONINFORMATION = 0x0040;
inline constexpr unsigned DEFBUTTON2 = 0x0100, DEFBUTTON3 = 0x0200;
inline constexpr int IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7;
}  // namespace mb

class Host {
 public:
  virtual ~Host() = default;

  // Writes code page 1252 bytes to the console. Returns 0, or the I/O error
  // code of a failed write (101: the output device refused the data).
  virtual int console_write(const uint8_t* bytes, int count) = 0;

  // Reads one line with echo into buf: at most capacity - 2 characters followed
  // by CR LF; returns the length including CR LF, -1 when the input has ended
  // for good (the caller ends the run), or kInterrupted when an interrupt
  // came while it waited (the caller lets message processing act on it, then
  // may read again: nothing read so far is lost).
  static constexpr int kInterrupted = -2;
  virtual int console_read_line(uint8_t* buf, int capacity) = 0;

  // Shows a message box (texts in code page 1252) and returns the answer
  // (mb::IDOK ...). `owner` is the owning window handle; 0 lets the host
  // choose (the program's main window while there is one).
  virtual int message_box(std::string_view text, std::string_view caption, unsigned style,
                          unsigned owner) = 0;

  // Processes pending window messages (nothing to do without windows).
  virtual void pump_messages() {}

  // When no window message is waiting: sleeps until one arrives, a timer is
  // due, or `fd` (a host event such as the end of a started program)
  // becomes readable. A host without events of its own just waits for `fd`.
  virtual void wait_event(int fd);  // host.cpp

  // Writes out buffered console output.
  virtual void flush() {}
};

}  // namespace vk
