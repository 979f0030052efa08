// The line settings of a serial device in the terms the runtime needs:
// speed, character frame, flow control and the modem control lines.
#pragma once
#include <cstdint>

namespace vk::serial {

enum class Parity : uint8_t { none, odd, even, mark, space };

struct LineSettings {
  uint32_t baud = 9600;
  int data_bits = 8;  // 5..8
  Parity parity = Parity::none;
  bool two_stop_bits = false;
  bool check_parity = false;    // received parity errors are detected
  bool hardware_flow = false;   // RTS/CTS in both directions
  bool xon_xoff_output = false;  // output stops on XOFF, resumes on XON
  bool xon_xoff_input = false;   // XOFF / XON sent as the input fills and drains
  uint8_t xon_char = 0x11, xoff_char = 0x13;
  bool dtr = true, rts = true;  // levels of the control lines (when the device has them)
};

enum class ApplyResult { ok, bad_baud, bad_data_bits, failed };

// Sets the device's line to `s` (the modem lines as far as the device has
// them; a pseudo-terminal has none and that is no failure).
ApplyResult apply_line_settings(int fd, const LineSettings& s);

// The device's current line settings; false when they cannot be read.
bool read_line_settings(int fd, LineSettings& s);

// True when the host has a speed setting for this baud rate.
bool baud_supported(uint32_t baud);

}  // namespace vk::serial
