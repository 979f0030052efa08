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

int hex_value(uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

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
      if (v > 0xFFFFFFFFLL) return false;
    }
    // Hexadecimal literals give the 32-bit pattern: $FFFFFFFF is -1.
    int32_t bits = static_cast<int32_t>(static_cast<uint32_t>(v));
    out = negative ? static_cast<int32_t>(0u - static_cast<uint32_t>(bits)) : bits;
    return true;
  }
  for (; i < s.n; ++i) {
    if (!is_digit(s.p[i])) return false;
    v = v * 10 + (s.p[i] - '0');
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
  const int start = i;
  bool negative = false;
  if (i < s.n && (s.p[i] == '+' || s.p[i] == '-')) negative = s.p[i++] == '-';
  const int mantissa = i;
  int digits = 0;
  while (i < s.n && is_digit(s.p[i])) ++i, ++digits;
  if (i < s.n && s.p[i] == '.') {
    ++i;
    while (i < s.n && is_digit(s.p[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  bool negative_exponent = false;
  if (i < s.n && (s.p[i] == 'E' || s.p[i] == 'e')) {
    ++i;
    if (i < s.n && (s.p[i] == '+' || s.p[i] == '-')) negative_exponent = s.p[i++] == '-';
    int exp_digits = 0;
    while (i < s.n && is_digit(s.p[i])) ++i, ++exp_digits;
    if (exp_digits == 0) return false;
  }
  if (i != s.n) return false;
  (void)start;
  // from_chars takes no "+" sign; the sign is applied afterwards.
  const char* first = reinterpret_cast<const char*>(s.p + mantissa);
  const char* last = reinterpret_cast<const char*>(s.p + s.n);
  double v = 0.0;
  const auto res = std::from_chars(first, last, v, std::chars_format::general);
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

void format_float(Text& out, double v, int decimals, int width) {
  char buf[700];
  int n;
  if (std::isnan(v)) {
    n = std::snprintf(buf, sizeof buf, "NAN");
  } else if (std::isinf(v)) {
    n = std::snprintf(buf, sizeof buf, v < 0 ? "-INF" : "INF");
  } else if (v == 0.0) {
    v = 0.0;  // no negative zero
  }
  if (!std::isnan(v) && !std::isinf(v)) {
    if (decimals >= 0) {
      const int d = std::min(decimals, kMaxText);
      n = static_cast<int>(std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, d).ptr - buf);
    } else {
      // Exponent notation with ten digits after the point and an exponent of
      // at least two digits, as the 40-bit real carries about eleven digits.
      char* p = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 10).ptr;
      n = static_cast<int>(p - buf);
      for (int k = 0; k < n; ++k)
        if (buf[k] == 'e') buf[k] = 'E';
    }
  }
  right_align(out, buf, std::min(n, kMaxText), width);
}

}  // namespace vk
