// Separator search, trimming, upper case and replace-all on text values.
#include <gtest/gtest.h>

#include "interp/text.h"

namespace vk {
namespace {

Bytes B(const std::string& s) { return Bytes{reinterpret_cast<const uint8_t*>(s.data()), static_cast<int>(s.size())}; }

TEST(FindSeparator, SkipsQuotesAndParentheses) {
  struct Case {
    char sep;
    std::string text;
    int pos;
  } cases[] = {
      {',', "\"a,b\",X%", 6},       // comma inside quotes is skipped
      {')', "(1)),2", 4},           // the parenthesis closing the current level
      {',', "(a,b),c", 6},          // comma inside parentheses is skipped
      {',', "no comma", 0},
      {',', "\"unmatched,", 0},     // an unmatched quote runs to the end
      {';', "\"x\";\"y\"", 4},
      {',', "", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(find_separator(static_cast<uint8_t>(c.sep), B(c.text)), c.pos) << c.text;
}

TEST(TextRoutines, TrimAndUpperCase) {
  std::string raw = "\t  ab c \x01\x20";
  EXPECT_EQ(trim_blanks(B(raw)).view(), "ab c");
  EXPECT_TRUE(trim_blanks(B("   ")).empty());

  // a-z, 0xE0-0xF6 and 0xF8-0xFE move down; 0xDF, 0xF7, 0xFF and others stay.
  Text t;
  upper_case(t, B("az\xE0\xF6\xF8\xFE\xDF\xF7\xFF{}"));
  EXPECT_EQ(t.str(), "AZ\xC0\xD6\xD8\xDE\xDF\xF7\xFF{}");
}

TEST(TextRoutines, ReplaceAllDoesNotRescanInsertedText) {
  Text out;
  replace_all(out, B("aaa"), B("a"), B("aa"));
  EXPECT_EQ(out.str(), "aaaaaa");
  replace_all(out, B("abcabc"), B("bc"), B(""));
  EXPECT_EQ(out.str(), "aa");
  replace_all(out, B("abc"), B(""), B("x"));  // an empty pattern never occurs
  EXPECT_EQ(out.str(), "abc");
  // Growing results are cut at 255 bytes.
  replace_all(out, B(std::string(200, 'x')), B("x"), B("yy"));
  EXPECT_EQ(out.len, 255);
}

TEST(TextValue, AppendCutsAt255) {
  Text t(std::string(250, 'a'));
  t.append(std::string_view("0123456789"));
  EXPECT_EQ(t.len, 255);
  EXPECT_EQ(t.view().substr(250), "01234");
}

}  // namespace
}  // namespace vk
