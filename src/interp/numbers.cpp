// Number grammar and number-to-text formatting, built on std::from_chars and
// std::to_chars so that no locale can change a result.
#include "interp/numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace vk {
namespace {

bool is_digit(uint8_t c) { return c >= '0' && c <= '9'; }

// Digit value 0 to 15 in either letter case; -1 marks any other byte, which makes parse_long fail.
int hex_value(uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Pads with blanks in front up to `width`, clamped to 0..kMaxText; a longer number is not cut, so
// "42" at width 6 gets four blanks but at width 1 stays "42".
void right_align(Text& out, const char* s, int n, int width) {
  width = std::clamp(width, 0, kMaxText);
  out.clear();
  for (int pad = width - n; pad > 0; --pad) out.push(' ');
  out.append(reinterpret_cast<const uint8_t*>(s), n);
}

}  // namespace

bool parse_long(Bytes s, int32_t& out) {
  out = 0;
  int i = 0;
  while (i < s.n && s.p[i] == ' ') ++i;
  bool negative = false;
  if (i < s.n && (s.p[i] == '+' || s.p[i] == '-')) negative = s.p[i++] == '-';
  if (i >= s.n) return false;
  int64_t v = 0;
  if (s.p[i] == '$') {
    ++i;
    if (i >= s.n) return false;
    for (; i < s.n; ++i) {
      const int h = hex_value(s.p[i]);
      if (h < 0) return false;
      v = v * 16 + h;
      // Checked after each digit, so the 64-bit sum never overflows and nine significant hex
      // digits such as "$100000000" fail.
      if (v > 0xFFFFFFFFLL) return false;
    }
    // Hexadecimal literals give the 32-bit pattern: $FFFFFFFF is -1.
    int32_t bits = static_cast<int32_t>(static_cast<uint32_t>(v));
    // The negation is done in unsigned arithmetic, so "-$1" gives -1 and "-$80000000" gives the
    // smallest int32 without signed overflow.
    out = negative ? static_cast<int32_t>(0u - static_cast<uint32_t>(bits)) : bits;
    return true;
  }
  for (; i < s.n; ++i) {
    if (!is_digit(s.p[i])) return false;
    v = v * 10 + (s.p[i] - '0');
    // The bound is 2^31, not 2^31-1, so "-2147483648" parses; the positive case is rejected only
    // after the sign, below.
    if (v > 2147483648LL) return false;
  }
  if (negative) v = -v;
  if (v > 2147483647LL) return false;
  out = static_cast<int32_t>(v);
  return true;
}

bool parse_float(Bytes s, double& out) {
  out = 0.0;
  int i = 0;
  while (i < s.n && s.p[i] == ' ') ++i;
  bool negative = false;
  if (i < s.n && (s.p[i] == '+' || s.p[i] == '-')) negative = s.p[i++] == '-';
  // Digits start after blanks and sign, which is where from_chars begins reading.
  const int mantissa = i;
  int digits = 0;
  while (i < s.n && is_digit(s.p[i])) ++i, ++digits;
  if (i < s.n && s.p[i] == '.') {
    ++i;
    while (i < s.n && is_digit(s.p[i])) ++i, ++digits;
  }
  // Counts digits on both sides of the point, so ".5" and "5." parse but "." and "E3" fail.
  if (digits == 0) return false;
  bool negative_exponent = false;
  if (i < s.n && (s.p[i] == 'E' || s.p[i] == 'e')) {
    ++i;
    if (i < s.n && (s.p[i] == '+' || s.p[i] == '-')) negative_exponent = s.p[i++] == '-';
    int exp_digits = 0;
    while (i < s.n && is_digit(s.p[i])) ++i, ++exp_digits;
    if (exp_digits == 0) return false;
  }
  // Anything left over, trailing blanks included, makes the whole text fail.
  if (i != s.n) return false;
  // from_chars takes no "+" sign; the sign is applied afterwards.
  const char* first = reinterpret_cast<const char*>(s.p + mantissa);
  const char* last = reinterpret_cast<const char*>(s.p + s.n);
  double v = 0.0;
  const auto res = std::from_chars(first, last, v, std::chars_format::general);
  // from_chars reports both overflow and underflow this way; the exponent's sign tells them apart,
  // so "1E-400" gives 0 while "1E400" fails.
  if (res.ec == std::errc::result_out_of_range) {
    if (!negative_exponent) return false;  // too large for a double
    v = 0.0;                               // too small: it is zero
  } else if (res.ec != std::errc() || res.ptr != last) {
    return false;
  }
  out = negative ? -v : v;
  return true;
}

void format_long(Text& out, int32_t v, int width) {
  char buf[16];
  const auto res = std::to_chars(buf, buf + sizeof buf, v);
  right_align(out, buf, static_cast<int>(res.ptr - buf), width);
}

// Scientific to_chars without a precision yields the shortest round-trip digits as d.ddde±x; the
// point is dropped and exp10 = x+1, so 123.45 gives digits "12345" with exp10 3.
Digits decimal_digits(double v) {
  Digits g;
  g.negative = v < 0;
  if (v == 0.0 || std::isnan(v) || std::isinf(v)) return g;
  char buf[40];
  char* end = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific).ptr;
  const char* p = buf;
  for (; p < end && *p != 'e'; ++p)
    if (*p != '.') g.d[g.count++] = *p;
  int exp10 = 0;
  // from_chars takes no "+", so it is skipped.
  std::from_chars(p + 1 + (p[1] == '+'), end, exp10);
  g.exp10 = exp10 + 1;
  while (g.count > 1 && g.d[g.count - 1] == '0') --g.count;
  return g;
}

void round_digits(Digits& g, int keep) {
  if (keep >= g.count) return;
  if (keep < 0) {
    g.count = 0;
    return;
  }
  // Only the first dropped digit decides; e.g. 9.95 is "995", exp10 1, and keep 2 carries to
  // "100", exp10 2, which is 10.0.
  const bool up = g.d[keep] >= '5';
  g.count = keep;
  if (!up) return;
  int i = g.count - 1;
  while (i >= 0 && g.d[i] == '9') g.d[i--] = '0';
  if (i >= 0) {
    ++g.d[i];
  } else {
    for (int k = g.count; k > 0; --k) g.d[k] = g.d[k - 1];
    g.d[0] = '1';
    ++g.count;
    ++g.exp10;
  }
}

void format_float(Text& out, double v, int decimals, int width) {
  char buf[700];
  int n = 0;
  if (std::isnan(v)) {
    n = std::snprintf(buf, sizeof buf, "NAN");
  } else if (std::isinf(v)) {
    n = std::snprintf(buf, sizeof buf, v < 0 ? "-INF" : "INF");
  } else {
    // Decimal rounding works on the shortest digits that read back as v, with
    // halves going away from zero: 2.5 gives 3 and 0.125 gives 0.13.
    Digits g = decimal_digits(v);
    if (decimals >= 0) {
      const int d = std::min(decimals, kMaxText);
      if (g.count > 0) {
        // The first digit lies just past the last decimal place: 0.006 with 2 decimals is "6",
        // exp10 -2, and becomes "1" with exp10 -1, printing 0.01.
        if (g.exp10 + d == 0 && g.d[0] >= '5') {
          g.d[0] = '1';  // rounds up into the last decimal place
          g.count = 1;
          ++g.exp10;
        } else {
          round_digits(g, g.exp10 + d);
        }
      }
      // The sign is written only if digits survive rounding, so -0.001 with 2 decimals prints
      // "0.00".
      if (g.negative && g.count > 0) buf[n++] = '-';
      if (g.count == 0 || g.exp10 <= 0) {
        buf[n++] = '0';
      } else {
        for (int i = 0; i < g.exp10; ++i) buf[n++] = i < g.count ? g.d[i] : '0';
      }
      if (d > 0) {
        buf[n++] = '.';
        for (int i = 0; i < d; ++i) {
          // For 0.05 ("5", exp10 -1) with 3 decimals, k runs -1, 0, 1 and gives "050".
          const int k = g.exp10 + i;  // index of this decimal in the digits
          buf[n++] = (k >= 0 && k < g.count) ? g.d[k] : '0';
        }
      }
    } else {
      // Exponent notation: eleven significant digits, as the 40-bit real
      // carries, and an exponent of at least two digits.
      if (g.count == 0) {
        g.count = 1;
        g.d[0] = '0';
        g.exp10 = 1;
      } else {
        round_digits(g, 11);
      }
      if (g.negative) buf[n++] = '-';
      buf[n++] = g.d[0];
      buf[n++] = '.';
      for (int i = 1; i < 11; ++i) buf[n++] = i < g.count ? g.d[i] : '0';
      // Zero prints E+00; otherwise exp10-1 moves from the 0.d form to d.d, so 1234.5 (exp10 4)
      // prints E+03.
      const int x = g.d[0] == '0' ? 0 : g.exp10 - 1;
      n += std::snprintf(buf + n, sizeof buf - static_cast<size_t>(n), "E%c%02d", x < 0 ? '-' : '+', x < 0 ? -x : x);
    }
  }
  // The text is cut to kMaxText bytes before alignment.
  right_align(out, buf, std::min(n, kMaxText), width);
}

}  // namespace vk
