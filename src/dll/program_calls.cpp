// Provided calls that start programs, over the runtime's own program start:
// KERNEL's WinExec and SHELL's ShellExecute.
#include <string>

#include "dll/provided_exports.h"
#include "interp/text.h"
#include "sys/programs.h"

namespace vk {
namespace {

int show_state(uint16_t s) { return s > 9 ? 0 : s; }

// WinExec(command line, show): the instance (32 or more) or the error code.
uint32_t win_exec(ApiCall& c) {
  std::string line;
  if (!c.text(1, line)) return 2;
  return start_program(c.rt, line, show_state(c.word(2)));
}

// ShellExecute(window, operation, file, parameters, folder, show): "open"
// (or none) starts the file with its parameters in the current folder; the
// instance, or the error code (31, no association, for other operations).
uint32_t shell_execute(ApiCall& c) {
  std::string operation, file, parameters, folder;
  bool null = false;
  if (!c.text(2, operation, &null) && !null) return 2;
  if (!c.text(3, file)) return 2;
  if (!c.text(4, parameters, &null) && !null) return 2;
  std::string op;
  for (char ch : operation) op.push_back(static_cast<char>(upper_byte(static_cast<uint8_t>(ch))));
  if (!op.empty() && op != "OPEN") return 31;
  std::string line = file;
  if (!parameters.empty()) line += " " + parameters;
  return start_program(c.rt, line, show_state(c.word(6)));
}

}  // namespace

void add_program_exports(std::vector<ProvidedExport>& out) {
  out.insert(out.end(), {
      {"KERNEL", "WinExec", 166, win_exec},
      {"SHELL", "ShellExecute", 20, shell_execute},
  });
}

}  // namespace vk
