// Text built-ins: measuring, cutting, joining, searching and comparing texts,
// case and code-page conversion, number <-> text conversion and @IF; and the
// one installer for every text built-in (with @FORMAT$, @CRYPT$ and CRYPTKEY).
#pragma once
#include "interp/state.h"

namespace vk {

// Upper and lower case of the Windows character set: a-z and 0xE0..0xFE
// except 0xF7 go up, A-Z and 0xC0..0xDE except 0xD7 go down; every other
// byte, code 0 included, stays.
uint8_t lower_byte(uint8_t c);

void install_text_functions(Dispatch& d);

}  // namespace vk
