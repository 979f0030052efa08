// Runtime errors: the German message table, fatal errors and warnings with
// their boxes and error modes, the line text of the boxes, and the end of the
// program.
#pragma once
#include <string>
#include <string_view>

#include "interp/state.h"

namespace vk {

// The message for a code (code page 1252), or "UNERWARTETER FEHLER!".
std::string error_message(int code);

// "Zeile " followed by the line number right-aligned in six characters and "!".
void line_text(Text& out, int line);

// Fatal error: shows its box and ends the program with exit code 2, except in
// error mode -1, where it returns with last_error_code set.
void raise_error(Runtime& rt, int code, Bytes extra = {});
inline void raise_error(Runtime& rt, int code, const Text& extra) { raise_error(rt, code, extra.bytes()); }

// Recoverable error: a box with OK and Cancel in error mode 1 (Cancel ends the
// program), fatal in mode 2, silent otherwise; sets last_error_code.
void raise_warning(Runtime& rt, int code, Bytes extra = {});
inline void raise_warning(Runtime& rt, int code, const Text& extra) { raise_warning(rt, code, extra.bytes()); }

// A box before the program runs (damaged image, missing file): no owner,
// caption "V E S K A R ²", stop icon; then the process ends with exit_code.
[[noreturn]] void startup_failure(Runtime& rt, int code, std::string_view extra, int exit_code);

// A statement, function or system variable whose behaviour this runtime does
// not have yet: a fatal box naming it ("Noch nicht verfügbar: NAME") that ends
// the run with exit code 2 in every error mode, so the program never goes on
// as if it had run.
[[noreturn]] void raise_unbuilt(Runtime& rt, std::string_view name);

// Ends the program: releases what is open and unwinds to main with the code.
[[noreturn]] void end_program(Runtime& rt, int exit_code);

void stmt_errormode(Runtime& rt);

}  // namespace vk
