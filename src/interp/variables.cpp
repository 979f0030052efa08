// The five variable tables at work: creating records with their limit,
// releasing them on procedure return, and DECLARE, LET, INC, DEC, INCBY, DECBY.
#include "interp/variables.h"

#include "interp/errors.h"
#include "interp/scanner.h"

namespace vk {
namespace {

// Appends one record to `table`; the first record sits at index 1, so `count` is also the newest
// index and 0 can mean that nothing was created. The name is cut to kMaxNameLength bytes. Bumping
// decl_epoch makes every LET name memo look its index up again, since a new record may change
// which record a name finds.
template <class V>
int append_record(Runtime& rt, VarTable<V>& table, int limit_error, Bytes name, const V& initial) {
  if (table.count + 1 > kMaxVariables) {
    raise_error(rt, limit_error);
    return 0;  // error mode -1: the table stays full
  }
  const int i = ++table.count;
  ++rt.in.decl_epoch;
  VarName& n = table.names[i];
  n.len = static_cast<uint8_t>(name.n > kMaxNameLength ? kMaxNameLength : name.n);
  std::memcpy(n.b, name.p, n.len);
  table.values[i] = initial;
  return i;
}

// The newest integer variable named by the upper-cased `name`, or raises 215.
int16_t* find_int_variable(Runtime& rt, const Text& name) {
  // Only names ending in "%" are integer names; any other name raises 103 before the table is
  // searched.
  if (name.len == 0 || name.b[name.len - 1] != '%') {
    raise_error(rt, 103);
    return nullptr;
  }
  VarTable<int16_t>& t = rt.in.vars.ints;
  const int i = t.find(name.bytes());
  if (i == 0) {
    raise_error(rt, 215, name);
    return nullptr;
  }
  return &t.values[i];
}

// INC and DEC take the whole trimmed argument text as the name, while INCBY and DECBY take the
// name before the first "," and scan the rest as the step.
void change_int(Runtime& rt, int delta_sign, bool with_value) {
  Text name;
  if (with_value) {
    split_name_and_rest(rt, ',', name);
  } else {
    upper_case(name, trim_blanks(rt.in.args));
  }
  int16_t* var = find_int_variable(rt, name);
  int delta = 1;
  if (with_value) {
    // The step is scanned even when the variable was not found, so the rest of the arguments is
    // still consumed.
    scan_argument(rt, SEP_REST, EXPECT_ANY);
    delta = rt.in.r.int_value;
  }
  // The sum is formed in uint16_t, so it wraps modulo 65536 instead of overflowing: 32767 plus 1
  // gives 32768, which reads back as -32768.
  if (var) *var = static_cast<int16_t>(static_cast<uint16_t>(*var) + static_cast<uint16_t>(delta_sign * delta));
}

}  // namespace

int var_kind_of(Bytes name) {
  if (name.empty()) return -1;
  switch (name.back()) {
    case '%': return VAR_INT;
    case '&': return VAR_LONG;
    case '$': return VAR_TEXT;
    case '!': return VAR_FLOAT;
    case '#': return VAR_AREA;
    default: return -1;
  }
}

// Each kind has its own table and limit error; an unknown kind creates nothing, raises nothing and
// returns 0.
int create_variable(Runtime& rt, int kind, Bytes name) {
  Variables& v = rt.in.vars;
  switch (kind) {
    case VAR_INT: return append_record<int16_t>(rt, v.ints, 217, name, 0);
    case VAR_LONG: return append_record<int32_t>(rt, v.longs, 218, name, 0);
    case VAR_TEXT: return append_record<Text>(rt, v.texts, 219, name, Text());
    case VAR_FLOAT: return append_record<double>(rt, v.floats, 220, name, 0.0);
    case VAR_AREA: return append_record<AreaBlock>(rt, v.areas, 239, name, AreaBlock());
    default: return 0;
  }
}

// The order is integer, long, text, float, the order release_variables_above reads them back in.
void save_variable_counts(const Runtime& rt, uint16_t counts[4]) {
  const Variables& v = rt.in.vars;
  counts[0] = static_cast<uint16_t>(v.ints.count);
  counts[1] = static_cast<uint16_t>(v.longs.count);
  counts[2] = static_cast<uint16_t>(v.texts.count);
  counts[3] = static_cast<uint16_t>(v.floats.count);
}

void release_variables_above(Runtime& rt, const uint16_t counts[4]) {
  Variables& v = rt.in.vars;
  // Records are values in place; releasing them only lowers the count, and
  // only a release that removes records changes what names are bound to.
  if (v.ints.count <= counts[0] && v.longs.count <= counts[1] && v.texts.count <= counts[2] &&
      v.floats.count <= counts[3])
    return;
  // The epoch changes only when records are really removed, so memos stay bound across returns
  // that removed nothing.
  ++rt.in.decl_epoch;
  if (v.ints.count > counts[0]) v.ints.count = counts[0];
  if (v.longs.count > counts[1]) v.longs.count = counts[1];
  if (v.texts.count > counts[2]) v.texts.count = counts[2];
  if (v.floats.count > counts[3]) v.floats.count = counts[3];
}

// Splits at the first plain ",", with no regard to quotes or parentheses. Without a comma the rest
// is the last name, but the arguments are left as they were and only end_of_args marks the end.
bool read_declared_name(Runtime& rt) {
  Interp& in = rt.in;
  Bytes name;
  const int comma = find_bytes(in.args, Bytes{reinterpret_cast<const uint8_t*>(","), 1});
  if (comma == 0) {
    name = in.args;
    in.r.end_of_args = true;  // the arguments keep their content
  } else {
    name = in.args.take(comma - 1);
    in.args = in.args.drop(comma);
  }
  Text& t = in.r.text();
  upper_case(t, trim_blanks(name));
  if (var_kind_of(t.bytes()) < 0 || std::memchr(t.b, ' ', t.len) != nullptr) {
    raise_error(rt, 122, t);
    return false;
  }
  // An overlong name raises 123 but still answers true, so the caller declares it, and
  // append_record cuts it to kMaxNameLength.
  if (t.len > kMaxNameLength) raise_error(rt, 123, t);
  return true;
}

// Without the separator the whole argument text becomes the name and the arguments are left empty.
void split_name_and_rest(Runtime& rt, uint8_t c, Text& name) {
  Interp& in = rt.in;
  const int p = find_bytes(in.args, Bytes{&c, 1});
  if (p == 0) {
    upper_case(name, trim_blanks(in.args));
    in.args = in.args.drop(in.args.n);
    return;
  }
  upper_case(name, trim_blanks(in.args.take(p - 1)));
  in.args = trim_blanks(in.args.drop(p));
}

// A rejected name is skipped, but the loop still goes on: "A%, B$" declares A% and then B$.
void stmt_declare(Runtime& rt) {
  rt.in.r.end_of_args = false;
  while (!rt.in.r.end_of_args) {
    if (read_declared_name(rt)) create_variable(rt, var_kind_of(rt.in.r.text().bytes()), rt.in.r.text().bytes());
  }
}

// Splits "name = rest" for LET through the statement's name memo; returns the
// memo (nullptr without memos) and points `name` at the upper-cased name (in
// the memo, or in `scratch`).
NameMemo* split_target(Runtime& rt, uint8_t c, Text& scratch, const Text*& name) {
  Interp& in = rt.in;
  NameMemo* m = in.cache_enabled ? in.scan_cache.name_at(in.args.p) : nullptr;
  // The memo is keyed by the argument pointer; it is reused only when the length and the separator
  // also match, and it restores the rest from the stored offset and length without splitting
  // again.
  if (m && m->args_n == in.args.n && m->separator == c) {
    name = &m->name;
    in.args = Bytes{in.args.p + m->rest_skip, m->rest_n};
    return m;
  }
  const Bytes before = in.args;
  split_name_and_rest(rt, c, scratch);
  name = &scratch;
  if (m) {
    *m = NameMemo{};
    // For "X% = 5" (6 bytes) the trimmed rest "5" starts 5 bytes in, so rest_skip is 5 and rest_n
    // is 1.
    m->args_n = static_cast<int16_t>(before.n);
    m->separator = c;
    m->name = scratch;
    m->kind = static_cast<int8_t>(var_kind_of(scratch.bytes()));
    m->rest_skip = static_cast<int16_t>(in.args.p - before.p);
    m->rest_n = static_cast<int16_t>(in.args.n);
  }
  return m;
}

// Without a memo every call searches the table. With one, the search runs again only when
// decl_epoch has moved since the index was stored.
template <class V>
int bound_index(Runtime& rt, NameMemo* m, const VarTable<V>& table, const Text& name) {
  if (!m) return table.find(name.bytes());
  if (m->epoch != rt.in.decl_epoch) {
    m->index = static_cast<int16_t>(table.find(name.bytes()));
    m->epoch = rt.in.decl_epoch;
  }
  return m->index;
}

void stmt_let(Runtime& rt) {
  Interp& in = rt.in;
  Registers& r = in.r;
  // The common case: a number variable already bound by the memo.
  NameMemo* nm = in.cache_enabled ? in.scan_cache.name_at(in.args.p) : nullptr;
  // The fast path needs a memo bound in the current epoch to a real record of a number kind; text
  // values go the long way because they are built from a list.
  if (nm && nm->args_n == in.args.n && nm->separator == '=' && nm->epoch == in.decl_epoch && nm->index != 0 &&
      nm->kind != VAR_TEXT) {
    in.args = Bytes{in.args.p + nm->rest_skip, nm->rest_n};
    scan_argument(rt, SEP_REST, EXPECT_ANY);
    Variables& v = in.vars;
    if (nm->kind == VAR_LONG) v.longs.values[nm->index] = r.long_value;
    else if (nm->kind == VAR_INT) v.ints.values[nm->index] = r.int_value;
    else v.floats.values[nm->index] = r.float_value;
    return;
  }
  Text scratch;
  const Text* target;
  NameMemo* m = split_target(rt, '=', scratch, target);
  const Text& name = *target;
  const int kind = var_kind_of(name.bytes());
  bool assigned = false;
  if (kind == VAR_TEXT) {
    Text value;
    r.end_of_args = false;
    // List items are concatenated, and an item followed by "," gets one space: "x", "y" gives "x
    // y". Text::append cuts the result at 255 bytes.
    do {
      scan_argument(rt, SEP_LIST, EXPECT_ANY);
      value.append(r.text());
      if (r.separator_found == ',') value.push(' ');
    } while (!r.end_of_args);
    const int i = bound_index(rt, m, in.vars.texts, name);
    if (i) in.vars.texts.values[i] = value, assigned = true;
  } else {
    scan_argument(rt, SEP_REST, EXPECT_ANY);
    if (kind == VAR_FLOAT) {
      const int i = bound_index(rt, m, in.vars.floats, name);
      if (i) in.vars.floats.values[i] = r.float_value, assigned = true;
    } else if (kind == VAR_LONG) {
      const int i = bound_index(rt, m, in.vars.longs, name);
      if (i) in.vars.longs.values[i] = r.long_value, assigned = true;
    } else if (kind == VAR_INT) {
      const int i = bound_index(rt, m, in.vars.ints, name);
      if (i) in.vars.ints.values[i] = r.int_value, assigned = true;
    }
  }
  // Both an unknown name and a name with no kind suffix end here as 215.
  if (!assigned) raise_error(rt, 215, name);
}

void stmt_inc(Runtime& rt) { change_int(rt, 1, false); }
void stmt_dec(Runtime& rt) { change_int(rt, -1, false); }
void stmt_incby(Runtime& rt) { change_int(rt, 1, true); }
void stmt_decby(Runtime& rt) { change_int(rt, -1, true); }

}  // namespace vk
