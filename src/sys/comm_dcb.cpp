// Mode strings into device control blocks: the MODE form
// "COMn[:] baud[,parity[,data[,stop[,x|p]]]]" (empty fields keep their
// value; without a fifth field the line has no flow control) and the
// key form "COMn[:] baud=B parity=P data=D stop=S xon=on|off octs=on|off
// odsr=on|off idsr=on|off dtr=on|off|hs rts=on|off|hs|tg to=on|off", where
// only the named keys change.
#include "sys/comm_dcb.h"

#include <cctype>
#include <string>

namespace vk {
namespace {

// Strips only spaces and tabs from both ends. Any other whitespace, such as CR, stays in the field
// and makes its parser refuse it.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Different lengths are unequal at once. Otherwise each byte pair is compared after std::tolower
// on its unsigned value, so "ON", "On" and "on" all match "on".
bool equals_nocase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// At most nine digits, so the value stays below 1,000,000,000 and cannot overflow uint32_t.
// Leading zeros count as digits: "096" is 96, which the table below turns into 9600.
bool parse_baud(std::string_view s, uint32_t& baud) {
  if (s.empty() || s.size() > 9) return false;
  uint32_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<uint32_t>(c - '0');
  }
  // The two-digit abbreviations of the MODE command.
  switch (v) {
    case 11: v = 110; break;
    case 15: v = 150; break;
    case 30: v = 300; break;
    case 60: v = 600; break;
    case 12: v = 1200; break;
    case 24: v = 2400; break;
    case 48: v = 4800; break;
    case 96: v = 9600; break;
    case 19: v = 19200; break;
    default: break;
  }
  // "0" or "00" is refused. `baud` is written only on success, so a failed field leaves the old
  // speed in place.
  if (v == 0) return false;
  baud = v;
  return true;
}

bool parse_parity(std::string_view s, uint8_t& parity) {
  if (s.size() != 1) return false;
  switch (std::tolower(static_cast<unsigned char>(s[0]))) {
    case 'n': parity = NOPARITY; return true;
    case 'o': parity = ODDPARITY; return true;
    case 'e': parity = EVENPARITY; return true;
    case 'm': parity = MARKPARITY; return true;
    case 's': parity = SPACEPARITY; return true;
    default: return false;
  }
}

bool parse_data(std::string_view s, uint8_t& size) {
  // One digit from 4 to 8, stored as its numeric value; "9" or "10" is refused.
  if (s.size() != 1 || s[0] < '4' || s[0] > '8') return false;
  size = static_cast<uint8_t>(s[0] - '0');
  return true;
}

bool parse_stop(std::string_view s, uint8_t& stop) {
  if (s == "1") stop = ONESTOPBIT;
  else if (s == "1.5") stop = ONE5STOPBITS;
  else if (s == "2") stop = TWOSTOPBITS;
  else return false;
  return true;
}

bool parse_on_off(std::string_view s, bool& on) {
  if (equals_nocase(s, "on")) on = true;
  else if (equals_nocase(s, "off")) on = false;
  else return false;
  return true;
}

// Sets or clears every bit of `bit` at once. For example, the xon key passes out_x | in_x so both
// directions change together.
void set_flag(uint16_t& flags, uint16_t bit, bool on) {
  flags = static_cast<uint16_t>(on ? flags | bit : flags & ~bit);
}

// After the speed, parity, data bits and stop bits: "x" XON/XOFF in both
// directions, "p" CTS and DSR output flow with RTS and DTR handshaking,
// nothing: no flow control.
bool parse_mode_form(std::string_view s, Dcb& d) {
  // Six slots, but the n == 5 check runs before each field is stored, so a sixth field fails.
  // "9600,n,8,1,x" ends with n = 5 at the last npos; adding ",y" loops once more and returns
  // false.
  std::string_view fields[6];
  size_t n = 0;
  for (;;) {
    const size_t comma = s.find(',');
    if (n == 5) return false;  // too many fields
    fields[n++] = trim(s.substr(0, comma));
    if (comma == std::string_view::npos) break;
    s.remove_prefix(comma + 1);
  }
  // The speed is required. Other empty or absent fields keep the block's values: "9600,,7" changes
  // only the speed and the data bits.
  if (fields[0].empty() || !parse_baud(fields[0], d.baud)) return false;
  if (n > 1 && !fields[1].empty() && !parse_parity(fields[1], d.parity)) return false;
  if (n > 2 && !fields[2].empty() && !parse_data(fields[2], d.byte_size)) return false;
  if (n > 3 && !fields[3].empty() && !parse_stop(fields[3], d.stop_bits)) return false;
  constexpr uint16_t flow = dcb_flag::out_x | dcb_flag::in_x | dcb_flag::outx_cts_flow | dcb_flag::outx_dsr_flow |
                            dcb_flag::dtr_flow | dcb_flag::rts_flow;
  // All six flow bits are cleared before the fifth field is read, so a mode string without "x" or
  // "p" turns off flow control the block had. The DTR and RTS disable bits are left alone.
  d.flags &= static_cast<uint16_t>(~flow);
  if (n > 4 && !fields[4].empty()) {
    if (equals_nocase(fields[4], "x")) d.flags |= dcb_flag::out_x | dcb_flag::in_x;
    else if (equals_nocase(fields[4], "p"))
      d.flags |= dcb_flag::outx_cts_flow | dcb_flag::outx_dsr_flow | dcb_flag::dtr_flow | dcb_flag::rts_flow;
    else return false;
  }
  return true;
}

// Each key writes straight into `d`, so keys before a bad one have already changed it.
// build_comm_dcb passes a copy, which keeps the caller's block intact. For "to" and "idsr" the
// value is only checked; `on` is then discarded.
bool parse_key(std::string_view key, std::string_view value, Dcb& d) {
  bool on = false;
  if (equals_nocase(key, "baud")) return parse_baud(value, d.baud);
  if (equals_nocase(key, "parity")) return parse_parity(value, d.parity);
  if (equals_nocase(key, "data")) return parse_data(value, d.byte_size);
  if (equals_nocase(key, "stop")) return parse_stop(value, d.stop_bits);
  if (equals_nocase(key, "to")) return parse_on_off(value, on);  // write time-outs: none kept
  if (equals_nocase(key, "xon")) {
    if (!parse_on_off(value, on)) return false;
    set_flag(d.flags, dcb_flag::out_x | dcb_flag::in_x, on);
    return true;
  }
  if (equals_nocase(key, "octs")) {
    if (!parse_on_off(value, on)) return false;
    set_flag(d.flags, dcb_flag::outx_cts_flow, on);
    return true;
  }
  if (equals_nocase(key, "odsr")) {
    if (!parse_on_off(value, on)) return false;
    set_flag(d.flags, dcb_flag::outx_dsr_flow, on);
    return true;
  }
  if (equals_nocase(key, "idsr")) return parse_on_off(value, on);  // DSR sensitivity: not a DCB field here
  // "hs" (and "tg" for RTS only) clears the disable bit and sets the handshake bit. "on" clears
  // both bits. "off" sets the disable bit and clears the handshake bit.
  if (equals_nocase(key, "dtr") || equals_nocase(key, "rts")) {
    const bool dtr = equals_nocase(key, "dtr");
    const uint16_t disable = dtr ? dcb_flag::dtr_disable : dcb_flag::rts_disable;
    const uint16_t handshake = dtr ? dcb_flag::dtr_flow : dcb_flag::rts_flow;
    if (equals_nocase(value, "hs")) {
      set_flag(d.flags, disable, false);
      set_flag(d.flags, handshake, true);
      return true;
    }
    if (!dtr && equals_nocase(value, "tg")) {  // RTS toggled while sending: the driver's handshake
      set_flag(d.flags, disable, false);
      set_flag(d.flags, handshake, true);
      return true;
    }
    if (!parse_on_off(value, on)) return false;
    set_flag(d.flags, disable, !on);
    set_flag(d.flags, handshake, false);
    return true;
  }
  return false;
}

// Words are split at blanks and each must be key=value with no blanks around "=". "baud = 9600"
// fails because the word "baud" has no "=". "baud=" fails in parse_baud on the empty value.
bool parse_key_form(std::string_view s, Dcb& d) {
  s = trim(s);
  while (!s.empty()) {
    const size_t end = s.find_first_of(" \t");
    const std::string_view word = s.substr(0, end);
    const size_t eq = word.find('=');
    if (eq == std::string_view::npos || !parse_key(word.substr(0, eq), word.substr(eq + 1), d)) return false;
    s = end == std::string_view::npos ? std::string_view{} : trim(s.substr(end));
  }
  return true;
}

}  // namespace

// After the digit only the end, one ":" or a blank may follow. "COM10" is refused because '0'
// follows the '1'. The result is the digit minus '1', so COM1 gives 0 and COM9 gives 8.
int comm_port_of(std::string_view text, std::string_view* rest) {
  text = trim(text);
  if (text.size() < 4 || !equals_nocase(text.substr(0, 3), "COM") || text[3] < '1' || text[3] > '9') return -1;
  std::string_view after = text.substr(4);
  if (!after.empty() && after[0] == ':') after.remove_prefix(1);
  else if (!after.empty() && after[0] != ' ' && after[0] != '\t') return -1;  // COM10, COM1X
  if (rest) *rest = after;
  return text[3] - '1';
}

// Parses into the copy `d` and assigns it back only on success. A "=" anywhere in the rest selects
// the key form; otherwise the comma form is used.
int build_comm_dcb(std::string_view text, Dcb& dcb) {
  std::string_view rest;
  const int port = comm_port_of(text, &rest);
  if (port < 0) return -1;
  Dcb d = dcb;
  d.id = static_cast<uint8_t>(port);
  rest = trim(rest);
  // A name alone defines nothing.
  const bool ok = !rest.empty() &&
                  (rest.find('=') != std::string_view::npos ? parse_key_form(rest, d) : parse_mode_form(rest, d));
  if (!ok) return -1;
  dcb = d;
  return 0;
}

}  // namespace vk
