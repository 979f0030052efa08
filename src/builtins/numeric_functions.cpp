// @ADD … @POW, @ROUND, @RND and RANDOMIZE. Integer arithmetic wraps at 32 bits
// without undefined behaviour; results a double cannot hold, operands too
// large for the 6-byte real and arguments outside a function's domain end in
// error 200.
#include "builtins/numeric_functions.h"

#include <cmath>

#include "interp/errors.h"
#include "interp/handler_kit.h"
#include "interp/real48.h"
#include "interp/scanner.h"
#include "interp/tokens.h"

namespace vk {
namespace {

struct Operand {
  int32_t l;
  int16_t i;
  double x;
};

Operand scan_operand(Runtime& rt, uint8_t separator) {
  scan_argument(rt, separator, EXPECT_ANY);
  const Registers& r = rt.in.r;
  return {r.long_value, r.int_value, r.float_value};
}

// Two operands: the first ends at ",", the second at ")".
void scan_two(Runtime& rt, Operand& a, Operand& b) {
  a = scan_operand(rt, ',');
  b = scan_operand(rt, ')');
}

int32_t wrap(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }

// Integer division truncating toward zero; the one quotient beyond 32 bits
// (INT32_MIN / -1) wraps, as the processor's 32-bit result would read.
int32_t div_long(int32_t a, int32_t b) { return wrap(static_cast<int64_t>(a) / b); }
int32_t mod_long(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<int64_t>(a) % b); }

// A float through the 6-byte real; error 200 for operands it cannot hold.
bool real(Runtime& rt, double x, double& out) {
  bool overflow = false;
  out = to_real48(x, &overflow);
  if (overflow) {
    raise_error(rt, 200);
    return false;
  }
  return true;
}

template <class LongOp, class Op>
void arithmetic(Runtime& rt, LongOp long_op, Op float_op) {
  Operand a, b;
  scan_two(rt, a, b);
  Registers& r = rt.in.r;
  r.long_value = long_op(a.l, b.l);
  double x1, x2;
  if (real(rt, a.x, x1) && real(rt, b.x, x2)) {
    const int32_t l = r.long_value;
    set_float_result(rt, float_op(x1, x2));
    r.long_value = l;
  }
  r.value_kind = KIND_FLOAT;
}

void fn_add(Runtime& rt) {
  arithmetic(rt, [](int32_t a, int32_t b) { return wrap(int64_t{a} + b); }, [](double a, double b) { return a + b; });
}
void fn_sub(Runtime& rt) {
  arithmetic(rt, [](int32_t a, int32_t b) { return wrap(int64_t{a} - b); }, [](double a, double b) { return a - b; });
}
void fn_mul(Runtime& rt) {
  arithmetic(rt, [](int32_t a, int32_t b) { return wrap(int64_t{a} * b); }, [](double a, double b) { return a * b; });
}

void fn_div(Runtime& rt) {
  Operand a, b;
  scan_two(rt, a, b);
  Registers& r = rt.in.r;
  r.value_kind = KIND_FLOAT;
  if (b.l != 0) r.long_value = div_long(a.l, b.l);  // otherwise it keeps the divisor's
  double x1, x2;
  if (!real(rt, a.x, x1) || !real(rt, b.x, x2)) return;
  if (x2 == 0) {
    raise_error(rt, 201);
    return;
  }
  const int32_t l = r.long_value;
  set_float_result(rt, x1 / x2);
  r.long_value = l;
}

void fn_idiv(Runtime& rt) {
  Operand a, b;
  scan_two(rt, a, b);
  if (b.l == 0) {
    raise_error(rt, 201);
    rt.in.r.value_kind = KIND_LONG;
    return;
  }
  set_long_result(rt, div_long(a.l, b.l));
}

void fn_mod(Runtime& rt) {
  Operand a, b;
  scan_two(rt, a, b);
  if (b.i == 0) {
    raise_error(rt, 201);
    rt.in.r.value_kind = KIND_FLOAT;
    return;
  }
  set_whole_float_result(rt, mod_long(a.l, b.i));
}

void fn_and(Runtime& rt) {
  Operand a, b;
  scan_two(rt, a, b);
  set_long_result(rt, a.l & b.l);
}
void fn_or(Runtime& rt) {
  Operand a, b;
  scan_two(rt, a, b);
  set_whole_float_result(rt, a.l | b.l);
}
void fn_xor(Runtime& rt) {
  Operand a, b;
  scan_two(rt, a, b);
  set_whole_float_result(rt, a.l ^ b.l);
}
void fn_not(Runtime& rt) {
  const Operand a = scan_operand(rt, ')');
  set_long_result(rt, a.l == 0 ? 1 : 0);
}

// The comparisons look at d = x1 - x2 through the 6-byte real, never at the
// long values.
template <class Test>
void compare(Runtime& rt, Test test) {
  Operand a, b;
  scan_two(rt, a, b);
  double x1 = 0, x2 = 0;
  const bool ok = real(rt, a.x, x1) && real(rt, b.x, x2);
  const double d = ok ? static_cast<double>(x1 - x2) : 0.0;
  set_int_result(rt, test(d) ? 1 : 0);
}
void fn_neq(Runtime& rt) { compare(rt, [](double d) { return d != 0; }); }
void fn_equ(Runtime& rt) { compare(rt, [](double d) { return d == 0; }); }
void fn_gt(Runtime& rt) { compare(rt, [](double d) { return d > 0; }); }
void fn_lt(Runtime& rt) { compare(rt, [](double d) { return d < 0; }); }

void fn_abs(Runtime& rt) {
  const Operand a = scan_operand(rt, ')');
  Registers& r = rt.in.r;
  r.long_value = a.l < 0 ? wrap(-int64_t{a.l}) : a.l;
  r.float_value = std::fabs(a.x);
  r.value_kind = KIND_FLOAT;
}

void fn_int(Runtime& rt) {
  const Operand a = scan_operand(rt, ')');
  set_long_result(rt, real48_trunc(a.x));
}

void fn_rnd(Runtime& rt) {
  const Operand a = scan_operand(rt, ')');
  const uint16_t v = next_random(rt.fn.random_seed, static_cast<uint16_t>(a.i));
  set_whole_float_result(rt, v);
}

void fn_round(Runtime& rt) {
  Operand x, n;
  scan_two(rt, x, n);
  double a, p, m;
  if (!real(rt, x.x, a) || !real(rt, std::exp(n.x * std::log(10.0)), p) ||
      !real(rt, static_cast<double>(a * p), m)) {
    rt.in.r.value_kind = KIND_FLOAT;
    return;
  }
  // Halves go to the even neighbour, the floating-point unit's rounding.
  const double k = std::nearbyint(m);
  set_float_result(rt, p == 0 ? k : k / p);
}

// One-argument mathematical functions; `domain` refuses arguments with 200.
template <class F, class Domain>
void math(Runtime& rt, F f, Domain domain) {
  const Operand a = scan_operand(rt, ')');
  if (!domain(a.x)) {
    rt.in.r.value_kind = KIND_FLOAT;
    raise_error(rt, 200);
    return;
  }
  set_float_result(rt, f(static_cast<double>(a.x)));
}
bool any(double) { return true; }

void fn_cos(Runtime& rt) { math(rt, [](double x) { return std::cos(x); }, any); }
void fn_sin(Runtime& rt) { math(rt, [](double x) { return std::sin(x); }, any); }
void fn_tan(Runtime& rt) {
  math(rt, [](double x) { return std::sin(x) / std::cos(x); }, [](double x) { return std::cos(x) != 0; });
}
void fn_cot(Runtime& rt) {
  math(rt, [](double x) { return std::cos(x) / std::sin(x); }, [](double x) { return std::sin(x) != 0; });
}
void fn_arctan(Runtime& rt) { math(rt, [](double x) { return std::atan(x); }, any); }
void fn_exp(Runtime& rt) { math(rt, [](double x) { return std::exp(x); }, any); }
void fn_ln(Runtime& rt) { math(rt, [](double x) { return std::log(x); }, [](double x) { return x > 0; }); }
void fn_log(Runtime& rt) {
  math(rt, [](double x) { return std::log(x) / std::log(10.0); }, [](double x) { return x > 0; });
}
void fn_sqr(Runtime& rt) { math(rt, [](double x) { return x * x; }, any); }
void fn_sqrt(Runtime& rt) { math(rt, [](double x) { return std::sqrt(x); }, [](double x) { return x >= 0; }); }

void fn_pi(Runtime& rt) { set_float_result(rt, 3.141592653589793238462643383279502884); }

void fn_pow(Runtime& rt) {
  Operand b, x;
  scan_two(rt, b, x);
  double base;
  if (!real(rt, b.x, base)) {
    rt.in.r.value_kind = KIND_FLOAT;
    return;
  }
  if (base <= 0) {
    rt.in.r.value_kind = KIND_FLOAT;
    raise_error(rt, 200);
    return;
  }
  set_float_result(rt, std::exp(x.x * std::log(base)));
}

void stmt_randomize(Runtime& rt) {
  const LocalTime t = rt.clock.now();
  rt.fn.random_seed = static_cast<uint32_t>((t.hour << 8) | t.minute) |
                      (static_cast<uint32_t>((t.second << 8) | t.hundredths) << 16);
}

}  // namespace

uint16_t next_random(uint32_t& seed, uint16_t range) {
  seed = seed * 134775813u + 1u;
  return static_cast<uint16_t>((static_cast<uint64_t>(seed) * range) >> 32);
}

void install_numeric_functions(Dispatch& d) {
  d.functions[fn::ADD] = fn_add;
  d.functions[fn::SUB] = fn_sub;
  d.functions[fn::MUL] = fn_mul;
  d.functions[fn::DIV] = fn_div;
  d.functions[fn::IDIV] = fn_idiv;
  d.functions[fn::MOD] = fn_mod;
  d.functions[fn::AND] = fn_and;
  d.functions[fn::OR] = fn_or;
  d.functions[fn::XOR] = fn_xor;
  d.functions[fn::NOT] = fn_not;
  d.functions[fn::NEQ] = fn_neq;
  d.functions[fn::EQU] = fn_equ;
  d.functions[fn::GT] = fn_gt;
  d.functions[fn::LT] = fn_lt;
  d.functions[fn::ABS] = fn_abs;
  d.functions[fn::INT] = fn_int;
  d.functions[fn::RND] = fn_rnd;
  d.functions[fn::ROUND] = fn_round;
  d.functions[fn::COS] = fn_cos;
  d.functions[fn::SIN] = fn_sin;
  d.functions[fn::TAN] = fn_tan;
  d.functions[fn::COT] = fn_cot;
  d.functions[fn::ARCTAN] = fn_arctan;
  d.functions[fn::EXP] = fn_exp;
  d.functions[fn::LN] = fn_ln;
  d.functions[fn::LOG] = fn_log;
  d.functions[fn::SQR] = fn_sqr;
  d.functions[fn::SQRT] = fn_sqrt;
  d.functions[fn::PI] = fn_pi;
  d.functions[fn::POW] = fn_pow;
  d.statements[stmt::RANDOMIZE] = stmt_randomize;
}

}  // namespace vk
