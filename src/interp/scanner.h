// The argument scanner: cuts the next argument off the argument text at a
// separator, evaluates it into the value registers and checks its kind.
#pragma once
#include "interp/state.h"

namespace vk {

// Separator: a single character, SEP_REST (" ") or SEP_LIST ("p").
// Expected kind: EXPECT_ANY, EXPECT_TEXT, EXPECT_NUMBER or EXPECT_RAW_TEXT.
void scan_argument(Runtime& rt, uint8_t separator, uint8_t expected);

// The text of a string literal (without its quotes) with the escape
// sequences applied: \\ \n \a \t \. ; with `raw` only \\ becomes one
// backslash.
void apply_escapes(Text& out, Bytes inner, bool raw);

// Registers for a whole number / a float, as the scanner fills them.
void load_long(Registers& r, int32_t v);
void set_text_from_long(Runtime& rt);
void set_text_from_float(Runtime& rt);

}  // namespace vk
