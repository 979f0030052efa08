// Rounding of doubles to the 40-bit mantissa of the 6-byte real, and the
// float-to-integer conversion built on it.
#include "interp/real48.h"

#include <cmath>

namespace vk {

double to_real48(double x, bool* overflow) {
  if (overflow) *overflow = false;
  if (std::isnan(x) || std::isinf(x)) {
    if (overflow) *overflow = true;
    return x;
  }
  if (x == 0.0) return 0.0;
  const double mag = std::fabs(x);
  int e = 0;
  const double m = std::frexp(mag, &e);  // mag = m * 2^e, 0.5 <= m < 1
  // Keep 40 bits: scaled lies in [2^39, 2^40) with 13 fraction bits, so adding
  // one half and taking the floor is exact.
  const double kept = std::floor(std::ldexp(m, 40) + 0.5);
  double r = std::ldexp(kept, e - 40);
  // The real's smallest normal magnitude is 2^-128 (exponent byte 1); its
  // largest is just below 2^127 (exponent byte 255).
  if (r < 0x1p-128) return 0.0;
  if (r >= 0x1p127 && overflow) *overflow = true;
  return x < 0 ? -r : r;
}

int32_t real48_trunc(double x) {
  const double r = std::trunc(to_real48(x));
  if (!(std::fabs(r) <= 2147483647.0)) return 0;  // also catches NaN
  return static_cast<int32_t>(r);
}

}  // namespace vk
