// scan_argument: cutting arguments at separators, string literals with their
// escapes, variables, system variables, numbers and "@" function calls, and
// the kind check.
#include "interp/scanner.h"

#include <cstring>

#include "interp/errors.h"
#include "interp/numbers.h"
#include "interp/real48.h"
#include "interp/tokens.h"

namespace vk {
namespace {

// One escape step: every occurrence of `from` (two bytes) becomes `to`.
void replace_pair(Text& t, uint8_t a, uint8_t b, uint8_t to) {
  int w = 0;
  for (int i = 0; i < t.len; ++i) {
    if (i + 1 < t.len && t.b[i] == a && t.b[i + 1] == b) {
      t.b[w++] = to;
      ++i;
    } else {
      t.b[w++] = t.b[i];
    }
  }
  t.len = static_cast<uint8_t>(w);
}

void replace_byte(Text& t, uint8_t from, uint8_t to) {
  for (int i = 0; i < t.len; ++i)
    if (t.b[i] == from) t.b[i] = to;
}

void after_function_call(Runtime& rt, uint8_t separator) {
  Interp& in = rt.in;
  Registers& r = in.r;
  if (!in.args.empty() && in.args.front() == ')') in.args = in.args.drop(1);
  if (in.args.empty()) {
    r.separator_found = ' ';
    if (separator == SEP_LIST) r.end_of_args = true;
    return;
  }
  const uint8_t c = in.args.front();
  if ((separator == SEP_LIST && (c == ',' || c == ';')) || c == separator) {
    r.separator_found = c;
    in.args = in.args.drop(1);
  }
}

// Cuts the next argument off rt.in.args.
Bytes cut_argument(Runtime& rt, uint8_t separator) {
  Interp& in = rt.in;
  Registers& r = in.r;
  Bytes a;
  if (separator == SEP_LIST) {
    const int none = in.args.n + 5;
    int pc = find_separator(',', in.args);
    int ps = find_separator(';', in.args);
    if (pc == 0) pc = none;
    if (ps == 0) ps = none;
    if (pc == ps) {
      r.separator_found = ' ';
      a = in.args;
      r.end_of_args = true;
    } else {
      const int p = pc < ps ? pc : ps;
      r.separator_found = pc < ps ? ',' : ';';
      a = in.args.take(p - 1);
      in.args = in.args.drop(p);
    }
    if (in.args.empty()) r.end_of_args = true;
  } else if (separator == SEP_REST) {
    r.separator_found = ' ';
    a = in.args;
    in.args = in.args.drop(in.args.n);
  } else {
    r.separator_found = separator;
    const int p = find_separator(separator, in.args);
    if (p > 0) {
      a = in.args.take(p - 1);
      in.args = in.args.drop(p);
    } else {
      a = in.args;
      in.args = in.args.drop(in.args.n);
    }
  }
  return a;
}

bool eval_system_variable(Runtime& rt) {
  return rt.dispatch && rt.dispatch->eval_sysvar && rt.dispatch->eval_sysvar(rt);
}

// Evaluates a name, system variable or number held upper-cased in text_value;
// answers whether it was found.
bool evaluate_plain(Runtime& rt) {
  Interp& in = rt.in;
  Registers& r = in.r;
  const Bytes a = r.text_value.bytes();
  const uint8_t f = a.n ? a.front() : 0;
  const uint8_t l = a.n ? a.back() : 0;
  Variables& v = in.vars;

  if (a.n && l == '#') {
    r.value_kind = KIND_LONG;
    const int i = v.areas.find(a);
    if (i == 0) return false;
    const AreaBlock& block = v.areas.values[i];
    r.long_value = static_cast<int32_t>(block.address);
    if (block.address == 0) raise_error(rt, 243);
    r.int_value = static_cast<int16_t>(r.long_value);
    r.float_value = r.long_value;
    format_long(r.text_value, r.long_value, in.number_width);
    return true;
  }
  if (a.n && (f == '$' || l == '$')) {
    r.value_kind = KIND_TEXT;
    if (f == '$') return eval_system_variable(rt);
    const int i = v.texts.find(a);
    if (i == 0) return false;
    r.text_value = v.texts.values[i];
    int32_t lv;
    parse_long(r.text_value.bytes(), lv);
    r.long_value = lv;
    r.int_value = static_cast<int16_t>(lv);
    parse_float(r.text_value.bytes(), r.float_value);
    return true;
  }
  if (a.n && (f == '!' || l == '!')) {
    r.value_kind = KIND_FLOAT;
    if (f == '!') {
      if (!eval_system_variable(rt)) return false;
    } else {
      const int i = v.floats.find(a);
      if (i == 0) return false;
      r.float_value = v.floats.values[i];
      r.long_value = real48_trunc(r.float_value);
      r.int_value = static_cast<int16_t>(r.long_value);
    }
    set_text_from_float(rt);
    return true;
  }
  if (a.n && (f == '&' || l == '&')) {
    r.value_kind = KIND_LONG;
    if (f == '&') {
      if (!eval_system_variable(rt)) return false;
    } else {
      const int i = v.longs.find(a);
      if (i == 0) return false;
      load_long(r, v.longs.values[i]);
    }
    set_text_from_long(rt);
    return true;
  }
  if (a.n && (f == '%' || l == '%')) {
    r.value_kind = KIND_INT;
    if (f == '%') {
      if (!eval_system_variable(rt)) return false;
    } else {
      const int i = v.ints.find(a);
      if (i == 0) return false;
      load_long(r, v.ints.values[i]);
    }
    set_text_from_long(rt);
    return true;
  }
  // A number.
  r.value_kind = std::memchr(a.p, '.', static_cast<size_t>(a.n)) ? KIND_FLOAT : KIND_LONG;
  int32_t lv;
  parse_long(a, lv);
  r.long_value = lv;
  r.int_value = static_cast<int16_t>(lv);
  if (!parse_float(a, r.float_value)) {
    r.value_kind = KIND_TEXT;
    raise_warning(rt, 214, r.text_value);
  }
  return true;
}

}  // namespace

void load_long(Registers& r, int32_t v) {
  r.long_value = v;
  r.int_value = static_cast<int16_t>(v);
  r.float_value = v;
}

void set_text_from_long(Runtime& rt) {
  format_long(rt.in.r.text_value, rt.in.r.long_value, rt.in.number_width);
}

void set_text_from_float(Runtime& rt) {
  format_float(rt.in.r.text_value, rt.in.r.float_value, rt.in.number_decimals, rt.in.number_width);
}

void apply_escapes(Text& out, Bytes inner, bool raw) {
  out.set(inner);
  const bool has_backslash = std::memchr(out.b, '\\', out.len) != nullptr;
  const bool has_placeholder = std::memchr(out.b, 0x01, out.len) != nullptr;
  if (!has_backslash && !has_placeholder) return;
  replace_pair(out, '\\', '\\', 0x01);
  if (!raw) {
    replace_pair(out, '\\', 'n', 0x0D);
    replace_pair(out, '\\', 'a', 0x08);
    replace_pair(out, '\\', 't', 0x09);
    replace_pair(out, '\\', '.', '\\');
  }
  replace_byte(out, 0x01, '\\');
}

void scan_argument(Runtime& rt, uint8_t separator, uint8_t expected) {
  Interp& in = rt.in;
  Registers& r = in.r;
  r.value_kind = KIND_NONE;
  if (separator != SEP_LIST && in.args.empty()) raise_error(rt, 212);

  if (!in.args.empty() && in.args.front() == '@') {
    const uint8_t token = in.args.n > 1 ? in.args[1] : 0;
    in.args = in.args.drop(2);
    rt.dispatch->call_function(rt, token);
    after_function_call(rt, separator);
  } else {
    const Bytes a = cut_argument(rt, separator);
    if (a.n > 0 && a.front() == '"' && a.back() == '"') {
      r.value_kind = KIND_TEXT;
      apply_escapes(r.text_value, a.n > 1 ? Bytes{a.p + 1, a.n - 2} : Bytes{}, expected == EXPECT_RAW_TEXT);
    } else {
      upper_case(r.text_value, a);
      const bool found = evaluate_plain(rt);
      if (!found && in.statement_token != stmt::DECLARE && in.statement_token != stmt::PARAMETERS)
        raise_warning(rt, 215, r.text_value);
    }
  }

  const uint8_t want = expected == EXPECT_RAW_TEXT ? uint8_t{EXPECT_TEXT} : expected;
  if ((want == EXPECT_TEXT && r.value_kind != KIND_TEXT) || (want > EXPECT_TEXT && r.value_kind == KIND_TEXT))
    raise_error(rt, 216, r.text_value);
}

}  // namespace vk
