// Rounding of doubles to the 40-bit mantissa of the 6-byte real, done on the
// bits of the double, and the float-to-integer conversion built on it.
#include "interp/real48.h"

#include <bit>
#include <cmath>

namespace vk {

double to_real48(double x, bool* overflow) {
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

int32_t real48_trunc(double x) {
  const double r = std::trunc(to_real48(x));
  if (!(std::fabs(r) <= 2147483647.0)) return 0;  // also catches NaN
  return static_cast<int32_t>(r);
}

}  // namespace vk
