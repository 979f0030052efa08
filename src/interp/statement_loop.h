// The statement loop: fetches line after line, applies the single-line
// conditions, dispatches the statement token and turns unclaimed tokens into
// procedure calls. Also the statements that live in the loop itself.
#pragma once
#include "interp/state.h"

namespace vk {

// Runs until END or past the last line; returns normally at the program's end.
void run_statement_loop(Runtime& rt);

// Executes the statement in line `line` (token and arguments) as the loop does,
// without moving to another line first. Used by the loop and by tests.
void execute_line(Runtime& rt, Bytes line);

// Installs the loop's own statements (comment, DEF, ENDIF, the expression
// statement, END, DECIMALS, NUMWIDTH, ERRORMODE) into a dispatch table.
void install_loop_statements(Dispatch& d);

}  // namespace vk
