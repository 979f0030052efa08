// The I/O port space programs see through OUTP, OUTPW, @INP and @INPW: a
// virtual one, since no Linux program may touch the machine's ports.
#pragma once
#include <cstdint>

#include "interp/state.h"

namespace vk {

struct Ports : Subsystem {
  bool trace = false;  // --trace-ports: every access on standard error
};

Ports& ports(Runtime& rt);

// The byte a read of `port` gives: 0xFF (nothing answers), except the status
// ports of LPT1-LPT3, which report a printer that is ready.
uint8_t read_port(uint16_t port);

void install_io_ports(Dispatch& d);

}  // namespace vk
