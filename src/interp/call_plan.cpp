// Plans of two-operand built-in calls: cutting and classifying the call once,
// binding its variables by the declaration epoch, and running it from the plan.
#include "interp/call_plan.h"

#include <cstring>

#include "interp/numbers.h"
#include "interp/real48.h"

namespace vk {
namespace {

// Classifies one operand's bytes; false for anything but a convertible number
// or a number variable (those take the scanner's path, with its warnings).
bool plan_operand(PlanOperand& o, Bytes a) {
  if (a.empty() || a.front() == '@' || a.front() == '"') return false;
  Text upper;
  upper_case(upper, a);
  const Bytes t = upper.bytes();
  const uint8_t f = t.front(), l = t.back();
  if (l == '#' || f == '$' || l == '$' || f == '!' || f == '&' || f == '%') return false;
  if (l == '!') o.cls = ArgClass::FloatVar;
  else if (l == '&') o.cls = ArgClass::LongVar;
  else if (l == '%') o.cls = ArgClass::IntVar;
  else {
    o.cls = ArgClass::Number;
    o.number_kind = std::memchr(t.p, '.', static_cast<size_t>(t.n)) ? KIND_FLOAT : KIND_LONG;
    parse_long(t, o.long_value);
    if (!parse_float(t, o.float_value)) return false;  // warning 214 each time
  }
  if (o.cls != ArgClass::Number) o.name = upper;
  return true;
}

// Cuts "@", token, first operand up to ",", second up to ")" as the scanner
// would; a call of any other shape stays unplanned.
void compile(CallPlan& p, Bytes args) {
  p = CallPlan{};
  p.args_n = static_cast<int16_t>(args.n);
  const Bytes rest = args.drop(2);
  const int comma = find_separator(',', rest);
  if (comma == 0) return;
  const Bytes second = rest.drop(comma);
  if (second.empty()) return;  // error 212 on the scanner's path
  const int close = find_separator(')', second);
  const Bytes a = rest.take(comma - 1);
  const Bytes b = close > 0 ? second.take(close - 1) : second;
  if (!plan_operand(p.a, a) || !plan_operand(p.b, b)) return;
  p.b.off = static_cast<int16_t>(b.p - args.p);
  p.b.n = static_cast<int16_t>(b.n);
  p.skip = static_cast<int16_t>(2 + comma + (close > 0 ? close : second.n));
  p.usable = true;
}

int16_t bind(const Variables& v, const PlanOperand& o) {
  switch (o.cls) {
    case ArgClass::IntVar: return static_cast<int16_t>(v.ints.find(o.name.bytes()));
    case ArgClass::LongVar: return static_cast<int16_t>(v.longs.find(o.name.bytes()));
    case ArgClass::FloatVar: return static_cast<int16_t>(v.floats.find(o.name.bytes()));
    default: return 1;  // numbers need no record
  }
}

// The views the scanner gives the operand.
[[gnu::always_inline]] inline Operand view(const Interp& in, const PlanOperand& o) {
  switch (o.cls) {
    case ArgClass::IntVar: {
      const int16_t v = in.vars.ints.values[o.index];
      return {v, v, static_cast<double>(v)};
    }
    case ArgClass::LongVar: {
      const int32_t v = in.vars.longs.values[o.index];
      return {v, static_cast<int16_t>(v), static_cast<double>(v)};
    }
    case ArgClass::FloatVar: {
      const double v = in.vars.floats.values[o.index];
      const int32_t l = real48_trunc(v);
      return {l, static_cast<int16_t>(l), v};
    }
    default:
      return {o.long_value, static_cast<int16_t>(o.long_value), o.float_value};
  }
}

}  // namespace

bool run_call_plan(Runtime& rt, OperandHandler op) {
  Interp& in = rt.in;
  const Bytes args = in.args;
  CallPlan* p = in.scan_cache.plan_at(args.p);
  if (!p) return false;
  if (p->args_n != args.n) compile(*p, args);
  if (!p->usable) return false;
  if (p->epoch != in.decl_epoch) {
    p->a.index = bind(in.vars, p->a);
    p->b.index = bind(in.vars, p->b);
    p->epoch = in.decl_epoch;
  }
  if (p->a.index == 0 || p->b.index == 0) return false;  // warning 215 on the scanner's path
  const Operand a = view(in, p->a);
  const Operand b = view(in, p->b);
  // The registers as the scan of the second operand leaves them.
  Registers& r = in.r;
  r.long_value = b.l;
  r.int_value = b.i;
  r.float_value = b.x;
  r.separator_found = ')';
  switch (p->b.cls) {
    case ArgClass::IntVar:
      r.value_kind = KIND_INT;
      r.pend_long(b.l, in.number_width);
      break;
    case ArgClass::LongVar:
      r.value_kind = KIND_LONG;
      r.pend_long(b.l, in.number_width);
      break;
    case ArgClass::FloatVar:
      r.value_kind = KIND_FLOAT;
      r.pend_float(b.x, in.number_decimals, in.number_width);
      break;
    default:
      r.value_kind = p->b.number_kind;
      r.pend_upper(Bytes{args.p + p->b.off, p->b.n});
      break;
  }
  in.args = args.drop(p->skip);
  op(rt, a, b);
  return true;
}

}  // namespace vk
