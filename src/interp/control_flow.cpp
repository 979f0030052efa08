// Block statements found by scanning the line table at run time, labels found
// by comparing line texts, and the call stack shared by GOSUB and procedures.
#include "interp/control_flow.h"

#include "interp/errors.h"
#include "interp/param_guard.h"
#include "interp/scanner.h"
#include "interp/tokens.h"
#include "interp/variables.h"

namespace vk {
namespace {

uint8_t token_of(const Runtime& rt, int line) {
  const Bytes b = rt.in.lines.line(line);
  return b.n > 0 ? b[0] : 0;
}

bool holds(const Runtime& rt, bool invert) { return (rt.in.r.int_value != 0) != invert; }

// Memos of the searches: targets[n] holds the line where a pure search from
// line n stops (0 = not searched yet, -1 = runs past the last line).
int32_t& memo_slot(Runtime& rt, std::vector<int32_t>& table, int line) {
  if (table.size() != static_cast<size_t>(rt.in.lines.count) + 1) table.assign(rt.in.lines.count + 1, 0);
  return table[static_cast<size_t>(line)];
}

// The next line after `from` at nesting level 0 whose token is ENDIF, or, with
// `branches`, also ELSE or ELSEIF; -1 when there is none. Nested IF and IFNOT
// lines open levels that their ENDIF closes.
int32_t scan_if_level(const Runtime& rt, int from, bool branches) {
  int nesting = 0;
  for (int n = from + 1; n <= rt.in.lines.count; ++n) {
    const uint8_t t = token_of(rt, n);
    if (t == stmt::IF || t == stmt::IFNOT) {
      ++nesting;
    } else if (t == stmt::ENDIF) {
      if (nesting == 0) return n;
      --nesting;
    } else if (branches && nesting == 0 && (t == stmt::ELSE || t == stmt::ELSEIF)) {
      return n;
    }
  }
  return -1;
}

int32_t next_if_line(Runtime& rt, int from, bool branches) {
  if (!rt.in.cache_enabled) return scan_if_level(rt, from, branches);
  int32_t& slot = memo_slot(rt, branches ? rt.in.memo_next_branch : rt.in.memo_block_end, from);
  if (slot == 0) slot = scan_if_level(rt, from, branches);
  return slot;
}

// Forward search for the end of an IF branch. With `try_branches` (a false IF)
// an ELSE or a true ELSEIF at the same level stops the search too; the
// conditions of the ELSEIF lines passed are evaluated in order.
bool search_if_end(Runtime& rt, bool try_branches) {
  Interp& in = rt.in;
  for (;;) {
    const int32_t n = next_if_line(rt, in.current_line, try_branches);
    if (n < 0) {
      in.current_line = in.lines.count;
      return false;
    }
    in.current_line = n;
    if (!try_branches || token_of(rt, n) != stmt::ELSEIF) return true;
    in.args = in.lines.line(n).drop(1);
    scan_argument(rt, SEP_REST, EXPECT_ANY);
    if (in.r.int_value != 0) return true;
  }
}

int32_t scan_block_end(const Runtime& rt, int from, uint8_t open_a, uint8_t open_b, uint8_t close) {
  int nesting = 0;
  for (int n = from + 1; n <= rt.in.lines.count; ++n) {
    const uint8_t t = token_of(rt, n);
    if (t == open_a || t == open_b) {
      ++nesting;
    } else if (t == close) {
      if (nesting == 0) return n;
      --nesting;
    }
  }
  return -1;
}

// Forward search for the token closing a block that `open_a`/`open_b` nest.
bool search_block_end(Runtime& rt, uint8_t open_a, uint8_t open_b, uint8_t close) {
  Interp& in = rt.in;
  int32_t n;
  if (in.cache_enabled) {
    int32_t& slot = memo_slot(rt, in.memo_block_end, in.current_line);
    if (slot == 0) slot = scan_block_end(rt, in.current_line, open_a, open_b, close);
    n = slot;
  } else {
    n = scan_block_end(rt, in.current_line, open_a, open_b, close);
  }
  in.current_line = n < 0 ? in.lines.count : n;
  return n >= 0;
}

void if_statement(Runtime& rt, bool invert, int not_found) {
  scan_argument(rt, SEP_REST, EXPECT_ANY);
  if (!holds(rt, invert) && !search_if_end(rt, true)) raise_error(rt, not_found);
}

void stmt_if(Runtime& rt) { if_statement(rt, false, 106); }
void stmt_ifnot(Runtime& rt) { if_statement(rt, true, 107); }

// ELSE or ELSEIF reached after the branch before it ran.
void stmt_else(Runtime& rt) {
  if (!search_if_end(rt, false)) raise_error(rt, 107);
}

void while_statement(Runtime& rt, bool invert) {
  Interp& in = rt.in;
  scan_argument(rt, SEP_REST, EXPECT_ANY);
  if (in.while_depth + 1 > kMaxWhileDepth) {
    raise_error(rt, 108);  // error mode -1: the entry is not pushed
  } else {
    in.while_stack[++in.while_depth] = static_cast<int16_t>(in.current_line);
  }
  if (!holds(rt, invert)) {
    if (search_block_end(rt, stmt::WHILE, stmt::WHILENOT, stmt::ENDWHILE)) {
      if (in.while_depth > 0) --in.while_depth;
    } else {
      raise_error(rt, 109);
    }
  }
}

void stmt_while(Runtime& rt) { while_statement(rt, false); }
void stmt_whilenot(Runtime& rt) { while_statement(rt, true); }

void stmt_endwhile(Runtime& rt) {
  Interp& in = rt.in;
  if (in.while_depth == 0) {
    raise_error(rt, 110);
  } else {
    in.current_line = in.while_stack[in.while_depth] - 1;
    --in.while_depth;
  }
}

// Pushes a call frame for the current line; false (after error 114) when the
// stack is full.
bool push_frame(Runtime& rt) {
  Interp& in = rt.in;
  if (in.gosub_depth + 1 > kMaxCallDepth) {
    raise_error(rt, 114);
    return false;
  }
  Frame& f = in.frames[++in.gosub_depth];
  f.return_line = in.current_line;
  save_variable_counts(rt, f.counts);
  return true;
}

// The first line whose text after the token starts with the key, or -1.
int find_label(const Runtime& rt, const Text& key) {
  const Interp& in = rt.in;
  for (int n = 1; n <= in.lines.count; ++n) {
    const Bytes text = in.lines.line(n).drop(1);
    if (text.n < key.len) continue;
    int i = 0;
    while (i < key.len && upper_byte(text[i]) == key.b[i]) ++i;
    if (i == key.len) return n;
  }
  return -1;
}

void jump(Runtime& rt, bool with_frame) {
  Interp& in = rt.in;
  scan_argument(rt, SEP_REST, EXPECT_TEXT);
  if (with_frame && !push_frame(rt)) return;
  Text& key = in.r.text();
  key.push(':');
  upper_case(key);
  int target = 0;
  LabelMemo* memo = nullptr;
  if (in.cache_enabled) {
    if (in.memo_labels.size() != static_cast<size_t>(in.lines.count) + 1) in.memo_labels.resize(in.lines.count + 1);
    auto& slot = in.memo_labels[static_cast<size_t>(in.current_line)];
    if (!slot) slot = std::make_unique<LabelMemo>();
    memo = slot.get();
    if (memo->target != 0 && memo->key == key) target = memo->target;
  }
  if (target == 0) {
    target = find_label(rt, key);
    if (memo) {
      memo->key = key;
      memo->target = target;
    }
  }
  if (target > 0) {
    in.current_line = target;
  } else {
    raise_error(rt, 113, key);
  }
}

void stmt_goto(Runtime& rt) { jump(rt, false); }
void stmt_gosub(Runtime& rt) { jump(rt, true); }

void stmt_proc(Runtime& rt) {
  if (!search_block_end(rt, stmt::PROC, stmt::PROC, stmt::ENDPROC)) raise_error(rt, 115);
}

void return_from_call(Runtime& rt, int no_call_error) {
  Interp& in = rt.in;
  if (in.gosub_depth == 0) {
    raise_error(rt, no_call_error);
    return;
  }
  const Frame& f = in.frames[in.gosub_depth];
  in.current_line = f.return_line;
  release_variables_above(rt, f.counts);
  --in.gosub_depth;
}

void store_slot(Runtime& rt, int slot) {
  keep_params(rt.in);
  ParamSlots& p = rt.in.params;
  Registers& r = rt.in.r;
  p.texts[slot] = r.text();
  p.ints[slot] = r.int_value;
  p.longs[slot] = r.long_value;
  p.floats[slot] = r.float_value;
}

// True when the argument text compares greater than a single blank.
bool has_arguments(Bytes rest) { return !(rest.empty() || rest.front() < ' ' || (rest.n == 1 && rest.front() == ' ')); }

void stmt_return(Runtime& rt) {
  if (has_arguments(rt.in.args)) {
    scan_argument(rt, SEP_REST, EXPECT_ANY);
    store_slot(rt, 0);
  }
  return_from_call(rt, 111);
}

void stmt_endproc(Runtime& rt) { return_from_call(rt, 112); }

}  // namespace

void procedure_call(Runtime& rt) {
  Interp& in = rt.in;
  if (!push_frame(rt)) return;
  const Bytes a = in.args;
  in.current_line = (a.n > 0 ? a[0] : 0) | ((a.n > 1 ? a[1] : 0) << 8);
  in.args = a.drop(2);
  if (has_arguments(in.args)) {
    in.r.end_of_args = false;
    for (int i = 1; !in.r.end_of_args && i <= 8; ++i) {
      {
        const ParamGuard guard(in);
        scan_argument(rt, SEP_LIST, EXPECT_ANY);
      }
      store_slot(rt, i);
    }
  }
}

void install_control_flow(Dispatch& d) {
  d.statements[stmt::IF] = stmt_if;
  d.statements[stmt::IFNOT] = stmt_ifnot;
  d.statements[stmt::ELSE] = stmt_else;
  d.statements[stmt::ELSEIF] = stmt_else;
  d.statements[stmt::WHILE] = stmt_while;
  d.statements[stmt::WHILENOT] = stmt_whilenot;
  d.statements[stmt::ENDWHILE] = stmt_endwhile;
  d.statements[stmt::GOTO] = stmt_goto;
  d.statements[stmt::GOSUB] = stmt_gosub;
  d.statements[stmt::PROC] = stmt_proc;
  d.statements[stmt::RETURN] = stmt_return;
  d.statements[stmt::ENDPROC] = stmt_endproc;
}

}  // namespace vk
