// The handler kit: how built-in functions leave their results in the value
// registers (one setter per result kind) and the completion of the registers
// that follows every built-in call, shared by the scanner and the dispatcher.
#pragma once
#include <cmath>
#include <cstdint>
#include <string_view>

#include "interp/errors.h"
#include "interp/real48.h"
#include "interp/state.h"

namespace vk {

// After a built-in function: the integer view follows the long one unless the
// result is a text, and for kinds TEXT..LONG the float view follows it too.
// A handler therefore sets the long register and the kind; a float result
// sets the float register itself.
inline void complete_function_result(Registers& r) {
  if (r.value_kind != KIND_TEXT) r.int_value = static_cast<int16_t>(r.long_value);
  if (r.value_kind >= KIND_TEXT && r.value_kind <= KIND_LONG) r.float_value = r.long_value;
}

// Whole-number results: the value is held in the long register.
inline void set_int_result(Runtime& rt, int32_t v) {
  rt.in.r.long_value = v;
  rt.in.r.value_kind = KIND_INT;
}
inline void set_long_result(Runtime& rt, int32_t v) {
  rt.in.r.long_value = v;
  rt.in.r.value_kind = KIND_LONG;
}

// A whole number given as a float: long and float views both hold it.
inline void set_whole_float_result(Runtime& rt, int32_t v) {
  Registers& r = rt.in.r;
  r.long_value = v;
  r.float_value = v;
  r.value_kind = KIND_FLOAT;
}

// A float with its integer part in the long register; error 200 (and zero in
// both registers) when the value is no finite double.
inline void set_float_result(Runtime& rt, double v) {
  Registers& r = rt.in.r;
  r.value_kind = KIND_FLOAT;
  if (!std::isfinite(v)) {
    r.float_value = 0.0;
    r.long_value = 0;
    raise_error(rt, 200);
    return;
  }
  r.float_value = v;
  r.long_value = real48_trunc(v);
}

// Text results: the text the handler left in the register, or a new one.
inline void set_text_result(Runtime& rt) { rt.in.r.value_kind = KIND_TEXT; }
inline void set_text_result(Runtime& rt, Bytes b) {
  rt.in.r.new_text().set(b);
  rt.in.r.value_kind = KIND_TEXT;
}
inline void set_text_result(Runtime& rt, std::string_view s) {
  rt.in.r.new_text().set(s);
  rt.in.r.value_kind = KIND_TEXT;
}
inline void set_text_result(Runtime& rt, const Text& t) {
  Text& out = rt.in.r.new_text();
  if (&out != &t) out = t;
  rt.in.r.value_kind = KIND_TEXT;
}

}  // namespace vk
