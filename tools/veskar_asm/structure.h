// Checks across lines, made on the image lines the way the runtime reads them:
// blocks that open and close (IF/IFNOT ... ELSEIF/ELSE ... ENDIF,
// WHILE/WHILENOT ... ENDWHILE, PROC ... ENDPROC) and the labels that GOTO and
// GOSUB name with a string literal.
#pragma once
#include <string>
#include <vector>

#include "veskar_asm/assembler.h"

namespace vk::vasm {

// `image` holds one line per listing line (token byte first); lines whose
// `unchecked` flag is set (.raw lines, and conditions whose statement is .raw)
// take no part in the block check and their jumps are not checked, though
// their text still counts as a label. Problems come in line order.
std::vector<Diagnostic> check_structure(const std::vector<std::string>& image,
                                        const std::vector<bool>& unchecked);

}  // namespace vk::vasm
