// The device control block of a serial port as Windows 3.1 keeps it, and
// the builder that turns a mode string ("COM1:9600,n,8,1" or
// "COM1: baud=9600 parity=N data=8 stop=1") into one.
#pragma once
#include <cstdint>
#include <string_view>

namespace vk {

enum : uint8_t { NOPARITY = 0, ODDPARITY = 1, EVENPARITY = 2, MARKPARITY = 3, SPACEPARITY = 4 };
enum : uint8_t { ONESTOPBIT = 0, ONE5STOPBITS = 1, TWOSTOPBITS = 2 };

// The bits of the DCB's flag word, in their Windows 3.1 positions.
namespace dcb_flag {
constexpr uint16_t binary = 1u << 0, rts_disable = 1u << 1, parity = 1u << 2, outx_cts_flow = 1u << 3,
                   outx_dsr_flow = 1u << 4, dtr_disable = 1u << 7, out_x = 1u << 8, in_x = 1u << 9,
                   pe_char = 1u << 10, null = 1u << 11, ch_evt = 1u << 12, dtr_flow = 1u << 13,
                   rts_flow = 1u << 14;
}

struct Dcb {
  uint8_t id = 0;  // 0 for COM1 .. 8 for COM9
  uint32_t baud = 9600;
  uint8_t byte_size = 8;
  uint8_t parity = NOPARITY;
  uint8_t stop_bits = ONESTOPBIT;
  uint16_t rls_timeout = 0, cts_timeout = 0, dsr_timeout = 0;
  uint16_t flags = dcb_flag::binary;
  uint8_t xon_char = 0x11, xoff_char = 0x13;
  uint16_t xon_lim = 0, xoff_lim = 0;
  bool operator==(const Dcb&) const = default;
};

// The port a mode string or device name begins with: "COM1" .. "COM9" in any
// case, with or without ":"; 0..8, or -1 when it names no serial port.
// `rest` gets what follows the name.
int comm_port_of(std::string_view text, std::string_view* rest = nullptr);

// Changes the fields the mode string names in `dcb` (its port in `id`) and
// answers 0; -1 when the string is not a valid definition (`dcb` is then
// left as it was). Abbreviated speeds of the MODE command (96 = 9600) are
// taken; a speed the device cannot run is refused later, when the block is
// applied.
int build_comm_dcb(std::string_view text, Dcb& dcb);

}  // namespace vk
