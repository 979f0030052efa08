// The 6-byte real of the language's arithmetic: 1 sign bit, 8-bit exponent
// (bias 129) and 40 significant bits. Floats pass through it before they are
// truncated to integers and in the arithmetic functions.
#pragma once
#include <bit>
#include <cstdint>

namespace vk {

// `x` rounded to 40 significant bits: the first dropped bit is added to the
// kept ones (halves go away from zero); magnitudes below 2^-128 become 0.
// `overflow` (optional) is set when the magnitude is 2^127 or more, or when x is
// not a number; the rounded double is still returned.
inline double to_real48(double x, bool* overflow = nullptr) {
  uint64_t bits = std::bit_cast<uint64_t>(x);
  const uint64_t sign = bits & 0x8000000000000000ull;
  bits &= ~0x8000000000000000ull;
  const int exponent = static_cast<int>(bits >> 52);  // biased by 1023
  if (overflow) *overflow = false;
  if (exponent == 0x7FF) {  // infinity or not a number
    if (overflow) *overflow = true;
    return x;
  }
  // The real's smallest magnitude is 2^-128 (exponent byte 1); anything
  // smaller, subnormal doubles included, becomes 0.
  if (exponent < 1023 - 128) return 0.0;
  // Keep 39 of the 52 fraction bits: adding half of the last kept bit and
  // cutting the rest rounds halves away from zero; a carry moves into the
  // exponent by itself.
  bits = (bits + (uint64_t{1} << 12)) & ~((uint64_t{1} << 13) - 1);
  if (overflow && (bits >> 52) >= 1023 + 127) *overflow = true;
  return std::bit_cast<double>(bits | sign);
}

// Integer part of a float: through the 6-byte real, truncated toward zero, and
// 0 when its magnitude exceeds 2147483647.
inline int32_t real48_trunc(double x) {
  const double r = to_real48(x);
  if (!(r < 2147483648.0 && r > -2147483648.0)) return 0;  // also catches NaN
  return static_cast<int32_t>(r);                          // truncates toward zero
}

}  // namespace vk
