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

// Shortest decimal digits that read back as a double: v = 0.d[0]d[1]... x
// 10^exp10 (count 0 for zero, NaN and infinities).
struct Digits {
  char d[40] = {};
  int count = 0;
  int exp10 = 0;
  bool negative = false;
};
Digits decimal_digits(double v);

// Keeps `keep` digits, rounding halves away from zero; a carry into a new
// leading digit raises exp10. keep < 0 leaves no digits.
void round_digits(Digits& g, int keep);

// v in fixed-point notation with `decimals` digits after the point, or in
// exponent notation (d.ddddddddddE+dd) when decimals is negative; right-aligned
// to at least `width` characters.
void format_float(Text& out, double v, int decimals, int width);

}  // namespace vk
