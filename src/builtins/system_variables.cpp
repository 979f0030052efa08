// System variables: the evaluator with its hexadecimal fallback and register
// fill-in, and the values owned by the core (input results, error state,
// versions, ticks, parameter count).
#include "builtins/system_variables.h"

#include "interp/errors.h"
#include "interp/numbers.h"
#include "interp/tokens.h"

namespace vk {
namespace {

bool sv_inputint(Runtime& rt) { rt.in.r.int_value = rt.io.input_int; return true; }
bool sv_inputlong(Runtime& rt) { rt.in.r.long_value = rt.io.input_long; return true; }
bool sv_inputfloat(Runtime& rt) { rt.in.r.float_value = rt.io.input_float; return true; }
bool sv_inputtext(Runtime& rt) { rt.in.r.new_text() = rt.io.input_text; return true; }

// Reading the error kind clears it, so a second reading gives 0 until another error is recorded.
// The fill-in in eval_system_variable then copies this int into the long and float registers.
bool sv_errorkind(Runtime& rt) {
  rt.in.r.int_value = static_cast<int16_t>(rt.in.last_error_kind);
  rt.in.last_error_kind = 0;
  rt.in.r.value_kind = KIND_TEXT;
  return true;
}

bool sv_lasterror(Runtime& rt) { rt.in.r.long_value = rt.in.last_error_code; return true; }

bool sv_parcount(Runtime& rt) {
  rt.in.r.int_value = static_cast<int16_t>(rt.start.arguments.size());
  return true;
}

bool sv_version(Runtime& rt) { rt.in.r.text().set("5.0b-16"); return true; }
// Answers "found" with nothing set, so all three registers keep the zeros that
// eval_system_variable put there.
bool sv_zero(Runtime&) { return true; }
// On the virtual clock every reading lets a millisecond pass, so that a
// program waiting in a loop for the tick count to move gets there.
bool sv_ticks(Runtime& rt) {
  // Ticks are cut to their low 32 bits, so the count wraps into negative values instead of
  // overflowing.
  rt.in.r.long_value = static_cast<int32_t>(static_cast<uint32_t>(rt.clock.ticks()));
  if (rt.clock.virtual_ticks) rt.clock.advance(1);
  return true;
}
bool sv_hinstance(Runtime& rt) { rt.in.r.int_value = kInstanceHandle; return true; }

// "major.minor" from two bytes of the version word.
void version_text(Runtime& rt, uint8_t major, uint8_t minor) {
  // The long register gets the whole version word, and the text is built as major, ".", minor. For
  // example, 0x07005F03 gives "3.95" from its two low bytes and "7.0" from its two high bytes.
  Registers& r = rt.in.r;
  r.long_value = static_cast<int32_t>(kVersionWord);
  Text part;
  format_long(r.text(), major, 0);
  r.text().push('.');
  format_long(part, minor, 0);
  r.text().append(part);
  r.value_kind = KIND_TEXT;
}

bool sv_winversion(Runtime& rt) {
  version_text(rt, kVersionWord & 0xFF, (kVersionWord >> 8) & 0xFF);
  return true;
}

bool sv_dosversion(Runtime& rt) {
  version_text(rt, (kVersionWord >> 24) & 0xFF, (kVersionWord >> 16) & 0xFF);
  return true;
}

}  // namespace

bool eval_system_variable(Runtime& rt) {
  Registers& r = rt.in.r;
  // All three registers start at zero, so that the fill-in below can tell which ones a handler
  // left unset.
  r.long_value = 0;
  r.int_value = 0;
  r.float_value = 0.0;
  bool found = false;
  // The token is the byte after the prefix. A text shorter than two bytes looks up entry 0.
  const uint8_t token = r.text().len > 1 ? r.text().b[1] : 0;
  if (const SysvarHandler h = rt.dispatch->sysvars[token]) found = h(rt);
  // If no handler answers, a text starting with "$" is read as a hexadecimal literal, and the text
  // register is rewritten from the parsed value.
  if (!found && r.text().len > 0 && r.text().b[0] == '$') {
    int32_t v;
    if (parse_long(r.text().bytes(), v)) {
      r.long_value = v;
      r.int_value = static_cast<int16_t>(v);
      format_long(r.text(), v, 0);
      found = true;
    }
  }
  // The order matters: long comes from int, then int from the possibly updated long (cut to 16
  // bits), then float from long. For example, an int of 5 alone yields a long of 5 and a float of
  // 5.0.
  if (r.long_value == 0) r.long_value = r.int_value;
  if (r.int_value == 0) r.int_value = static_cast<int16_t>(r.long_value);
  if (r.float_value == 0.0) r.float_value = r.long_value;
  if (!found) raise_error(rt, 100);
  return found;
}

void install_core_system_variables(Dispatch& d) {
  d.sysvars[sysv::INPUTINT] = sv_inputint;
  d.sysvars[sysv::INPUTLONG] = sv_inputlong;
  d.sysvars[sysv::INPUTFLOAT] = sv_inputfloat;
  d.sysvars[sysv::INPUTTEXT] = sv_inputtext;
  d.sysvars[sysv::ERRORKIND] = sv_errorkind;
  d.sysvars[sysv::LASTERROR] = sv_lasterror;
  d.sysvars[sysv::PARCOUNT] = sv_parcount;
  d.sysvars[sysv::VERSION] = sv_version;
  d.sysvars[sysv::ZERO] = sv_zero;
  d.sysvars[sysv::TICKS] = sv_ticks;
  d.sysvars[sysv::HINSTANCE] = sv_hinstance;
  d.sysvars[sysv::WINVERSION] = sv_winversion;
  d.sysvars[sysv::DOSVERSION] = sv_dosversion;
}

}  // namespace vk
