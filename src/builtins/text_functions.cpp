// The text built-ins. Each reads its arguments with scan_argument ("," between
// them, ")" after the last), copying a text before the next argument can
// overwrite the registers, and leaves its result in the registers. A position
// or element number below 1 is a fatal error; where the error mode lets the
// program go on, the result is an empty text.
#include "builtins/text_functions.h"

#include <cstring>

#include "builtins/code_pages.h"
#include "builtins/crypt.h"
#include "builtins/number_picture.h"
#include "interp/errors.h"
#include "interp/handler_kit.h"
#include "interp/numbers.h"
#include "interp/real48.h"
#include "interp/scanner.h"
#include "interp/tokens.h"

namespace vk {
namespace {

constexpr int kErrStringIndex = 204;
constexpr int kErrSubstringNumber = 205;

// Scans a text argument (any kind for `s`, EXPECT_TEXT for `t`) into `out`.
void scan_text(Runtime& rt, uint8_t separator, uint8_t expected, Text& out) {
  scan_argument(rt, separator, expected);
  out = rt.in.r.text();
}

// -1, 0 or 1 by byte codes; a prefix sorts first.
int compare(Bytes a, Bytes b) {
  const int n = a.n < b.n ? a.n : b.n;
  if (n > 0)
    if (const int c = std::memcmp(a.p, b.p, static_cast<size_t>(n))) return c < 0 ? -1 : 1;
  return a.n < b.n ? -1 : a.n > b.n ? 1 : 0;
}

// The two texts of a comparison: the first copied, the second left in text().
int compare_arguments(Runtime& rt) {
  Text first;
  scan_text(rt, ',', EXPECT_ANY, first);
  scan_argument(rt, ')', EXPECT_ANY);
  return compare(first.bytes(), rt.in.r.text().bytes());
}

void fn_len(Runtime& rt) {
  scan_argument(rt, ')', EXPECT_ANY);
  set_int_result(rt, rt.in.r.text().len);
}

void fn_ord(Runtime& rt) {
  scan_argument(rt, ')', EXPECT_ANY);
  const Text& t = rt.in.r.text();
  set_int_result(rt, t.len > 0 ? t.b[0] : 0);
}

void fn_chr(Runtime& rt) {
  const uint8_t code = static_cast<uint8_t>(scan_int(rt, ')'));
  set_text_result(rt, Bytes{&code, 1});
}

void fn_add(Runtime& rt) {
  Text joined;
  scan_text(rt, ',', EXPECT_ANY, joined);
  scan_argument(rt, ')', EXPECT_ANY);
  joined.append(rt.in.r.text());
  set_text_result(rt, joined);
}

void fn_mid(Runtime& rt) {
  Text s;
  scan_text(rt, ',', EXPECT_ANY, s);
  const int position = scan_int(rt, ',');
  const int count = scan_int(rt, ')');
  Text& out = rt.in.r.new_text();
  out.clear();
  if (position < 1) {
    raise_error(rt, kErrStringIndex);
  } else if (position <= s.len && count > 0) {
    out.set(s.bytes().drop(position - 1).take(count));
  }
  set_text_result(rt);
}

void fn_del(Runtime& rt) {
  Text s;
  scan_text(rt, ',', EXPECT_ANY, s);
  const int position = scan_int(rt, ',');
  const int count = scan_int(rt, ')');
  Text& out = rt.in.r.new_text();
  out.clear();
  if (position < 1) {
    raise_error(rt, kErrStringIndex);
  } else {
    out = s;
    if (position <= s.len && count > 0) {
      out.set(s.bytes().take(position - 1));
      out.append(s.bytes().drop(position - 1 + count));
    }
  }
  set_text_result(rt);
}

void fn_ins(Runtime& rt) {
  Text inserted, s;
  scan_text(rt, ',', EXPECT_ANY, inserted);
  scan_text(rt, ',', EXPECT_ANY, s);
  const int position = scan_int(rt, ')');
  Text& out = rt.in.r.new_text();
  out.clear();
  if (position < 1) {
    raise_error(rt, kErrStringIndex);
  } else {
    out.set(s.bytes().take(position - 1));
    out.append(inserted);
    out.append(s.bytes().drop(position - 1));
  }
  set_text_result(rt);
}

void fn_instr(Runtime& rt) {
  Text needle;
  scan_text(rt, ',', EXPECT_ANY, needle);
  scan_argument(rt, ')', EXPECT_ANY);
  set_int_result(rt, find_bytes(rt.in.r.text().bytes(), needle.bytes()));
}

void fn_replace(Runtime& rt) {
  Text s, pattern;
  scan_text(rt, ',', EXPECT_ANY, s);
  scan_text(rt, ',', EXPECT_TEXT, pattern);
  scan_argument(rt, ')', EXPECT_TEXT);
  Text& r = rt.in.r.text();
  replace_all(r, s.bytes(), pattern.bytes(), r.bytes());
  set_text_result(rt);
}

void fn_substr(Runtime& rt) {
  Text s;
  scan_text(rt, ',', EXPECT_ANY, s);
  const int n = scan_int(rt, ',');
  scan_argument(rt, ')', EXPECT_ANY);
  Text& out = rt.in.r.text();
  if (n < 1) {
    raise_error(rt, kErrSubstringNumber);
    out.clear();
    set_text_result(rt);
    return;
  }
  const Bytes separator = out.bytes();
  Bytes element = s.bytes();
  // The count of elements to skip is held in one byte: 257 acts as 1.
  for (int skip = (n - 1) % 256; skip > 0 && !element.empty(); --skip) {
    const int p = find_bytes(element, separator);
    element = p == 0 ? element.drop(element.n) : element.drop(p - 1 + separator.n);
  }
  if (const int p = find_bytes(element, separator)) element = element.take(p - 1);
  out.set(element);
  set_text_result(rt);
}

void fn_trim(Runtime& rt) {
  scan_argument(rt, ')', EXPECT_ANY);
  trim_blanks(rt.in.r.text());
  set_text_result(rt);
}

void fn_upper(Runtime& rt) {
  scan_argument(rt, ')', EXPECT_ANY);
  Text& t = rt.in.r.text();
  for (int i = 0; i < t.len; ++i) t.b[i] = upper_byte(t.b[i]);
  set_text_result(rt);
}

void fn_lower(Runtime& rt) {
  scan_argument(rt, ')', EXPECT_ANY);
  Text& t = rt.in.r.text();
  for (int i = 0; i < t.len; ++i) t.b[i] = lower_byte(t.b[i]);
  set_text_result(rt);
}

void fn_equ(Runtime& rt) { set_int_result(rt, compare_arguments(rt) == 0); }
void fn_neq(Runtime& rt) { set_int_result(rt, compare_arguments(rt) != 0); }
void fn_lt(Runtime& rt) { set_int_result(rt, compare_arguments(rt) < 0); }
void fn_gt(Runtime& rt) { set_int_result(rt, compare_arguments(rt) > 0); }

// A float by the number format; any other kind (a text too) formats the long
// register as it stands.
void fn_str(Runtime& rt) {
  scan_argument(rt, ')', EXPECT_ANY);
  if (rt.in.r.value_kind == KIND_FLOAT) set_text_from_float(rt);
  else set_text_from_long(rt);
  set_text_result(rt);
}

void fn_val(Runtime& rt) {
  Registers& r = rt.in.r;
  scan_argument(rt, ')', EXPECT_ANY);
  trim_blanks(r.text());
  const Bytes t = r.text().bytes();
  int32_t v;
  parse_long(t, v);
  r.long_value = v;
  r.int_value = static_cast<int16_t>(v);
  parse_float(t, r.float_value);
  r.value_kind = std::memchr(t.p, '.', static_cast<size_t>(t.n)) ? KIND_FLOAT : KIND_LONG;
}

void fn_ansi_to_oem(Runtime& rt) {
  scan_argument(rt, ')', EXPECT_TEXT);
  ansi_to_oem(rt.in.r.text(), rt.in.r.text().bytes());
  set_text_result(rt);
}

void fn_oem_to_ansi(Runtime& rt) {
  scan_argument(rt, ')', EXPECT_TEXT);
  oem_to_ansi(rt.in.r.text(), rt.in.r.text().bytes());
  set_text_result(rt);
}

// Both values are always evaluated; the chosen one is the result, marked as a
// text (the dispatcher then sets the float register from the long one).
void fn_if(Runtime& rt) {
  Registers& r = rt.in.r;
  const bool condition = scan_int(rt, ',') != 0;
  if (!condition) {
    scan_argument(rt, ',', EXPECT_ANY);
    scan_argument(rt, ')', EXPECT_ANY);
  } else {
    scan_argument(rt, ',', EXPECT_ANY);
    const int32_t saved_long = r.long_value;
    const double saved_float = to_real48(r.float_value);
    const Text saved_text = r.text();
    scan_argument(rt, ')', EXPECT_ANY);
    r.long_value = saved_long;
    r.int_value = static_cast<int16_t>(saved_long);
    r.float_value = saved_float;
    r.text() = saved_text;
  }
  set_text_result(rt);
}

}  // namespace

uint8_t lower_byte(uint8_t c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return static_cast<uint8_t>(c + 0x20);
  return c;
}

void install_text_functions(Dispatch& d) {
  d.functions[fn::LEN] = fn_len;
  d.functions[fn::ORD] = fn_ord;
  d.functions[fn::CHR_TEXT] = fn_chr;
  d.functions[fn::ADD_TEXT] = fn_add;
  d.functions[fn::MID_TEXT] = fn_mid;
  d.functions[fn::DEL_TEXT] = fn_del;
  d.functions[fn::INS_TEXT] = fn_ins;
  d.functions[fn::INSTR] = fn_instr;
  d.functions[fn::REPLACE_TEXT] = fn_replace;
  d.functions[fn::SUBSTR_TEXT] = fn_substr;
  d.functions[fn::TRIM_TEXT] = fn_trim;
  d.functions[fn::UPPER_TEXT] = fn_upper;
  d.functions[fn::LOWER_TEXT] = fn_lower;
  d.functions[fn::EQU_TEXT] = fn_equ;
  d.functions[fn::NEQ_TEXT] = fn_neq;
  d.functions[fn::LT_TEXT] = fn_lt;
  d.functions[fn::GT_TEXT] = fn_gt;
  d.functions[fn::STR_TEXT] = fn_str;
  d.functions[fn::VAL] = fn_val;
  d.functions[fn::FORMAT_TEXT] = fn_format;
  d.functions[fn::ANSITOOEM_TEXT] = fn_ansi_to_oem;
  d.functions[fn::OEMTOANSI_TEXT] = fn_oem_to_ansi;
  d.functions[fn::CRYPT_TEXT] = fn_crypt;
  d.functions[fn::IF] = fn_if;
  d.statements[stmt::CRYPTKEY] = stmt_cryptkey;
}

}  // namespace vk
