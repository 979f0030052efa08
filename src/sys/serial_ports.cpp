// The communication functions over terminal devices. A port's input queue
// is filled from the device only as far as it has room, and a read takes at
// most 255 bytes from it; a write goes to the device as far as the device
// takes it at once and the rest waits in the output queue, which every call
// on the port (and the close) passes on. Line errors come from the driver's
// counters where it keeps them.
#include "sys/serial_ports.h"

#include <algorithm>
#include <vector>

#include "interp/handler_kit.h"
#include "interp/scanner.h"
#include "interp/tokens.h"
#include "platform/serial/line_settings.h"
#include "platform/serial/serial_device.h"
#include "platform/text/cp1252.h"
#include "sys/profiles.h"

namespace vk {
namespace {

constexpr int kMaxRead = 255;  // a text holds at most 255 bytes

// A zero-terminated string as Windows receives it: a byte 0 ends the text.
std::string_view as_c_string(std::string_view s) { return s.substr(0, s.find('\0')); }

// The port of an identifier, or the error a call on it gives.
SerialPorts::Port* port_of(SerialPorts& sp, int32_t id, int16_t& error) {
  if (id < 0 || id >= static_cast<int32_t>(sp.ports.size())) {
    error = IE_BADID;
    return nullptr;
  }
  SerialPorts::Port& p = sp.ports[static_cast<size_t>(id)];
  if (p.fd < 0) {
    error = IE_NOPEN;
    return nullptr;
  }
  return &p;
}

// Passes the output queue on as far as the device takes it.
void send_queued(SerialPorts::Port& p) {
  while (!p.out_queue.empty()) {
    unsigned char chunk[256];
    const size_t n = std::min(p.out_queue.size(), sizeof chunk);
    std::copy_n(p.out_queue.begin(), n, chunk);
    const long sent = serial::write_some(p.fd, chunk, n);
    if (sent <= 0) return;
    p.out_queue.erase(p.out_queue.begin(), p.out_queue.begin() + sent);
  }
}

// New line errors from the driver's counters into the port's flags.
void note_line_errors(SerialPorts::Port& p) {
  serial::ErrorCounts now;
  if (!serial::read_error_counts(p.fd, now)) return;
  if (now.overrun != p.counted.overrun) p.errors |= CE_OVERRUN;
  if (now.buffer_overrun != p.counted.buffer_overrun) p.errors |= CE_RXOVER;
  if (now.parity != p.counted.parity) p.errors |= CE_RXPARITY;
  if (now.frame != p.counted.frame) p.errors |= CE_FRAME;
  if (now.brk != p.counted.brk) p.errors |= CE_BREAK;
  p.counted = now;
}

// Fills the input queue from the device as far as it has room.
void receive(SerialPorts::Port& p) {
  while (p.in_queue.size() < p.in_size) {
    unsigned char chunk[256];
    const size_t room = std::min(p.in_size - p.in_queue.size(), sizeof chunk);
    const long got = serial::read_some(p.fd, chunk, room);
    if (got <= 0) break;
    for (long i = 0; i < got; ++i)
      if (chunk[i] != 0 || !(p.dcb.flags & dcb_flag::null)) p.in_queue.push_back(chunk[i]);
  }
}

serial::LineSettings line_of(const Dcb& d) {
  serial::LineSettings s;
  s.baud = d.baud;
  s.data_bits = d.byte_size;
  switch (d.parity) {
    case ODDPARITY: s.parity = serial::Parity::odd; break;
    case EVENPARITY: s.parity = serial::Parity::even; break;
    case MARKPARITY: s.parity = serial::Parity::mark; break;
    case SPACEPARITY: s.parity = serial::Parity::space; break;
    default: s.parity = serial::Parity::none; break;
  }
  // 1.5 stop bits: the UART sends them for 5-bit characters when two are set.
  s.two_stop_bits = d.stop_bits != ONESTOPBIT;
  s.check_parity = (d.flags & dcb_flag::parity) != 0;
  // Linux has one RTS/CTS handshake for both directions; DSR/DTR flow has
  // no counterpart and is kept in the block only.
  s.hardware_flow = (d.flags & (dcb_flag::outx_cts_flow | dcb_flag::rts_flow)) != 0;
  s.xon_xoff_output = (d.flags & dcb_flag::out_x) != 0;
  s.xon_xoff_input = (d.flags & dcb_flag::in_x) != 0;
  s.xon_char = d.xon_char;
  s.xoff_char = d.xoff_char;
  s.dtr = !(d.flags & dcb_flag::dtr_disable);
  s.rts = !(d.flags & dcb_flag::rts_disable);
  return s;
}

void take_line(Dcb& d, const serial::LineSettings& s) {
  d.baud = s.baud;
  d.byte_size = static_cast<uint8_t>(s.data_bits);
  switch (s.parity) {
    case serial::Parity::odd: d.parity = ODDPARITY; break;
    case serial::Parity::even: d.parity = EVENPARITY; break;
    case serial::Parity::mark: d.parity = MARKPARITY; break;
    case serial::Parity::space: d.parity = SPACEPARITY; break;
    case serial::Parity::none: d.parity = NOPARITY; break;
  }
  d.stop_bits = s.two_stop_bits ? TWOSTOPBITS : ONESTOPBIT;
  d.flags = dcb_flag::binary;
  if (s.check_parity) d.flags |= dcb_flag::parity;
  if (s.hardware_flow) d.flags |= dcb_flag::outx_cts_flow | dcb_flag::rts_flow;
  if (s.xon_xoff_output) d.flags |= dcb_flag::out_x;
  if (s.xon_xoff_input) d.flags |= dcb_flag::in_x;
  if (!s.dtr) d.flags |= dcb_flag::dtr_disable;
  if (!s.rts && !s.hardware_flow) d.flags |= dcb_flag::rts_disable;
  d.xon_char = s.xon_char;
  d.xoff_char = s.xoff_char;
}

// Applies a device control block to the port it names: 0, or the error.
int16_t set_comm_state(SerialPorts& sp, const Dcb& d) {
  int16_t error = 0;
  SerialPorts::Port* p = port_of(sp, d.id, error);
  if (!p) return error;
  if (d.parity > SPACEPARITY || d.stop_bits > TWOSTOPBITS) return IE_DEFAULT;
  switch (serial::apply_line_settings(p->fd, line_of(d))) {
    case serial::ApplyResult::ok: break;
    case serial::ApplyResult::bad_baud: return IE_BAUDRATE;
    case serial::ApplyResult::bad_data_bits: return IE_BYTESIZE;
    case serial::ApplyResult::failed: return IE_HARDWARE;
  }
  p->dcb = d;
  return 0;
}

void fn_opencomm(Runtime& rt) {
  scan_argument(rt, ',', EXPECT_TEXT);
  const std::string name(as_c_string(rt.in.r.text().view()));
  // The queue sizes are unsigned 16-bit numbers, as Windows takes them.
  const uint16_t in_size = static_cast<uint16_t>(scan_long(rt, ','));
  const uint16_t out_size = static_cast<uint16_t>(scan_long(rt, ')'));
  std::string_view rest;
  const int port = comm_port_of(name, &rest);
  if (port < 0 || !rest.empty()) return set_int_result(rt, IE_BADID);
  SerialPorts& sp = serial_ports(rt);
  SerialPorts::Port& p = sp.ports[static_cast<size_t>(port)];
  if (p.fd >= 0) return set_int_result(rt, IE_OPEN);
  if (in_size == 0 || out_size == 0) return set_int_result(rt, IE_MEMORY);
  int fd = -1;
  if (serial::open_device(comm_device(rt, port + 1), fd) != serial::OpenResult::ok)
    return set_int_result(rt, IE_HARDWARE);
  p = SerialPorts::Port{};
  p.fd = fd;
  p.in_size = in_size;
  p.out_size = out_size;
  p.dcb.id = static_cast<uint8_t>(port);
  serial::LineSettings line;
  if (serial::read_line_settings(fd, line)) take_line(p.dcb, line);
  serial::read_error_counts(fd, p.counted);
  set_int_result(rt, port);
}

void fn_buildcomm(Runtime& rt) {
  scan_argument(rt, ')', EXPECT_TEXT);
  const std::string definition(as_c_string(rt.in.r.text().view()));
  SerialPorts& sp = serial_ports(rt);
  // The block starts as the port's current one, so what the string does not
  // name stays as it is.
  Dcb d;
  const int port = comm_port_of(definition);
  if (port >= 0 && sp.ports[static_cast<size_t>(port)].fd >= 0) d = sp.ports[static_cast<size_t>(port)].dcb;
  if (build_comm_dcb(definition, d) != 0) return set_int_result(rt, -1);
  set_int_result(rt, set_comm_state(sp, d));
}

void fn_setcomm(Runtime& rt) {
  const int32_t id = scan_long(rt, ',');
  int32_t v[6];
  for (int i = 0; i < 6; ++i) v[i] = scan_long(rt, i < 5 ? ',' : ')');
  SerialPorts& sp = serial_ports(rt);
  int16_t error = 0;
  SerialPorts::Port* p = port_of(sp, id, error);
  if (!p) return set_int_result(rt, error);
  Dcb d = p->dcb;
  uint16_t* fields[6] = {&d.rls_timeout, &d.cts_timeout, &d.dsr_timeout, &d.flags, &d.xon_lim, &d.xoff_lim};
  for (int i = 0; i < 6; ++i)
    if (v[i] != -1) *fields[i] = static_cast<uint16_t>(v[i]);
  set_int_result(rt, set_comm_state(sp, d));
}

void fn_writecomm(Runtime& rt) {
  const int32_t id = scan_long(rt, ',');
  scan_argument(rt, ')', EXPECT_TEXT);
  const std::string_view text = as_c_string(rt.in.r.text().view());
  int16_t error = 0;
  SerialPorts::Port* p = port_of(serial_ports(rt), id, error);
  if (!p) return set_int_result(rt, error);
  send_queued(*p);
  const auto* data = reinterpret_cast<const unsigned char*>(text.data());
  size_t done = 0;
  if (p->out_queue.empty()) {
    const long sent = serial::write_some(p->fd, data, text.size());
    if (sent > 0) done = static_cast<size_t>(sent);
  }
  const size_t queued = std::min(text.size() - done, p->out_size - std::min(p->out_size, p->out_queue.size()));
  p->out_queue.insert(p->out_queue.end(), data + done, data + done + queued);
  done += queued;
  if (done < text.size()) {
    // The queue is full: the count of what was taken, negated.
    p->errors |= CE_TXFULL;
    return set_int_result(rt, -static_cast<int32_t>(done));
  }
  set_int_result(rt, static_cast<int32_t>(done));
}

void fn_readcomm(Runtime& rt) {
  const int32_t id = scan_long(rt, ',');
  const int32_t count = std::clamp<int32_t>(scan_long(rt, ')'), 0, kMaxRead);
  Text& out = rt.in.r.new_text();
  out.clear();
  set_text_result(rt);
  int16_t error = 0;
  SerialPorts::Port* p = port_of(serial_ports(rt), id, error);
  if (!p) return;
  send_queued(*p);
  receive(*p);
  note_line_errors(*p);
  const size_t n = std::min(static_cast<size_t>(count), p->in_queue.size());
  uint8_t buffer[kMaxRead];
  std::copy_n(p->in_queue.begin(), n, buffer);
  p->in_queue.erase(p->in_queue.begin(), p->in_queue.begin() + static_cast<long>(n));
  // With errors waiting the read reports them (a negative count): the bytes
  // are taken but the result is empty.
  if (p->errors != 0 || n == 0) return;
  const auto* end = std::find(buffer, buffer + n, uint8_t{0});
  out.set(buffer, static_cast<int>(end - buffer));
}

void close_port(SerialPorts::Port& p) {
  const std::vector<unsigned char> pending(p.out_queue.begin(), p.out_queue.end());
  serial::close_device(p.fd, pending.data(), pending.size());
  p = SerialPorts::Port{};
}

void fn_closecomm(Runtime& rt) {
  const int32_t id = scan_long(rt, ')');
  int16_t error = 0;
  SerialPorts::Port* p = port_of(serial_ports(rt), id, error);
  if (!p) return set_int_result(rt, error);
  close_port(*p);
  set_int_result(rt, 0);
}

void fn_commerror(Runtime& rt) {
  const int32_t id = scan_long(rt, ')');
  int16_t error = 0;
  SerialPorts::Port* p = port_of(serial_ports(rt), id, error);
  if (!p) return set_int_result(rt, static_cast<int16_t>(CE_MODE));
  send_queued(*p);
  note_line_errors(*p);
  const uint16_t flags = p->errors;
  p->errors = 0;
  set_int_result(rt, static_cast<int16_t>(flags));
}

}  // namespace

SerialPorts::~SerialPorts() {
  for (Port& p : ports)
    if (p.fd >= 0) close_port(p);
}

SerialPorts& serial_ports(Runtime& rt) { return rt.subsystems.get<SerialPorts>(); }

std::string comm_device(Runtime& rt, int n) {
  const std::string& given = serial_ports(rt).devices[static_cast<size_t>(n - 1)];
  if (!given.empty()) return given;
  const std::string mapped = win_ini_value(rt, "Serial", "COM" + std::to_string(n));
  if (!mapped.empty()) return cp1252::to_utf8(mapped);
  return "/dev/ttyS" + std::to_string(n - 1);
}

void install_serial_ports(Dispatch& d) {
  d.functions[fn::OPENCOMM] = fn_opencomm;
  d.functions[fn::BUILDCOMM] = fn_buildcomm;
  d.functions[fn::SETCOMM] = fn_setcomm;
  d.functions[fn::WRITECOMM] = fn_writecomm;
  d.functions[fn::READCOMM_TEXT] = fn_readcomm;
  d.functions[fn::CLOSECOMM] = fn_closecomm;
  d.functions[fn::COMMERROR] = fn_commerror;
}

}  // namespace vk
