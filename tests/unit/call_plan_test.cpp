// Plans of two-operand calls: a call run from its plan leaves the registers
// (float bits, pending text, separator), the rest of the arguments and the
// error state exactly as scanning its operands does, and a plan follows its
// variables to the records that later declarations make.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "harness.h"
#include "interp/scanner.h"
#include "interp/tokens.h"
#include "interp/variables.h"

namespace vk {
namespace {

using test::Harness;

struct After {
  std::string state;
  bool planned;
};

// "@", the function token, then the rest as written.
std::string call(uint8_t token, const char* rest) { return std::string("@") + static_cast<char>(token) + rest; }

uint64_t bits(double x) {
  uint64_t b;
  std::memcpy(&b, &x, sizeof b);
  return b;
}

void declare(Harness& h, const char* name) { create_variable(h.rt, var_kind_of(Bytes::of(name)), Bytes::of(name)); }

// Runs the call (the arguments of line 1) three times: the first run makes the
// plan, the later ones use it.
After run_call(const std::string& call, double f, int32_t l, int16_t i, bool cache) {
  Harness h({std::string("'") + call});
  h.rt.in.cache_enabled = cache;
  h.rt.in.error_mode = -1;
  h.rt.in.number_decimals = 3;
  declare(h, "F!");
  declare(h, "L&");
  declare(h, "I%");
  h.rt.in.vars.floats.values[1] = f;
  h.rt.in.vars.longs.values[1] = l;
  h.rt.in.vars.ints.values[1] = i;
  std::string state;
  for (int round = 0; round < 3; ++round) {
    h.rt.in.last_error_code = 0;
    h.rt.in.r.separator_found = 'x';
    h.rt.in.args = h.rt.in.lines.line(1).drop(1);
    scan_argument(h.rt, ',', EXPECT_ANY);
    const Registers& r = h.rt.in.r;
    state += std::to_string(r.value_kind) + " " + std::to_string(r.int_value) + " " + std::to_string(r.long_value) +
             " " + std::to_string(bits(r.float_value)) + " " + h.rt.in.r.text().str() + " " +
             static_cast<char>(r.separator_found) + " " + std::string(h.rt.in.args.view()) + " " +
             std::to_string(h.rt.in.last_error_code) + "\n";
  }
  const CallPlan* p = h.rt.in.scan_cache.plan_at(h.rt.in.lines.line(1).drop(1).p);
  return {state, cache && p && p->usable && p->a.index != 0 && p->b.index != 0};
}

TEST(CallPlan, LeavesWhatTheScannerLeaves) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    std::string call;
    double f;
    int32_t l;
    int16_t i;
    bool planned;
  } cases[] = {
      {call(fn::ADD, "L&,I%),9"), 0, 2147483647, 1, true},           // long wraps, float does not
      {call(fn::SUB, "F!,L&)"), -0.0, 0, 0, true},                     // negative zero through the real
      {call(fn::ADD, "F!,F!);5"), -0.0, 0, 0, true},
      {call(fn::MUL, "F!,I%),1"), 2.5, 0, -3, true},                   // a float operand takes the rounding
      {call(fn::MUL, "L&,L&)"), 0, -2147483647 - 1, 0, true},
      {call(fn::LT, "F!,3000000000)"), 2999999999.5, 0, 0, true},
      {call(fn::EQU, "F!,1)"), 1.0000000000001, 0, 0, true},           // equal within 40 bits
      {call(fn::GT, "1E3,I%)"), 0, 0, 999, true},                      // a number whose long view is 0
      {call(fn::NEQ, "$10,I%)"), 0, 0, 16, false},                     // "$": read as a system variable
      {call(fn::DIV, "L&,F!)"), 0.0, 7, 0, true},                      // error 201
      {call(fn::ADD, "F!,1)"), 1e300, 0, 0, true},                     // error 200: beyond the real
      {call(fn::ADD, "F!,1)"), inf, 0, 0, true},
      {call(fn::IDIV, "L&,I%)"), 0, -2147483647 - 1, -1, true},
      {call(fn::MOD, "L&,I%)"), 0, 100000, 0, true},
      {call(fn::AND, "L&,F!)"), -2.7, 12, 0, true},
      {call(fn::OR, "I%,1.5),2"), 0, 0, 4, true},
      {call(fn::XOR, "L&,I%)"), 0, 5, 3, true},
      {call(fn::ADD, "L&,I%)"), 0, 1, 2, true},                        // ")" is the end: nothing left
      {call(fn::ADD, "L&,\"1\")"), 0, 1, 0, false},                     // literals take the scanner's path
      {call(fn::ADD, "NOPE%,1)"), 0, 0, 0, false},                     // undeclared: warning 215 each time
      {call(fn::ADD, "@\x81L&,1),I%)"), 0, 5, 1, false},               // nested call
      {call(fn::ADD, "L&)"), 0, 1, 0, false},                          // error 212
      {call(fn::ADD, "L&,1E)"), 0, 1, 0, false},                       // no number: warning 214
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call.substr(2));
    const After with_plan = run_call(c.call, c.f, c.l, c.i, true);
    const After scanned = run_call(c.call, c.f, c.l, c.i, false);
    EXPECT_EQ(with_plan.state, scanned.state);
    EXPECT_EQ(with_plan.planned, c.planned);
  }
}

TEST(CallPlan, FollowsNewDeclarations) {
  // The call reads I%, then a newer I% declared after the plan was made, then
  // the first one again once the newer is released.
  Harness h({"'" + call(fn::ADD, "I%,1)")});
  declare(h, "I%");
  h.rt.in.vars.ints.values[1] = 10;
  const auto call = [&] {
    h.rt.in.args = h.rt.in.lines.line(1).drop(1);
    scan_argument(h.rt, ',', EXPECT_ANY);
    return h.rt.in.r.long_value;
  };
  EXPECT_EQ(call(), 11);
  EXPECT_EQ(call(), 11);
  uint16_t counts[4];
  save_variable_counts(h.rt, counts);
  declare(h, "I%");
  h.rt.in.vars.ints.values[2] = 40;
  EXPECT_EQ(call(), 41);
  release_variables_above(h.rt, counts);
  EXPECT_EQ(call(), 11);
}

}  // namespace
}  // namespace vk
