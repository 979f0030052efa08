// The statement loop's dispatch: a token with a handler claims its line
// whatever the handler does, every other token calls the procedure whose line
// follows it, and WHEN/UNLESS run or skip the statement after their colon.
#include <gtest/gtest.h>

#include <string>

#include "harness.h"
#include "interp/tokens.h"
#include "runtime/dispatch_tables.h"

namespace vk {
namespace {

using test::Harness;

constexpr uint8_t kProcCall = 0x30;  // the assembler's token for procedure calls
constexpr int kTarget = 2;           // the procedure's line in every program below

std::string tok(uint8_t t) { return std::string(1, static_cast<char>(t)); }
std::string call_target() { return tok(kProcCall) + static_cast<char>(kTarget) + '\0'; }

struct Outcome {
  bool handled;
  int depth;  // frames on the call stack
  int line;   // current line afterwards
};

// Runs line 1 of the harness's program as the loop does.
Outcome run_first_line(Harness& h) {
  h.rt.in.current_line = 1;
  execute_line(h.rt, h.rt.in.lines.line(1));
  return {h.rt.in.handled, h.rt.in.gosub_depth, h.rt.in.current_line};
}

// With every installed handler replaced by one that does nothing, each token
// with a handler still claims its line, and each token without one becomes a
// call of the procedure on line kTarget.
TEST(StatementLoop, HandlersClaimTheirLinesOthersCallProcedures) {
  Dispatch quiet = dispatch_tables();
  int with_handler = 0;
  for (Handler& h : quiet.statements) {
    if (!h) continue;
    h = [](Runtime&) {};
    ++with_handler;
  }
  ASSERT_GT(with_handler, 80);
  for (int t = 0; t < 256; ++t) {
    if (t == stmt::WHEN || t == stmt::UNLESS) continue;
    SCOPED_TRACE(t);
    Harness h({tok(static_cast<uint8_t>(t)) + static_cast<char>(kTarget) + '\0', tok(stmt::COMMENT)});
    h.rt.dispatch = &quiet;
    const Outcome o = run_first_line(h);
    if (quiet.statements[t]) {
      EXPECT_TRUE(o.handled);
      EXPECT_EQ(o.depth, 0);
      EXPECT_EQ(o.line, 1);
    } else {
      EXPECT_FALSE(o.handled);
      EXPECT_EQ(o.depth, 1);
      EXPECT_EQ(o.line, kTarget);
    }
  }
}

// The installed handlers that have nothing to do, and a few that do little,
// claim their lines too.
TEST(StatementLoop, LoopStatementsClaimTheirLines) {
  const struct {
    std::string line;
    int decimals;
    bool stop;
  } cases[] = {
      {tok(stmt::COMMENT) + " a remark", 6, false},
      {tok(stmt::DEF) + "    1)@$(1)", 6, false},
      {tok(stmt::ENDIF), 6, false},
      {tok(stmt::NOP), 6, false},
      {tok(stmt::EXPRESSION) + "@" + tok(fn::LEN) + "(\"abc\")", 6, false},
      {tok(stmt::DECIMALS) + "3", 3, false},
      {tok(stmt::END), 6, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(static_cast<uint8_t>(c.line[0])));
    Harness h({c.line, tok(stmt::COMMENT)});
    const Outcome o = run_first_line(h);
    EXPECT_TRUE(o.handled);
    EXPECT_EQ(o.depth, 0);
    EXPECT_EQ(o.line, 1);
    EXPECT_EQ(h.rt.in.number_decimals, c.decimals);
    EXPECT_EQ(h.rt.in.stop_requested, c.stop);
  }
}

TEST(StatementLoop, SingleLineConditions) {
  const std::string decimals4 = tok(stmt::DECIMALS) + "4";
  const std::string when = tok(stmt::WHEN), unless = tok(stmt::UNLESS);
  const struct {
    std::string line;
    bool runs;    // DECIMALS 4 ran
    bool called;  // the procedure was called
  } cases[] = {
      {when + "1:" + decimals4, true, false},
      {when + "0:" + decimals4, false, false},
      {unless + "0:" + decimals4, true, false},
      {unless + "1:" + decimals4, false, false},
      {when + "1:", false, false},  // nothing after the colon
      {when + "1:" + call_target(), false, true},
      {when + "0:" + call_target(), false, false},
      {unless + "0:" + call_target(), false, true},
      {when + "1:" + unless + "0:" + decimals4, true, false},
      {when + "1:" + unless + "1:" + decimals4, false, false},
      {when + "0:" + unless + "0:" + decimals4, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    Harness h({c.line, tok(stmt::COMMENT)});
    const Outcome o = run_first_line(h);
    EXPECT_EQ(h.rt.in.number_decimals, c.runs ? 4 : 6);
    EXPECT_EQ(o.handled, !c.called);
    EXPECT_EQ(o.depth, c.called ? 1 : 0);
    EXPECT_EQ(o.line, c.called ? kTarget : 1);
  }
}

}  // namespace
}  // namespace vk
