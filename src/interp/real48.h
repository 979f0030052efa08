// The 6-byte real of the language's arithmetic: 1 sign bit, 8-bit exponent
// (bias 129) and 40 significant bits. Floats pass through it before they are
// truncated to integers and in the arithmetic functions.
#pragma once
#include <cstdint>

namespace vk {

// `x` rounded to 40 significant bits: the first dropped bit is added to the
// kept ones (halves go away from zero); magnitudes below 2^-128 become 0.
// `overflow` (optional) is set when the magnitude is 2^127 or more, or when x is
// not a number; the rounded double is still returned.
double to_real48(double x, bool* overflow = nullptr);

// Integer part of a float: through the 6-byte real, truncated toward zero, and
// 0 when its magnitude exceeds 2147483647.
int32_t real48_trunc(double x);

}  // namespace vk
