// The argument scanner: cuts the next argument off the argument text at a
// separator, evaluates it into the value registers and checks its kind.
#pragma once
#include "interp/call_plan.h"
#include "interp/errors.h"
#include "interp/handler_kit.h"
#include "interp/real48.h"
#include "interp/state.h"

namespace vk {

// The general scanner: every argument form, with or without memos.
void scan_argument_general(Runtime& rt, uint8_t separator, uint8_t expected);

namespace scan_detail {
// The memo's answer for a plain argument whose cut, class and binding are all
// known: loads the registers and answers true. Anything else (first scans,
// escapes, names not bound yet, undeclared names) answers false before it
// changes anything, and takes the general path.
inline bool scan_from_memo(Interp& in, const ScanMemo& m) {
  Registers& r = in.r;
  if (m.cls < ArgClass::Literal || m.cls > ArgClass::FloatVar) return false;
  const int16_t index = m.index;
  if (m.cls >= ArgClass::IntVar && (m.epoch != in.decl_epoch || index == 0)) return false;
  const Bytes args = in.args;
  const Bytes a{args.p, m.arg_n};
  r.separator_found = m.found;
  if (m.sets_end) r.end_of_args = true;
  in.args = Bytes{args.p + m.skip, args.n - m.skip};
  switch (m.cls) {
    case ArgClass::Literal:
      r.value_kind = KIND_TEXT;
      r.new_text().set(a.p + 1, a.n - 2);
      break;
    case ArgClass::Number:
      r.value_kind = m.number_kind;
      r.long_value = m.long_value;
      r.int_value = static_cast<int16_t>(m.long_value);
      r.float_value = m.float_value;
      r.pend_upper(a);
      break;
    case ArgClass::IntVar: {
      const int16_t v = in.vars.ints.values[index];
      r.value_kind = KIND_INT;
      r.int_value = v;
      r.long_value = v;
      r.float_value = v;
      r.pend_long(v, in.number_width);
      break;
    }
    case ArgClass::LongVar: {
      const int32_t v = in.vars.longs.values[index];
      r.value_kind = KIND_LONG;
      r.long_value = v;
      r.int_value = static_cast<int16_t>(v);
      r.float_value = v;
      r.pend_long(v, in.number_width);
      break;
    }
    default: {  // FloatVar
      const double v = in.vars.floats.values[index];
      r.value_kind = KIND_FLOAT;
      r.float_value = v;
      r.long_value = real48_trunc(v);
      r.int_value = static_cast<int16_t>(r.long_value);
      r.pend_float(v, in.number_decimals, in.number_width);
      break;
    }
  }
  return true;
}

// After a function call: one ")" is removed, then the separator that follows
// (for a print list "," or ";") is taken.
inline void after_function_call(Interp& in, uint8_t separator) {
  Registers& r = in.r;
  if (in.args.n > 0 && in.args.p[0] == ')') in.args = Bytes{in.args.p + 1, in.args.n - 1};
  if (in.args.n <= 0) {
    r.separator_found = ' ';
    if (separator == SEP_LIST) r.end_of_args = true;
    return;
  }
  const uint8_t c = in.args.p[0];
  if ((separator == SEP_LIST && (c == ',' || c == ';')) || c == separator) {
    r.separator_found = c;
    in.args = Bytes{in.args.p + 1, in.args.n - 1};
  }
}

// The kind check: 216 when a text is expected and none came, or the reverse.
inline void check_kind(Runtime& rt, uint8_t expected) {
  const uint8_t kind = rt.in.r.value_kind;
  if (kind == KIND_TEXT ? expected == EXPECT_NUMBER : (expected == EXPECT_TEXT || expected == EXPECT_RAW_TEXT))
    raise_error(rt, 216, rt.in.r.text());
}

}  // namespace scan_detail

// Separator: a single character, SEP_REST (" ") or SEP_LIST ("p").
// Expected kind: EXPECT_ANY, EXPECT_TEXT, EXPECT_NUMBER or EXPECT_RAW_TEXT.
// Arguments whose memo is complete are read here; all others by the general
// scanner.
inline void scan_argument(Runtime& rt, uint8_t separator, uint8_t expected) {
  Interp& in = rt.in;
  const Bytes args = in.args;
  if (args.n > 1 && args.p[0] == '@') {
    // A built-in function: its handler, the normalisation of the registers
    // (integer and float views follow the long one), then the separator.
    const Handler h = rt.dispatch->functions[args.p[1]];
    if (h) {
      Registers& r = in.r;
      r.value_kind = KIND_NONE;
      const OperandHandler op = in.cache_enabled ? rt.dispatch->operand_functions[args.p[1]] : nullptr;
      if (!op || !run_call_plan(rt, op)) {
        in.args = Bytes{args.p + 2, args.n - 2};
        h(rt);
      }
      complete_function_result(r);
      scan_detail::after_function_call(in, separator);
      scan_detail::check_kind(rt, expected);
      return;
    }
  } else if (args.n > 0 && in.cache_enabled) {
    const ScanMemo* m = in.scan_cache.at(args.p);
    if (m && m->args_n == args.n && m->sep == separator && scan_detail::scan_from_memo(in, *m)) {
      scan_detail::check_kind(rt, expected);
      return;
    }
  }
  scan_argument_general(rt, separator, expected);
}

// One argument read for its integer or long view.
inline int16_t scan_int(Runtime& rt, uint8_t separator, uint8_t expected = EXPECT_ANY) {
  scan_argument(rt, separator, expected);
  return rt.in.r.int_value;
}
inline int32_t scan_long(Runtime& rt, uint8_t separator, uint8_t expected = EXPECT_ANY) {
  scan_argument(rt, separator, expected);
  return rt.in.r.long_value;
}

// The text of a string literal (without its quotes) with the escape
// sequences applied: \\ \n \a \t \. ; with `raw` only \\ becomes one
// backslash.
void apply_escapes(Text& out, Bytes inner, bool raw);

// Registers for a whole number / a float, as the scanner fills them.
void load_long(Registers& r, int32_t v);
void set_text_from_long(Runtime& rt);
void set_text_from_float(Runtime& rt);

}  // namespace vk
