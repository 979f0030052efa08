// Windows command lines split into words: the program name taken as it is,
// quotes and the backslashes before them in the other words.
#include <gtest/gtest.h>

#include "sys/command_split.h"

namespace vk {
namespace {

TEST(CommandSplit, WindowsRules) {
  struct Case {
    const char* line;
    std::vector<std::string> words;
  };
  const Case cases[] = {
      {"", {}},
      {"   ", {}},
      {"NOTEPAD.EXE", {"NOTEPAD.EXE"}},
      {"  prog  a\tb  ", {"prog", "a", "b"}},
      {"\"C:\\PROGRAMME\\MEIN PROG.EXE\" x", {"C:\\PROGRAMME\\MEIN PROG.EXE", "x"}},
      {"C:\\A\\B.EXE C:\\D\\", {"C:\\A\\B.EXE", "C:\\D\\"}},
      {"p \"a b\" c", {"p", "a b", "c"}},
      {"p a\"b c\"d", {"p", "ab cd"}},
      {"p \\\"x\\\"", {"p", "\"x\""}},           // \" is a quote
      {"p \"a\\\\\" b", {"p", "a\\", "b"}},        // \\" is a backslash, then the quote closes
      {"p a\\\\\\\"b", {"p", "a\\\"b"}},           // \\\" gives \ and a quote
      {"p \"say \"\"hi\"\"\"", {"p", "say \"hi\""}},  // "" inside quotes
      {"p \"\"", {"p", ""}},                     // an empty word
  };
  for (const Case& c : cases) EXPECT_EQ(split_command_line(c.line), c.words) << c.line;
}

TEST(CommandSplit, LongLinesStayWhole) {
  std::string line = "prog";
  for (int i = 0; i < 40; ++i) line += " arg" + std::to_string(i);
  ASSERT_GT(line.size(), 79u);
  const std::vector<std::string> words = split_command_line(line);
  ASSERT_EQ(words.size(), 41u);
  EXPECT_EQ(words.back(), "arg39");
}

}  // namespace
}  // namespace vk
