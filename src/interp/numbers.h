// The language's number grammar (integer and float conversions of texts) and
// the conversion of numbers into texts by the number-format settings. Nothing
// here depends on the C library's locale.
#pragma once
#include <cstdint>

#include "interp/text.h"

namespace vk {

// Integer conversion: leading blanks, optional "+" or "-", then decimal digits
// or "$" and hexadecimal digits. Fails on any other character, an empty text
// and values beyond 32 bits. `out` is 0 on failure.
bool parse_long(Bytes s, int32_t& out);

// Float conversion: leading blanks, optional sign, digits with an optional
// fraction, optional exponent ("E" or "e", optional sign, digits). `out` is 0
// on failure.
bool parse_float(Bytes s, double& out);

// Decimal form of v, right-aligned with blanks to at least `width` characters.
void format_long(Text& out, int32_t v, int width);

// v in fixed-point notation with `decimals` digits after the point, or in
// exponent notation (d.ddddddddddE+dd) when decimals is negative; right-aligned
// to at least `width` characters.
void format_float(Text& out, double v, int decimals, int width);

}  // namespace vk
