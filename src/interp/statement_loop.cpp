// The statement loop with its condition prefixes, dispatch and message
// pumping, and the statements that need nothing but the loop.
#include "interp/statement_loop.h"

#include "interp/control_flow.h"
#include "interp/errors.h"
#include "interp/scanner.h"
#include "interp/tokens.h"

namespace vk {
namespace {

void mark_handled(Runtime& rt) { rt.in.handled = true; }

void stmt_expression(Runtime& rt) {
  scan_argument(rt, SEP_REST, EXPECT_ANY);
  rt.in.handled = true;
}

void stmt_end(Runtime& rt) {
  rt.in.stop_requested = true;
  rt.in.handled = true;
}

void stmt_decimals(Runtime& rt) {
  scan_argument(rt, SEP_REST, EXPECT_NUMBER);
  rt.in.number_decimals = rt.in.r.int_value;
  rt.in.handled = true;
}

void stmt_numwidth(Runtime& rt) {
  scan_argument(rt, SEP_REST, EXPECT_NUMBER);
  rt.in.number_width = rt.in.r.int_value;
  rt.in.handled = true;
}

// A single-line condition: evaluates it and either takes the statement after
// the colon as the line's statement or skips the line.
void single_line_condition(Runtime& rt, bool run_when_true) {
  Interp& in = rt.in;
  scan_argument(rt, ':', EXPECT_ANY);
  if (!in.args.empty() && in.args.front() == ':') in.args = in.args.drop(1);
  const bool run = (in.r.int_value != 0) == run_when_true;
  if (!run || in.args.empty()) {
    // An empty statement after the colon does nothing.
    in.handled = true;
    return;
  }
  in.statement_token = in.args.front();
  in.args = in.args.drop(1);
}

}  // namespace

void execute_line(Runtime& rt, Bytes line) {
  Interp& in = rt.in;
  in.handled = false;
  in.statement_token = line.n > 0 ? line[0] : 0;
  in.args = line.drop(1);
  if (in.statement_token == stmt::WHEN) single_line_condition(rt, true);
  if (!in.handled && in.statement_token == stmt::UNLESS) single_line_condition(rt, false);
  if (!in.handled) {
    const Handler h = rt.dispatch->statements[in.statement_token];
    if (h) h(rt);
  }
  if (!in.handled) procedure_call(rt);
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
  d.statements[stmt::COMMENT] = mark_handled;
  d.statements[stmt::DEF] = mark_handled;
  d.statements[stmt::ENDIF] = mark_handled;
  d.statements[stmt::NOP] = mark_handled;
  d.statements[stmt::EXPRESSION] = stmt_expression;
  d.statements[stmt::END] = stmt_end;
  d.statements[stmt::DECIMALS] = stmt_decimals;
  d.statements[stmt::NUMWIDTH] = stmt_numwidth;
  d.statements[stmt::ERRORMODE] = stmt_errormode;
}

}  // namespace vk
