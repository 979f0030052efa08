// Line settings to and from termios: the standard speeds, CSIZE, PARENB /
// PARODD / CMSPAR, CSTOPB, INPCK, CRTSCTS, IXON / IXOFF with VSTART / VSTOP,
// and DTR / RTS through the modem-control requests.
#include "platform/serial/line_settings.h"

#include <sys/ioctl.h>
#include <termios.h>

#include <iterator>

namespace vk::serial {
namespace {

// Pairs a numeric baud rate with its termios speed code. Only these exact rates are accepted;
// apply_line_settings and baud_supported look them up by rate, and read_line_settings looks them
// up by code.
struct Speed {
  uint32_t baud;
  speed_t code;
};
constexpr Speed kSpeeds[] = {
    {50, B50},         {75, B75},         {110, B110},       {134, B134},       {150, B150},
    {200, B200},       {300, B300},       {600, B600},       {1200, B1200},     {1800, B1800},
    {2400, B2400},     {4800, B4800},     {9600, B9600},     {19200, B19200},   {38400, B38400},
    {57600, B57600},   {115200, B115200}, {230400, B230400}, {460800, B460800}, {500000, B500000},
    {576000, B576000}, {921600, B921600}, {1000000, B1000000}};

// Needs an exact match: 9600 gives B9600, while 14400 gives false and leaves `code` untouched.
bool speed_code(uint32_t baud, speed_t& code) {
  for (const Speed& s : kSpeeds)
    if (s.baud == baud) {
      code = s.code;
      return true;
    }
  return false;
}

// TIOCMBIS sets the bits given in `line` and TIOCMBIC clears them; other modem lines are left as
// they are.
void set_line(int fd, int line, bool on) {
  // A pseudo-terminal has no modem lines: the request fails and is ignored.
  ::ioctl(fd, on ? TIOCMBIS : TIOCMBIC, &line);
}

}  // namespace

bool baud_supported(uint32_t baud) {
  speed_t code;
  return speed_code(baud, code);
}

// The baud rate and data bits are checked before the device is touched, so a bad value leaves the
// port unchanged. The current termios is read first, so the flags this function does not handle
// are kept.
ApplyResult apply_line_settings(int fd, const LineSettings& s) {
  speed_t speed;
  if (!speed_code(s.baud, speed)) return ApplyResult::bad_baud;
  tcflag_t size;
  switch (s.data_bits) {
    case 5: size = CS5; break;
    case 6: size = CS6; break;
    case 7: size = CS7; break;
    case 8: size = CS8; break;
    default: return ApplyResult::bad_data_bits;
  }
  termios t{};
  if (::tcgetattr(fd, &t) != 0) return ApplyResult::failed;
  ::cfsetispeed(&t, speed);
  ::cfsetospeed(&t, speed);
  // Every control bit this function owns is cleared first, so an earlier parity, stop-bit or flow
  // setting cannot carry over.
  t.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
  // CLOCAL makes the port ignore the modem status lines, and CREAD turns the receiver on.
  t.c_cflag |= size | CLOCAL | CREAD;
  switch (s.parity) {
    case Parity::none: break;
    case Parity::odd: t.c_cflag |= PARENB | PARODD; break;
    case Parity::even: t.c_cflag |= PARENB; break;
    // With CMSPAR, PARODD makes the parity bit always 1 (mark); leaving PARODD out makes it always
    // 0 (space).
    case Parity::mark: t.c_cflag |= PARENB | CMSPAR | PARODD; break;
    case Parity::space: t.c_cflag |= PARENB | CMSPAR; break;
  }
  if (s.two_stop_bits) t.c_cflag |= CSTOPB;
  if (s.hardware_flow) t.c_cflag |= CRTSCTS;
  // IXANY is always cleared and never set, so only the start character resumes output.
  t.c_iflag &= ~(INPCK | IXON | IXOFF | IXANY);
  // Parity checking on input is enabled only when a parity bit is actually sent.
  if (s.check_parity && s.parity != Parity::none) t.c_iflag |= INPCK;
  if (s.xon_xoff_output) t.c_iflag |= IXON;
  if (s.xon_xoff_input) t.c_iflag |= IXOFF;
  // The start and stop characters are stored even when XON/XOFF is off, so they are kept for a
  // later read.
  t.c_cc[VSTART] = static_cast<cc_t>(s.xon_char);
  t.c_cc[VSTOP] = static_cast<cc_t>(s.xoff_char);
  // TCSANOW applies the change at once, without waiting for queued output to drain.
  if (::tcsetattr(fd, TCSANOW, &t) != 0) return ApplyResult::failed;
  set_line(fd, TIOCM_DTR, s.dtr);
  // With CRTSCTS on, RTS is left to the driver's flow control.
  if (!s.hardware_flow) set_line(fd, TIOCM_RTS, s.rts);
  return ApplyResult::ok;
}

// Only what can be read is overwritten: the baud rate stays as it was when the output speed is not
// in the table, and DTR and RTS stay as they were when TIOCMGET fails. The result is still true in
// both cases.
bool read_line_settings(int fd, LineSettings& s) {
  termios t{};
  if (::tcgetattr(fd, &t) != 0) return false;
  // Only the output speed is read; apply_line_settings always sets the input speed to the same
  // value.
  const speed_t speed = ::cfgetospeed(&t);
  for (const Speed& sp : kSpeeds)
    if (sp.code == speed) s.baud = sp.baud;
  switch (t.c_cflag & CSIZE) {
    case CS5: s.data_bits = 5; break;
    case CS6: s.data_bits = 6; break;
    case CS7: s.data_bits = 7; break;
    // CS8, and any other value, reads as 8 data bits.
    default: s.data_bits = 8; break;
  }
  // The reverse of the mapping in apply_line_settings: CMSPAR with PARODD reads as mark, and
  // CMSPAR without it as space.
  if (!(t.c_cflag & PARENB)) s.parity = Parity::none;
  else if (t.c_cflag & CMSPAR) s.parity = (t.c_cflag & PARODD) ? Parity::mark : Parity::space;
  else s.parity = (t.c_cflag & PARODD) ? Parity::odd : Parity::even;
  s.two_stop_bits = (t.c_cflag & CSTOPB) != 0;
  s.check_parity = (t.c_iflag & INPCK) != 0;
  s.hardware_flow = (t.c_cflag & CRTSCTS) != 0;
  s.xon_xoff_output = (t.c_iflag & IXON) != 0;
  s.xon_xoff_input = (t.c_iflag & IXOFF) != 0;
  s.xon_char = t.c_cc[VSTART];
  s.xoff_char = t.c_cc[VSTOP];
  int lines = 0;
  if (::ioctl(fd, TIOCMGET, &lines) == 0) {
    s.dtr = (lines & TIOCM_DTR) != 0;
    s.rts = (lines & TIOCM_RTS) != 0;
  }
  return true;
}

}  // namespace vk::serial
