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
  // Compacts in place: w trails i, and each matched pair writes one byte, so the text shrinks by
  // one per pair. Skipping the pair's second byte keeps pairs from overlapping; for example, three
  // backslashes with the pair backslash-backslash give one replacement byte followed by one
  // backslash.
  int w = 0;
  for (int i = 0; i < t.len; ++i) {
    if (i + 1 < t.len && t.b[i] == a && t.b[i + 1] == b) {
      t.b[w++] = to;
      ++i;
    } else {
      t.b[w++] = t.b[i];
    }
  }
  // w never exceeds the old length, so the narrowing to the length field's type cannot overflow.
  t.len = static_cast<uint8_t>(w);
}

// Substitutes single bytes in place, so the length does not change.
void replace_byte(Text& t, uint8_t from, uint8_t to) {
  for (int i = 0; i < t.len; ++i)
    if (t.b[i] == from) t.b[i] = to;
}

// Cuts the next argument off rt.in.args, through the memo when there is one.
Bytes cut_argument(Runtime& rt, uint8_t separator, ScanMemo* m) {
  Interp& in = rt.in;
  Registers& r = in.r;
  const Bytes args = in.args;
  // Program bytes never change, so the same start address, the same remaining length and the same
  // separator mean the same bytes were cut before; the stored result is replayed without
  // searching.
  if (m && m->args_n == args.n && m->sep == separator) {
    r.separator_found = m->found;
    if (m->sets_end) r.end_of_args = true;
    in.args = args.drop(m->skip);
    return args.take(m->arg_n);
  }
  Bytes a;
  int skip = 0;
  bool sets_end = false;
  if (separator == SEP_LIST) {
    // find_separator counts positions from 1 and answers 0 when the separator is absent. Replacing
    // 0 with a value past the end makes an absent separator lose the comparison below.
    const int none = args.n + 5;
    int pc = find_separator(',', args);
    int ps = find_separator(';', args);
    if (pc == 0) pc = none;
    if (ps == 0) ps = none;
    // Both positions can only be equal when neither separator occurs, so the whole rest becomes
    // the last argument.
    if (pc == ps) {
      r.separator_found = ' ';
      a = args;
      sets_end = true;
    } else {
      // The nearer separator wins. For "A,B;C", pc is 2 and ps is 4, so the argument is "A", ','
      // is reported, and "B;C" remains.
      const int p = pc < ps ? pc : ps;
      r.separator_found = pc < ps ? ',' : ';';
      a = args.take(p - 1);
      skip = p;
    }
    // A separator that is the last byte still ends the list. For "A,", the skip is 2 and nothing
    // remains.
    if (args.n - skip <= 0) sets_end = true;
  } else if (separator == SEP_REST) {
    r.separator_found = ' ';
    a = args;
    skip = args.n;
  } else {
    // The requested separator is reported even when it is absent; in that case the whole text is
    // the argument and the argument text becomes empty.
    r.separator_found = separator;
    const int p = find_separator(separator, args);
    a = p > 0 ? args.take(p - 1) : args;
    skip = p > 0 ? p : args.n;
  }
  if (sets_end) r.end_of_args = true;
  in.args = args.drop(skip);
  if (m) {
    *m = ScanMemo{};
    m->args_n = static_cast<int16_t>(args.n);
    m->sep = separator;
    m->found = r.separator_found;
    m->sets_end = sets_end;
    m->arg_n = static_cast<int16_t>(a.n);
    m->skip = static_cast<int16_t>(skip);
  }
  return a;
}

// False when there is no dispatch table or it has no evaluator.
bool eval_system_variable(Runtime& rt) {
  return rt.dispatch && rt.dispatch->eval_sysvar && rt.dispatch->eval_sysvar(rt);
}

// Loads a found variable of the given class into the registers.
void load_variable(Runtime& rt, ArgClass cls, int i) {
  Interp& in = rt.in;
  Registers& r = in.r;
  Variables& v = in.vars;
  switch (cls) {
    // A text variable's numeric views come from parsing its text.
    case ArgClass::TextVar: {
      r.value_kind = KIND_TEXT;
      r.new_text() = v.texts.values[i];
      int32_t lv;
      parse_long(r.text().bytes(), lv);
      r.long_value = lv;
      r.int_value = static_cast<int16_t>(lv);
      parse_float(r.text().bytes(), r.float_value);
      break;
    }
    case ArgClass::FloatVar:
      r.value_kind = KIND_FLOAT;
      r.float_value = v.floats.values[i];
      // The long view is truncated from the float, and the text is formatted lazily with the
      // current decimals and width.
      r.long_value = real48_trunc(r.float_value);
      r.int_value = static_cast<int16_t>(r.long_value);
      set_text_from_float(rt);
      break;
    case ArgClass::LongVar:
      r.value_kind = KIND_LONG;
      load_long(r, v.longs.values[i]);
      set_text_from_long(rt);
      break;
    // IntVar falls here, as do any other classes.
    default:
      r.value_kind = KIND_INT;
      load_long(r, v.ints.values[i]);
      set_text_from_long(rt);
      break;
  }
}

// The newest record of a variable name (upper case) of the class, or 0.
int find_variable(const Variables& v, ArgClass cls, Bytes name) {
  switch (cls) {
    case ArgClass::TextVar: return v.texts.find(name);
    case ArgClass::FloatVar: return v.floats.find(name);
    case ArgClass::LongVar: return v.longs.find(name);
    default: return v.ints.find(name);
  }
}

uint8_t kind_of_class(ArgClass cls) {
  switch (cls) {
    case ArgClass::TextVar: return KIND_TEXT;
    case ArgClass::FloatVar: return KIND_FLOAT;
    case ArgClass::LongVar: return KIND_LONG;
    default: return KIND_INT;
  }
}

// Class of an upper-cased argument that is no string literal.
ArgClass classify_plain(Bytes a) {
  // Classification works by the first and last bytes: a leading sigil marks a system variable
  // (Other) and a trailing one a variable. For example, "A%" is IntVar and "%A" is Other, while
  // "A!$" is TextVar because '$' is tested first. Text without sigils counts as a number, and so
  // does empty text.
  if (a.n == 0) return ArgClass::Number;
  const uint8_t f = a.front(), l = a.back();
  if (l == '#') return ArgClass::Other;
  if (f == '$' || l == '$') return f == '$' ? ArgClass::Other : ArgClass::TextVar;
  if (f == '!' || l == '!') return f == '!' ? ArgClass::Other : ArgClass::FloatVar;
  if (f == '&' || l == '&') return f == '&' ? ArgClass::Other : ArgClass::LongVar;
  if (f == '%' || l == '%') return f == '%' ? ArgClass::Other : ArgClass::IntVar;
  return ArgClass::Number;
}

// Evaluates a name, system variable or number held upper-cased in text();
// answers whether it was found.
bool evaluate_plain(Runtime& rt) {
  Interp& in = rt.in;
  Registers& r = in.r;
  const Bytes a = r.text().bytes();
  const uint8_t f = a.n ? a.front() : 0;
  const ArgClass cls = classify_plain(a);
  switch (cls) {
    case ArgClass::TextVar:
    case ArgClass::FloatVar:
    case ArgClass::LongVar:
    case ArgClass::IntVar: {
      // The kind is set before the lookup, so an undeclared name still leaves its class's kind for
      // the warning and the caller's kind check.
      r.value_kind = kind_of_class(cls);
      const int i = find_variable(in.vars, cls, a);
      if (i == 0) return false;
      load_variable(rt, cls, i);
      return true;
    }
    case ArgClass::Number: {
      // Text with a '.' is a float and anything else is a long; both parses always run, so all
      // three views are filled.
      r.value_kind = a.n && std::memchr(a.p, '.', static_cast<size_t>(a.n)) ? KIND_FLOAT : KIND_LONG;
      int32_t lv;
      parse_long(a, lv);
      r.long_value = lv;
      r.int_value = static_cast<int16_t>(lv);
      // A number that does not convert becomes text, warns with 214, and still counts as found.
      if (!parse_float(a, r.float_value)) {
        r.value_kind = KIND_TEXT;
        raise_warning(rt, 214, r.text());
      }
      return true;
    }
    default:
      break;
  }
  // A trailing '#' names an area; its value is the block's address, and error 243 comes when no
  // block has been made yet.
  if (a.back() == '#') {
    r.value_kind = KIND_LONG;
    const int i = in.vars.areas.find(a);
    if (i == 0) return false;
    const AreaBlock& block = in.vars.areas.values[i];
    r.long_value = static_cast<int32_t>(block.address);
    if (block.address == 0) raise_error(rt, 243);
    r.int_value = static_cast<int16_t>(r.long_value);
    r.float_value = r.long_value;
    format_long(r.new_text(), r.long_value, in.number_width);
    return true;
  }
  // A system variable (or "$" hexadecimal literal): the prefix sets the kind.
  r.value_kind = f == '$' ? KIND_TEXT : f == '!' ? KIND_FLOAT : f == '&' ? KIND_LONG : KIND_INT;
  // Digits are formatted for numeric kinds only; a '$' system variable leaves its own text.
  if (!eval_system_variable(rt)) return false;
  if (f == '!') set_text_from_float(rt);
  else if (f != '$') set_text_from_long(rt);
  return true;
}

// A lone quote counts as a literal, and its inner text is empty.
bool is_literal(Bytes a) { return a.n > 0 && a.front() == '"' && a.back() == '"'; }
Bytes literal_inner(Bytes a) { return a.n > 1 ? Bytes{a.p + 1, a.n - 2} : Bytes{}; }

void warn_undeclared(Runtime& rt) {
  const uint8_t t = rt.in.statement_token;
  // Undeclared names are expected while DECLARE and PARAMETERS run, so those statements do not
  // warn.
  if (t != stmt::DECLARE && t != stmt::PARAMETERS) raise_warning(rt, 215, rt.in.r.text());
}

// Evaluation without memo.
void evaluate(Runtime& rt, Bytes a, uint8_t expected) {
  Registers& r = rt.in.r;
  if (is_literal(a)) {
    r.value_kind = KIND_TEXT;
    apply_escapes(r.new_text(), literal_inner(a), expected == EXPECT_RAW_TEXT);
    return;
  }
  upper_case(r.new_text(), a);
  if (!evaluate_plain(rt)) warn_undeclared(rt);
}

// Evaluation through the memo of the argument's bytes.
void evaluate(Runtime& rt, ScanMemo& m, Bytes a, uint8_t expected) {
  Interp& in = rt.in;
  Registers& r = in.r;
  // Classification happens once per memo; later scans reuse the class until a new cut clears it.
  if (m.cls == ArgClass::Unknown) {
    if (is_literal(a)) {
      const Bytes inner = literal_inner(a);
      // A backslash or a 0x01 byte sends the literal through apply_escapes; any other literal is
      // copied as is.
      const bool escapes = inner.n > 0 && (std::memchr(inner.p, '\\', static_cast<size_t>(inner.n)) ||
                                          std::memchr(inner.p, 0x01, static_cast<size_t>(inner.n)));
      m.cls = escapes ? ArgClass::LiteralEscaped : ArgClass::Literal;
    } else {
      upper_case(r.new_text(), a);
      m.cls = classify_plain(r.text().bytes());
      if (m.cls == ArgClass::Number) {
        const Bytes t = r.text().bytes();
        m.number_kind = t.n && std::memchr(t.p, '.', static_cast<size_t>(t.n)) ? KIND_FLOAT : KIND_LONG;
        parse_long(t, m.long_value);
        // Marking the number Other keeps it off both fast paths, so every scan goes through the
        // general evaluation and warns again.
        if (!parse_float(t, m.float_value)) m.cls = ArgClass::Other;  // the warning comes each time
      }
    }
  }
  switch (m.cls) {
    case ArgClass::Literal:
      r.value_kind = KIND_TEXT;
      r.new_text().set(literal_inner(a));
      return;
    case ArgClass::LiteralEscaped:
      r.value_kind = KIND_TEXT;
      apply_escapes(r.new_text(), literal_inner(a), expected == EXPECT_RAW_TEXT);
      return;
    case ArgClass::Number:
      // The text stays pending as the upper case of the program bytes, which never move.
      r.pend_upper(a);
      r.value_kind = m.number_kind;
      r.long_value = m.long_value;
      r.int_value = static_cast<int16_t>(m.long_value);
      r.float_value = m.float_value;
      return;
    case ArgClass::IntVar:
    case ArgClass::LongVar:
    case ArgClass::TextVar:
    case ArgClass::FloatVar:
      // The binding is looked up again only after declarations change; a miss (index 0) is stored
      // with the epoch too, so repeated undeclared scans skip the search.
      if (m.epoch != in.decl_epoch) {
        upper_case(r.new_text(), a);
        m.index = static_cast<int16_t>(find_variable(in.vars, m.cls, r.text().bytes()));
        m.epoch = in.decl_epoch;
      }
      if (m.index != 0) {
        load_variable(rt, m.cls, m.index);
        return;
      }
      upper_case(r.new_text(), a);
      r.value_kind = kind_of_class(m.cls);
      warn_undeclared(rt);
      return;
    // Other classes are evaluated without the memo on every scan.
    default:
      evaluate(rt, a, expected);
      return;
  }
}

}  // namespace

void Registers::materialize() {
  if (pending_ == PENDING_LONG) format_long(text_, pending_long_, pending_width_);
  else if (pending_ == PENDING_UPPER) upper_case(text_, pending_bytes_);
  else format_float(text_, pending_float_, pending_decimals_, pending_width_);
  pending_ = PENDING_NONE;
}

// All three numeric views are filled from the one whole number.
void load_long(Registers& r, int32_t v) {
  r.long_value = v;
  r.int_value = static_cast<int16_t>(v);
  r.float_value = v;
}

void set_text_from_long(Runtime& rt) {
  rt.in.r.pend_long(rt.in.r.long_value, rt.in.number_width);
}

void set_text_from_float(Runtime& rt) {
  rt.in.r.pend_float(rt.in.r.float_value, rt.in.number_decimals, rt.in.number_width);
}

// Doubled backslashes become 0x01 first, so they cannot start another escape: backslash,
// backslash, n gives a backslash and n, not a line break. Step order matters, and any 0x01 byte
// already in the literal ends up as a backslash as well.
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

void scan_argument_general(Runtime& rt, uint8_t separator, uint8_t expected) {
  Interp& in = rt.in;
  Registers& r = in.r;
  r.value_kind = KIND_NONE;
  // Only a print-list scan may find the argument text empty; every other separator raises 212.
  if (separator != SEP_LIST && in.args.empty()) raise_error(rt, 212);

  if (!in.args.empty() && in.args.front() == '@') {
    // A lone "@" calls with token 0; dropping two bytes past the end is left to Bytes::drop.
    const uint8_t token = in.args.n > 1 ? in.args[1] : 0;
    in.args = in.args.drop(2);
    rt.dispatch->call_function(rt, token);
    scan_detail::after_function_call(in, separator);
  } else {
    // Memos exist only for argument text inside the program's bytes; at() answers nullptr
    // elsewhere, and those scans run without one.
    ScanMemo* m = in.cache_enabled ? in.scan_cache.at(in.args.p) : nullptr;
    const Bytes a = cut_argument(rt, separator, m);
    if (m) evaluate(rt, *m, a, expected);
    else evaluate(rt, a, expected);
  }

  // Raw text is checked as text. EXPECT_ANY accepts every kind, text is rejected only where the
  // expectation is above EXPECT_TEXT, and a text expectation rejects every non-text kind,
  // including none.
  const uint8_t want = expected == EXPECT_RAW_TEXT ? uint8_t{EXPECT_TEXT} : expected;
  if ((want == EXPECT_TEXT && r.value_kind != KIND_TEXT) || (want > EXPECT_TEXT && r.value_kind == KIND_TEXT))
    raise_error(rt, 216, r.text());
}

}  // namespace vk
