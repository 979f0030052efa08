// PRINT, INPUT and TEXTWIDTH, the text output and input of programs, with the
// pending I/O error that silences text reads and writes until it is read.
#pragma once
#include "interp/state.h"

namespace vk {

void stmt_print(Runtime& rt);
void stmt_input(Runtime& rt);
void stmt_textwidth(Runtime& rt);
void stmt_filemode(Runtime& rt);

// Exit code of a run whose console input ended while INPUT waited for a line.
inline constexpr int kExitInputEnded = 3;

}  // namespace vk
