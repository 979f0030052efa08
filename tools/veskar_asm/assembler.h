// Listing -> image lines: the declarations pass (procedures, DEF functions) and
// the assembly of each listing line into one image line, token byte first.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "veskar_asm/symbols.h"

namespace vk::vasm {

struct Diagnostic {
  int line = 0;  // listing line, 1-based; 0 when the message concerns no one line
  std::string message;
};

struct Assembly {
  std::vector<std::string> lines;  // image lines (code page 1252), one per listing line
  std::vector<Diagnostic> errors;  // in line order; lines are meaningless unless empty
  bool ok() const { return errors.empty(); }
};

// Checks a PROC name (a name, not a statement keyword); throws AsmError.
void check_proc_name(std::string_view name);

struct DefHead {
  std::string name;   // without "@", as written
  std::string count;  // number of parameters, decimal digits as written
  std::string body;   // listing text after "@NAME(n)"
};
// Splits the text after DEF into its parts; throws AsmError.
DefHead parse_def(std::string_view rest);

// Procedures and DEF functions declared by listing lines (code page 1252).
// Duplicate declarations are reported into `errors`; malformed ones are left to
// assemble_line.
Symbols collect_symbols(const std::vector<std::string>& lines, std::vector<Diagnostic>& errors);

// Whether a listing line is a .raw line, or a WHEN/UNLESS condition whose
// statement is one: such lines are taken as they are, the checks across lines
// leave them alone.
bool has_raw_part(std::string_view line);

// One listing line -> its image line. Throws AsmError.
std::string assemble_line(std::string_view line, const Symbols& symbols);

// A whole listing file (UTF-8 or code page 1252) -> image lines, with every
// line's errors and then the checks across lines (blocks, GOTO/GOSUB labels).
Assembly assemble_listing(std::string_view file_bytes);

}  // namespace vk::vasm
