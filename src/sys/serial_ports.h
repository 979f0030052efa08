// Serial ports COM1-COM9: @OPENCOMM, @BUILDCOMM, @SETCOMM, @WRITECOMM,
// @READCOMM$, @CLOSECOMM and @COMMERROR over the host's terminal devices,
// each open port with the input and output queues the program asked for.
#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <string>

#include "interp/state.h"
#include "platform/serial/error_counters.h"
#include "sys/comm_dcb.h"

namespace vk {

// The negative results of the communication functions, as Windows gives them.
enum : int16_t {
  IE_BADID = -1,
  IE_OPEN = -2,
  IE_NOPEN = -3,
  IE_MEMORY = -4,
  IE_DEFAULT = -5,
  IE_HARDWARE = -10,
  IE_BYTESIZE = -11,
  IE_BAUDRATE = -12,
};

// The error flags of a port, as @COMMERROR reports them.
enum : uint16_t {
  CE_RXOVER = 0x0001,
  CE_OVERRUN = 0x0002,
  CE_RXPARITY = 0x0004,
  CE_FRAME = 0x0008,
  CE_BREAK = 0x0010,
  CE_TXFULL = 0x0100,
  CE_MODE = 0x8000,
};

struct SerialPorts : Subsystem {
  struct Port {
    int fd = -1;  // -1: not open
    Dcb dcb;
    size_t in_size = 0, out_size = 0;
    std::deque<uint8_t> in_queue, out_queue;
    uint16_t errors = 0;             // CE_* flags not yet reported
    serial::ErrorCounts counted;     // the driver's counters when last looked at
  };
  std::array<Port, 9> ports;
  std::array<std::string, 9> devices;  // --com N=DEVICE (host paths); empty: not given

  ~SerialPorts() override;  // ports still open are closed, their output sent
};

SerialPorts& serial_ports(Runtime& rt);

// The host device of COMn (n = 1..9): --com, else [Serial] COMn= of WIN.INI,
// else /dev/ttyS(n-1).
std::string comm_device(Runtime& rt, int n);

void install_serial_ports(Dispatch& d);

}  // namespace vk
