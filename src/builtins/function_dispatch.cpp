// Dispatch of one "@" call: built-in handler and register normalisation,
// parameter-slot access, or the user-defined function named by a DEF line.
#include "builtins/function_dispatch.h"

#include "interp/errors.h"
#include "interp/handler_kit.h"
#include "interp/param_guard.h"
#include "interp/scanner.h"
#include "interp/tokens.h"
#include "interp/variables.h"
#include "platform/host.h"
#include "platform/process/process.h"

namespace vk {
namespace {

// Nested user-defined calls beyond this depth (a DEF body calling itself) end
// with the nesting error instead of exhausting the process stack.
constexpr int kMaxUserCallNesting = 100;

void store_slot(ParamSlots& p, int slot, Registers& r) {
  p.texts[slot] = r.text();
  p.ints[slot] = r.int_value;
  p.longs[slot] = r.long_value;
  p.floats[slot] = r.float_value;
}

void parameter_access(Runtime& rt, uint8_t type) {
  Registers& r = rt.in.r;
  scan_argument(rt, ')', EXPECT_ANY);
  const int n = r.int_value;
  if (n > 12 || n < 0) {
    raise_error(rt, 211);
    return;
  }
  const ParamSlots& p = rt.in.params;
  r.int_value = p.ints[n];
  r.long_value = p.longs[n];
  r.float_value = p.floats[n];
  r.new_text() = p.texts[n];
  r.value_kind = type == '$' ? KIND_TEXT : type == '%' ? KIND_INT : type == '&' ? KIND_LONG : KIND_FLOAT;
}

// Extra text of error 247 for a DLL body: the description up to its first ",".
Bytes dll_name(Bytes body) {
  const Bytes d = body.drop(1);
  int i = 0;
  while (i < d.n && d[i] != ',') ++i;
  return d.take(i);
}

void user_function(Runtime& rt) {
  Interp& in = rt.in;
  const Bytes site = in.args;
  const int line = (site.n > 0 ? site[0] : 0) | ((site.n > 1 ? site[1] : 0) << 8);
  in.args = site.drop(2);
  if (line < 1 || line > in.lines.count || in.lines.line(line).empty() || in.lines.line(line)[0] != stmt::DEF) {
    raise_error(rt, 101);
    return;
  }
  // A long chain of calls inside one statement still answers Ctrl+C.
  if (process::interrupt_pending()) rt.host->pump_messages();
  if (in.call_nesting >= kMaxUserCallNesting) {
    raise_error(rt, 114);
    return;
  }
  const Bytes caller = in.args;
  in.args = in.lines.line(line).drop(5);
  scan_argument(rt, ')', EXPECT_ANY);
  int n = in.r.int_value;
  if (n > 12 || n < 0) {
    raise_error(rt, 211);
    n = n < 0 ? 0 : 12;
  }
  const Bytes body = in.args;
  in.args = caller;
  for (int i = 1; i <= n; ++i) {
    {
      const ParamGuard guard(in);
      scan_argument(rt, i < n ? ',' : ')', EXPECT_ANY);
    }
    keep_params(in);  // for the scan this call is part of
    store_slot(in.params, i, in.r);
  }
  const Bytes rest = in.args;
  in.args = body;
  if (!body.empty() && body.front() == '*') {
    if (rt.dispatch->call_dll) rt.dispatch->call_dll(rt, n, line);
    else raise_error(rt, 247, dll_name(body));
  } else {
    ++in.call_nesting;
    scan_argument(rt, SEP_REST, EXPECT_ANY);
    --in.call_nesting;
  }
  in.args = rest;
}

}  // namespace

void call_function(Runtime& rt, uint8_t token) {
  Registers& r = rt.in.r;
  if (token >= 0x3D && token <= 0xFE) {
    if (const Handler h = rt.dispatch->functions[token]) {
      h(rt);
      complete_function_result(r);
      return;
    }
  }
  if (token == '$' || token == '%' || token == '&' || token == '!') {
    parameter_access(rt, token);
    return;
  }
  user_function(rt);
}

void stmt_parameters(Runtime& rt) {
  Interp& in = rt.in;
  in.r.end_of_args = false;
  for (int slot = 1; !in.r.end_of_args; ++slot) {
    if (!read_declared_name(rt)) continue;
    const Bytes name = in.r.text().bytes();
    const int kind = var_kind_of(name);
    if (kind == VAR_AREA) continue;  // accepted, creates nothing
    const int i = create_variable(rt, kind, name);
    if (i == 0 || slot > 12) continue;  // names beyond slot 12 keep their zero value
    const ParamSlots& p = in.params;
    Variables& v = in.vars;
    switch (kind) {
      case VAR_INT: v.ints.values[i] = p.ints[slot]; break;
      case VAR_LONG: v.longs.values[i] = p.longs[slot]; break;
      case VAR_TEXT: v.texts.values[i] = p.texts[slot]; break;
      case VAR_FLOAT: v.floats.values[i] = p.floats[slot]; break;
    }
  }
}

}  // namespace vk
