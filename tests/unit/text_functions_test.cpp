// Number pictures of @FORMAT$ with its general form, and the code-page tables.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "builtins/code_pages.h"
#include "builtins/number_picture.h"

namespace vk {
namespace {

Bytes B(const std::string& s) { return Bytes{reinterpret_cast<const uint8_t*>(s.data()), static_cast<int>(s.size())}; }

std::string picture(const std::string& pic, double x, char decimal = ',', char thousand = '.') {
  Text out;
  out.set("stale");
  format_picture(out, B(pic), x, static_cast<uint8_t>(decimal), static_cast<uint8_t>(thousand));
  return out.str();
}

TEST(NumberPicture, DigitsSeparatorsAndRounding) {
  struct Case {
    const char* pic;
    double x;
    const char* want;
  } cases[] = {
      {"0", 2.5, "3"},                       // halves go away from zero
      {"0", -2.5, "-3"},
      {"0.00", 0.125, "0,13"},
      {"0.00", 1.005, "1,01"},               // on the shortest digits, not the binary value
      {"#,##0.00", 1234567.891, "1.234.567,89"},
      {"#,##0", 999.5, "1.000"},             // the carry reaches a new group
      {"#,##0", -1234, "-1.234"},
      {"#0", 123456, "123456"},              // extra digits before the first placeholder
      {"00000", 42, "00042"},
      {"0#0", 5, "005"},                     // "#" inside the "0" range shows too
      {"#.##", 0.5, ",5"},
      {".00", 12.5, "12,50"},                // no integer placeholder: digits at the point
      {"#", 0, ""},
      {"0.##", 1, "1"},                      // no decimal digit, no separator
      {"0.0#", 1.5, "1,5"},
      {"0.0#", 1.256, "1,26"},
      {"'DM '#,##0.00", 1234.5, "DM 1.234,50"},
      {"\"<\"0\">\"", 7, "<7>"},
      {"0' ; '", 5, "5 ; "},                 // a ";" in quotes separates nothing
      {"0'abc", 5, "5abc"},                  // an unmatched quote runs to the end
      {"0 E-Mail", 5, "5 E-Mail"},           // "E-" without "0" is text
      {"0.00", -0.001, "0,00"},              // rounded to zero: no minus sign
      {"'text'", 123, "text"},               // no placeholder: only the text
  };
  for (const Case& c : cases) EXPECT_EQ(picture(c.pic, c.x), c.want) << c.pic << " " << c.x;
  EXPECT_EQ(picture("#,##0.00", 1234567.891, '.', ','), "1,234,567.89");
}

TEST(NumberPicture, ExponentNotation) {
  struct Case {
    const char* pic;
    double x;
    const char* want;
  } cases[] = {
      {"0.00E+00", 12345, "1,23E+04"},
      {"0.00E-00", 12345, "1,23E04"},        // "-" shows only a negative exponent's sign
      {"0.00e-0", 0.00012, "1,20e-4"},
      {"00.0E+0", 1234.5, "12,3E+2"},
      {"0.00E+00", -12345, "-1,23E+04"},
      {"0.0E+00", 9.96, "1,0E+01"},          // rounding carries into the exponent
      {"0E+0", 1e-300, "1E-300"},            // more digits than the "0" ask for
      {"0E+00", 0, "0E+00"},
  };
  for (const Case& c : cases) EXPECT_EQ(picture(c.pic, c.x), c.want) << c.pic << " " << c.x;
}

TEST(NumberPicture, SectionsAndFallbacks) {
  struct Case {
    const char* pic;
    double x;
    const char* want;
  } cases[] = {
      {"0.0;(0.0);'zero'", 1.5, "1,5"},
      {"0.0;(0.0);'zero'", -1.5, "(1,5)"},
      {"0.0;(0.0);'zero'", 0, "zero"},
      {"0.00;(0.00)", -0.001, "(0,00)"},     // the section goes by the value's sign
      {"0;;'zero'", -3, "-3"},               // empty negative section: the first with "-"
      {"0;(0)", 0, "0"},                     // two sections: zero takes the first
      {"", 1234.5, "1234,5"},                // general form
      {";0", 5, "5"},                        // empty first section: general form
      {"0", 1e18, "1E+18"},                  // 19 integer digits: general form
      {"#,##0", 123456789012345678.0, "123.456.789.012.345.680"},
  };
  for (const Case& c : cases) EXPECT_EQ(picture(c.pic, c.x), c.want) << c.pic << " " << c.x;
  EXPECT_EQ(picture("0.00", std::numeric_limits<double>::infinity()), "INF");
  EXPECT_EQ(picture("0.00", std::nan("")), "NAN");

  // The picture is used up to its first 223 characters.
  const std::string long_picture = std::string(222, '-') + "0!";
  EXPECT_EQ(picture(long_picture, 7), std::string(222, '-') + "7");
}

TEST(NumberPicture, GeneralForm) {
  struct Case {
    double x;
    const char* want;
  } cases[] = {
      {0, "0"},
      {-0.5, "-0,5"},
      {0.1 + 0.2, "0,3"},                    // 15 significant digits
      {123456789012345.0, "123456789012345"},
      {1e15, "1E+15"},
      {0.00001, "0,00001"},
      {1.5e-7, "1,5E-07"},
      {-2.5e100, "-2,5E+100"},
  };
  Text out;
  for (const Case& c : cases) {
    format_general(out, c.x, ',');
    EXPECT_EQ(out.str(), c.want) << c.x;
  }
}

TEST(CodePages, KnownCharacters) {
  struct Case {
    uint8_t ansi, oem;
  } both_ways[] = {
      {0xC4, 0x8E}, {0xD6, 0x99}, {0xDC, 0x9A}, {0xE4, 0x84}, {0xF6, 0x94},
      {0xFC, 0x81}, {0xDF, 0xE1}, {0xA7, 0xF5}, {0xE9, 0x82}, {0x83, 0x9F},
      {0xA0, 0xFF}, {0x95, 0xFE}, {'A', 'A'},
  };
  for (const Case& c : both_ways) {
    EXPECT_EQ(ansi_to_oem_byte(c.ansi), c.oem) << int(c.ansi);
    EXPECT_EQ(oem_to_ansi_byte(c.oem), c.ansi) << int(c.oem);
  }
  // Look-alikes for characters the other code page lacks.
  EXPECT_EQ(ansi_to_oem_byte(0x80), 'E');
  EXPECT_EQ(ansi_to_oem_byte(0x93), '"');
  EXPECT_EQ(ansi_to_oem_byte(0x8A), 'S');
  EXPECT_EQ(ansi_to_oem_byte(0x81), '?');
  EXPECT_EQ(oem_to_ansi_byte(0xC4), '-');
  EXPECT_EQ(oem_to_ansi_byte(0xCD), '=');
  EXPECT_EQ(oem_to_ansi_byte(0xDA), '+');
  EXPECT_EQ(oem_to_ansi_byte(0xD5), 'i');
}

TEST(CodePages, TablesAgree) {
  // Every character of the Latin-1 range has its own OEM byte and comes back.
  bool used[256] = {};
  for (int a = 0xA0; a <= 0xFF; ++a) {
    const uint8_t o = ansi_to_oem_byte(static_cast<uint8_t>(a));
    EXPECT_GE(o, 0x80) << a;
    EXPECT_FALSE(used[o]) << a;
    used[o] = true;
    EXPECT_EQ(oem_to_ansi_byte(o), a) << a;
  }
  // An OEM byte that converts to a non-ASCII character converts back to itself.
  for (int o = 0x80; o <= 0xFF; ++o) {
    const uint8_t a = oem_to_ansi_byte(static_cast<uint8_t>(o));
    if (a >= 0x80) {
      EXPECT_EQ(ansi_to_oem_byte(a), o) << o;
    }
  }
}

TEST(CodePages, TextStopsAtByteZeroAndMayConvertInPlace) {
  Text t;
  t.set(B(std::string("\xC4g\xFC\0rest", 8)));
  ansi_to_oem(t, t.bytes());
  EXPECT_EQ(t.str(), "\x8Eg\x81");
  oem_to_ansi(t, t.bytes());
  EXPECT_EQ(t.str(), "\xC4g\xFC");
}

}  // namespace
}  // namespace vk
