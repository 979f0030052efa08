// The number grammar, number-to-text formatting and the 6-byte real.
#include <gtest/gtest.h>

#include <cmath>

#include "interp/numbers.h"
#include "interp/real48.h"

namespace vk {
namespace {

// Wraps the string's bytes without copying them, so the string must outlive the Bytes.
Bytes B(const std::string& s) { return Bytes{reinterpret_cast<const uint8_t*>(s.data()), static_cast<int>(s.size())}; }

TEST(ParseLong, Grammar) {
  struct Case {
    std::string text;
    bool ok;
    int32_t value;
  } cases[] = {
      {"70000", true, 70000},       {"  -12", true, -12},          {"+5", true, 5},
      {"$FF", true, 255},           {"$ff", true, 255},            {"-$10", true, -16},
      {"$FFFFFFFF", true, -1},      {"$100000000", false, 0},      {"2147483647", true, 2147483647},
      {"-2147483648", true, INT32_MIN}, {"2147483648", false, 0},  {"12 ", false, 0},
      {"1.5", false, 0},            {"", false, 0},                {"-", false, 0},
      {"$", false, 0},              {"1E3", false, 0},             {"12abc", false, 0},
  };
  // v starts at 99, so the expected 0 on failed cases shows a refused text still writes 0. Leading
  // blanks are allowed and trailing ones are not. Hex takes an optional sign and wraps at 32 bits:
  // $FFFFFFFF is -1, and a ninth digit is refused.
  for (const auto& c : cases) {
    int32_t v = 99;
    EXPECT_EQ(parse_long(B(c.text), v), c.ok) << c.text;
    EXPECT_EQ(v, c.value) << c.text;
  }
}

TEST(ParseFloat, Grammar) {
  struct Case {
    std::string text;
    bool ok;
    double value;
  } cases[] = {
      {"1.5", true, 1.5},   {"1E3", true, 1000},   {"-2.5e-1", true, -0.25}, {"  +3", true, 3},
      {"5.", true, 5},      {".5", true, 0.5},     {"1E", false, 0},          {"E3", false, 0},
      {"", false, 0},       {"1.5.2", false, 0},   {"$FF", false, 0},         {"1e-400", true, 0},
      {"1e400", false, 0},  {"12abc", false, 0},   {"1 ", false, 0},
  };
  // The same 99 sentinel shows failures write 0. An underflow such as 1e-400 is accepted as 0,
  // while an overflow such as 1e400 is refused.
  for (const auto& c : cases) {
    double v = 99;
    EXPECT_EQ(parse_float(B(c.text), v), c.ok) << c.text;
    EXPECT_DOUBLE_EQ(v, c.value) << c.text;
  }
}

TEST(Format, LongAndFloat) {
  // Each format call replaces the text's contents, so t is reused. The last argument is the field
  // width, padded on the left and never cut. A negative decimal count gives exponent form with ten
  // fraction digits, whether it is -1 or -5.
  Text t;
  format_long(t, -42, 6);
  EXPECT_EQ(t.str(), "   -42");
  format_long(t, 123456, 3);  // a narrow field never cuts
  EXPECT_EQ(t.str(), "123456");
  format_float(t, 2.5, 2, 0);
  EXPECT_EQ(t.str(), "2.50");
  format_float(t, -0.0, 1, 5);
  // Negative zero prints without its sign.
  EXPECT_EQ(t.str(), "  0.0");
  format_float(t, 123.456, -1, 0);
  EXPECT_EQ(t.str(), "1.2345600000E+02");
  format_float(t, -0.000123456789012, -5, 0);
  EXPECT_EQ(t.str(), "-1.2345678901E-04");
  format_float(t, 0.0, -1, 0);
  EXPECT_EQ(t.str(), "0.0000000000E+00");
  // Decimal halves go away from zero, judged on the shortest decimal form.
  struct Case {
    double v;
    int d;
    const char* text;
  } cases[] = {{2.5, 0, "3"},       {-2.5, 0, "-3"},    {0.125, 2, "0.13"}, {9.995, 2, "10.00"},
               {-0.004, 2, "0.00"}, {0.6, 0, "1"},      {0.1, 20, "0.10000000000000000000"},
               {1e21, 1, "1000000000000000000000.0"},   {99.96, 1, "100.0"}};
  // 9.995 is just below the half in binary, yet its shortest form "9.995" rounds up to 10.00.
  // -0.004 rounds to zero and loses its sign.
  for (const auto& c : cases) {
    format_float(t, c.v, c.d, 0);
    EXPECT_EQ(t.str(), c.text) << c.v;
  }
  // Both results are capped at 255 bytes, the text's limit.
  format_float(t, 1e300, 255, 0);  // bounded: cut at 255 bytes, no overflow
  EXPECT_EQ(t.len, 255);
  format_long(t, 1, 30000);  // width bounded by the text size
  EXPECT_EQ(t.len, 255);
}

TEST(Real48, RoundsTo40Bits) {
  // 1 + 2^-39 is representable; 1 + 2^-40 is a tie that goes away from zero.
  EXPECT_EQ(to_real48(1.0 + std::ldexp(1.0, -39)), 1.0 + std::ldexp(1.0, -39));
  // With 40 fraction bits, 1 + 2^-40 lies exactly halfway between 1 and 1 + 2^-39 and rounds up. 1
  // + 2^-41 is below the half and rounds down to 1.
  EXPECT_EQ(to_real48(1.0 + std::ldexp(1.0, -40)), 1.0 + std::ldexp(1.0, -39));
  EXPECT_EQ(to_real48(-(1.0 + std::ldexp(1.0, -40))), -(1.0 + std::ldexp(1.0, -39)));
  EXPECT_EQ(to_real48(1.0 + std::ldexp(1.0, -41)), 1.0);
  // Magnitudes below 2^-128 become 0; 2^-128 itself stays.
  EXPECT_EQ(to_real48(std::ldexp(1.0, -129)), 0.0);
  EXPECT_EQ(to_real48(std::ldexp(1.0, -128)), std::ldexp(1.0, -128));
  bool overflow = false;
  to_real48(std::ldexp(1.0, 127), &overflow);
  EXPECT_TRUE(overflow);
  // The same flag is reused, so this call must clear it, not just leave it as it was.
  to_real48(std::ldexp(1.0, 126), &overflow);
  EXPECT_FALSE(overflow);
  // Rounding up can carry into the exponent: just below 2^127 becomes 2^127.
  EXPECT_EQ(to_real48(std::ldexp(2.0 - std::ldexp(1.0, -40), 126), &overflow), std::ldexp(1.0, 127));
  EXPECT_TRUE(overflow);
  EXPECT_EQ(to_real48(-0.0), 0.0);
}

TEST(Real48, TruncatesToLong) {
  // Results outside the 32-bit range give 0, including -2^31 itself and NaN, rather than
  // saturating.
  EXPECT_EQ(real48_trunc(-2.7), -2);
  EXPECT_EQ(real48_trunc(3e9), 0);
  EXPECT_EQ(real48_trunc(2147483647.0), 2147483647);
  EXPECT_EQ(real48_trunc(-2147483647.0), -2147483647);
  EXPECT_EQ(real48_trunc(-2147483648.0), 0);
  // Rounded to 40 bits first: 2147483647.9999 becomes 2^31, beyond the range.
  EXPECT_EQ(real48_trunc(2147483647.9999), 0);
  EXPECT_EQ(real48_trunc(std::nan("")), 0);
}

}  // namespace
}  // namespace vk
