// OUTP, OUTPW, @INP and @INPW over the virtual port space: writes go nowhere,
// reads answer as an empty bus, the printer status ports as an idle printer.
// With --trace-ports each access is written to standard error.
#include "sys/io_ports.h"

#include <cstdio>

#include "interp/handler_kit.h"
#include "interp/scanner.h"
#include "interp/tokens.h"

namespace vk {
namespace {

// Status register of a parallel port with a printer that is online, has
// paper, is not busy and reports no error.
constexpr uint8_t kPrinterReady = 0xDF;

void trace(Runtime& rt, const char* what, uint16_t port, unsigned value, int digits) {
  if (ports(rt).trace) std::fprintf(stderr, "veskar: port %04X %s %0*X\n", port, what, digits, value);
}

void stmt_outp(Runtime& rt) {
  const uint16_t port = static_cast<uint16_t>(scan_int(rt, ','));
  const uint8_t value = static_cast<uint8_t>(scan_int(rt, SEP_REST));
  trace(rt, "out", port, value, 2);
}

void stmt_outpw(Runtime& rt) {
  const uint16_t port = static_cast<uint16_t>(scan_int(rt, ','));
  const uint16_t value = static_cast<uint16_t>(scan_int(rt, SEP_REST));
  trace(rt, "outw", port, value, 4);
}

void fn_inp(Runtime& rt) {
  const uint16_t port = static_cast<uint16_t>(scan_int(rt, ')'));
  const uint8_t value = read_port(port);
  trace(rt, "in", port, value, 2);
  set_int_result(rt, value);
}

void fn_inpw(Runtime& rt) {
  const uint16_t port = static_cast<uint16_t>(scan_int(rt, ')'));
  const uint16_t value = static_cast<uint16_t>(read_port(port) | read_port(static_cast<uint16_t>(port + 1)) << 8);
  trace(rt, "inw", port, value, 4);
  set_int_result(rt, static_cast<int16_t>(value));
}

}  // namespace

Ports& ports(Runtime& rt) { return rt.subsystems.get<Ports>(); }

uint8_t read_port(uint16_t port) {
  switch (port) {
    case 0x3BD:  // LPT1 on a monochrome adapter
    case 0x379:  // LPT1
    case 0x279:  // LPT2
      return kPrinterReady;
    default: return 0xFF;
  }
}

void install_io_ports(Dispatch& d) {
  d.statements[stmt::OUTP] = stmt_outp;
  d.statements[stmt::OUTPW] = stmt_outpw;
  d.functions[fn::INP] = fn_inp;
  d.functions[fn::INPW] = fn_inpw;
}

}  // namespace vk
