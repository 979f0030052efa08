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

// Both operands are whole numbers that their long views hold exactly: the
// 6-byte real keeps them unchanged (at most 32 of its 40 bits), so they need
// no rounding. Negative zero counts, and its long view is the real's +0.
bool whole_operands(const Operand& a, const Operand& b) { return a.x == a.l && b.x == b.l; }

// @ADD, @SUB, @MUL: the long result wraps at 32 bits, the float result is
// computed on the rounded operands. For whole operands the float result is
// finite (below 2^63 in magnitude), so it needs no check either.
template <class LongOp, class Op>
void arithmetic(Runtime& rt, const Operand& a, const Operand& b, LongOp long_op, Op float_op) {
  Registers& r = rt.in.r;
  r.long_value = long_op(a.l, b.l);
  if (whole_operands(a, b)) {
    r.float_value = float_op(static_cast<double>(a.l), static_cast<double>(b.l));
    r.value_kind = KIND_FLOAT;
    return;
  }
  double x1, x2;
  if (real(rt, a.x, x1) && real(rt, b.x, x2)) {
    const int32_t l = r.long_value;
    set_float_result(rt, float_op(x1, x2));
    r.long_value = l;
  }
  r.value_kind = KIND_FLOAT;
}

void add_op(Runtime& rt, const Operand& a, const Operand& b) {
  arithmetic(rt, a, b, [](int32_t x, int32_t y) { return wrap(int64_t{x} + y); }, [](double x, double y) { return x + y; });
}
void sub_op(Runtime& rt, const Operand& a, const Operand& b) {
  arithmetic(rt, a, b, [](int32_t x, int32_t y) { return wrap(int64_t{x} - y); }, [](double x, double y) { return x - y; });
}
void mul_op(Runtime& rt, const Operand& a, const Operand& b) {
  arithmetic(rt, a, b, [](int32_t x, int32_t y) { return wrap(int64_t{x} * y); }, [](double x, double y) { return x * y; });
}

void div_op(Runtime& rt, const Operand& a, const Operand& b) {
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

void idiv_op(Runtime& rt, const Operand& a, const Operand& b) {
  if (b.l == 0) {
    raise_error(rt, 201);
    rt.in.r.value_kind = KIND_LONG;
    return;
  }
  set_long_result(rt, div_long(a.l, b.l));
}

void mod_op(Runtime& rt, const Operand& a, const Operand& b) {
  if (b.i == 0) {
    raise_error(rt, 201);
    rt.in.r.value_kind = KIND_FLOAT;
    return;
  }
  set_whole_float_result(rt, mod_long(a.l, b.i));
}

void and_op(Runtime& rt, const Operand& a, const Operand& b) { set_long_result(rt, a.l & b.l); }
void or_op(Runtime& rt, const Operand& a, const Operand& b) { set_whole_float_result(rt, a.l | b.l); }
void xor_op(Runtime& rt, const Operand& a, const Operand& b) { set_whole_float_result(rt, a.l ^ b.l); }

void fn_not(Runtime& rt) {
  const Operand a = scan_operand(rt, ')');
  set_long_result(rt, a.l == 0 ? 1 : 0);
}

// The comparisons look at d = x1 - x2 through the 6-byte real, never at the
// long values; whole operands are their own rounding, and their difference is
// exact.
template <class Test>
void compare(Runtime& rt, const Operand& a, const Operand& b, Test test) {
  if (whole_operands(a, b)) {
    set_int_result(rt, test(static_cast<double>(a.l) - static_cast<double>(b.l)) ? 1 : 0);
    return;
  }
  double x1 = 0, x2 = 0;
  const bool ok = real(rt, a.x, x1) && real(rt, b.x, x2);
  const double d = ok ? static_cast<double>(x1 - x2) : 0.0;
  set_int_result(rt, test(d) ? 1 : 0);
}
void neq_op(Runtime& rt, const Operand& a, const Operand& b) { compare(rt, a, b, [](double d) { return d != 0; }); }
void equ_op(Runtime& rt, const Operand& a, const Operand& b) { compare(rt, a, b, [](double d) { return d == 0; }); }
void gt_op(Runtime& rt, const Operand& a, const Operand& b) { compare(rt, a, b, [](double d) { return d > 0; }); }
void lt_op(Runtime& rt, const Operand& a, const Operand& b) { compare(rt, a, b, [](double d) { return d < 0; }); }

// The handler of a two-operand built-in: its operands scanned, then its
// computation (which the scanner also runs from a call's plan).
template <OperandHandler op>
void two_operands(Runtime& rt) {
  Operand a, b;
  scan_two(rt, a, b);
  op(rt, a, b);
}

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
  d.functions[fn::ADD] = two_operands<add_op>;
  d.operand_functions[fn::ADD] = add_op;
  d.functions[fn::SUB] = two_operands<sub_op>;
  d.operand_functions[fn::SUB] = sub_op;
  d.functions[fn::MUL] = two_operands<mul_op>;
  d.operand_functions[fn::MUL] = mul_op;
  d.functions[fn::DIV] = two_operands<div_op>;
  d.operand_functions[fn::DIV] = div_op;
  d.functions[fn::IDIV] = two_operands<idiv_op>;
  d.operand_functions[fn::IDIV] = idiv_op;
  d.functions[fn::MOD] = two_operands<mod_op>;
  d.operand_functions[fn::MOD] = mod_op;
  d.functions[fn::AND] = two_operands<and_op>;
  d.operand_functions[fn::AND] = and_op;
  d.functions[fn::OR] = two_operands<or_op>;
  d.operand_functions[fn::OR] = or_op;
  d.functions[fn::XOR] = two_operands<xor_op>;
  d.operand_functions[fn::XOR] = xor_op;
  d.functions[fn::NOT] = fn_not;
  d.functions[fn::NEQ] = two_operands<neq_op>;
  d.operand_functions[fn::NEQ] = neq_op;
  d.functions[fn::EQU] = two_operands<equ_op>;
  d.operand_functions[fn::EQU] = equ_op;
  d.functions[fn::GT] = two_operands<gt_op>;
  d.operand_functions[fn::GT] = gt_op;
  d.functions[fn::LT] = two_operands<lt_op>;
  d.operand_functions[fn::LT] = lt_op;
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
