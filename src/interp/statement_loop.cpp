// The statement loop with its condition prefixes, dispatch and message
// pumping, and the statements that need nothing but the loop.
#include "interp/statement_loop.h"

#include "interp/control_flow.h"
#include "interp/errors.h"
#include "interp/scanner.h"
#include "interp/tokens.h"

namespace vk {
namespace {

// Comments, DEF lines (their bodies run only when called), ENDIF and NOP:
// claiming the line is all there is to do.
void stmt_nothing(Runtime&) {}

void stmt_expression(Runtime& rt) { scan_argument(rt, SEP_REST, EXPECT_ANY); }

void stmt_end(Runtime& rt) { rt.in.stop_requested = true; }

void stmt_decimals(Runtime& rt) {
  scan_argument(rt, SEP_REST, EXPECT_NUMBER);
  rt.in.number_decimals = rt.in.r.int_value;
}

void stmt_numwidth(Runtime& rt) {
  scan_argument(rt, SEP_REST, EXPECT_NUMBER);
  rt.in.number_width = rt.in.r.int_value;
}

// A single-line condition: evaluates it and either makes the statement after
// the colon the line's statement (true) or skips the line (false). An empty
// statement after the colon does nothing, so it skips the line too.
bool single_line_condition(Runtime& rt, bool run_when_true) {
  Interp& in = rt.in;
  scan_argument(rt, ':', EXPECT_ANY);
  if (!in.args.empty() && in.args.front() == ':') in.args = in.args.drop(1);
  const bool run = (in.r.int_value != 0) == run_when_true;
  if (!run || in.args.empty()) return false;
  in.statement_token = in.args.front();
  in.args = in.args.drop(1);
  return true;
}

}  // namespace

void execute_line(Runtime& rt, Bytes line) {
  Interp& in = rt.in;
  in.statement_token = line.n > 0 ? line[0] : 0;
  in.args = line.drop(1);
  // WHEN may lead to UNLESS, not the other way round.
  if ((in.statement_token == stmt::WHEN && !single_line_condition(rt, true)) ||
      (in.statement_token == stmt::UNLESS && !single_line_condition(rt, false))) {
    in.handled = true;
    return;
  }
  // A token with a handler is its statement, whatever the handler does; any
  // other token calls the procedure whose line follows it.
  if (const Handler h = rt.dispatch->statements[in.statement_token]) {
    h(rt);
    in.handled = true;
  } else {
    in.handled = false;
    procedure_call(rt);
  }
}

void run_statement_loop(Runtime& rt) {
  Interp& in = rt.in;
  while (!in.stop_requested && in.current_line < in.lines.count) {
    ++in.current_line;
    if (in.menu_command == 255) in.menu_command = 254;
    execute_line(rt, in.lines.line(in.current_line));
    if (in.statement_counter > 19) {
      rt.host->pump_messages();
      in.statement_counter = 0;
    } else {
      ++in.statement_counter;
    }
  }
}

void install_loop_statements(Dispatch& d) {
  d.statements[stmt::COMMENT] = stmt_nothing;
  d.statements[stmt::DEF] = stmt_nothing;
  d.statements[stmt::ENDIF] = stmt_nothing;
  d.statements[stmt::NOP] = stmt_nothing;
  d.statements[stmt::EXPRESSION] = stmt_expression;
  d.statements[stmt::END] = stmt_end;
  d.statements[stmt::DECIMALS] = stmt_decimals;
  d.statements[stmt::NUMWIDTH] = stmt_numwidth;
  d.statements[stmt::ERRORMODE] = stmt_errormode;
}

}  // namespace vk
