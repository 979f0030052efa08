// The events script parser: steps, key names and modifiers, the characters
// keys type, and the lines it refuses.
#include <gtest/gtest.h>

#include "platform/gui/event_script.h"
#include "platform/gui/gui.h"

namespace vk::gui {
namespace {

// These fields hold the expected virtual key, the character typed (0 for none) and the three
// modifier flags.
struct KeyCase {
  const char* line;
  uint8_t vkey, character;
  bool ctrl, alt, shift;
};

TEST(EventScript, KeysTypeTheirCharacters) {
  // Letters give the upper-case key. Shift upper-cases the character, Ctrl+C types control code 3,
  // and function, arrow and break keys type nothing. Key names ignore case, a UTF-8 letter types
  // one byte with no key code, and punctuation gets a key code.
  const KeyCase cases[] = {
      {"key a", 'A', 'a', false, false, false},
      {"key Shift+a", 'A', 'A', false, false, true},
      {"key Z", 'Z', 'Z', false, false, false},
      {"key 7", '7', '7', false, false, false},
      {"key Ctrl+C", 'C', 3, true, false, false},
      {"key Alt+F4", vkey::F4, 0, false, true, false},
      {"key Ctrl+Break", vkey::CANCEL, 0, true, false, false},
      {"key Enter", vkey::RETURN, 13, false, false, false},
      {"key escape", vkey::ESCAPE, 27, false, false, false},
      {"key Up", vkey::UP, 0, false, false, false},
      {"key F12", vkey::F12, 0, false, false, false},
      {"key \xc3\xa4", 0, 0xE4, false, false, false},
      {"key ,", 0xBC, ',', false, false, false},
  };
  for (const KeyCase& c : cases) {
    std::vector<ScriptStep> steps;
    std::string error;
    ASSERT_TRUE(parse_event_script(c.line, steps, error)) << c.line << ": " << error;
    ASSERT_EQ(steps.size(), 1u) << c.line;
    const ScriptStep& s = steps[0];
    EXPECT_EQ(s.kind, ScriptStep::KEY) << c.line;
    EXPECT_EQ(s.vkey, c.vkey) << c.line;
    EXPECT_EQ(s.character, c.character) << c.line;
    EXPECT_EQ(s.ctrl, c.ctrl) << c.line;
    EXPECT_EQ(s.alt, c.alt) << c.line;
    EXPECT_EQ(s.shift, c.shift) << c.line;
  }
}

TEST(EventScript, StepsOfEveryKind) {
  std::vector<ScriptStep> steps;
  std::string error;
  // Comment and blank lines yield no step, and CRLF is accepted. "type Hi!" yields one KEY step
  // per character, three here, with Shift set on H, making 13 steps in all. The step's `line`
  // keeps its source line, 3.
  ASSERT_TRUE(parse_event_script("# comment\n\n  type Hi!\nmove 3 4\r\nclick 10 20 right\npress 1 2\n"
                                 "release 1 2 left\nmenu 32767\nclose\ntick 250\nanswer Nein\nanswer 4\n"
                                 "snapshot out dir/x.png\n",
                                 steps, error))
      << error;
  ASSERT_EQ(steps.size(), 13u);
  EXPECT_EQ(steps[0].character, 'H');
  EXPECT_TRUE(steps[0].shift);
  EXPECT_EQ(steps[2].character, '!');
  EXPECT_EQ(steps[2].line, 3);
  EXPECT_EQ(steps[3].kind, ScriptStep::MOVE);
  EXPECT_EQ(steps[3].y, 4);
  EXPECT_EQ(steps[4].kind, ScriptStep::CLICK);
  EXPECT_TRUE(steps[4].right);
  EXPECT_EQ(steps[5].kind, ScriptStep::PRESS);
  EXPECT_FALSE(steps[6].right);
  EXPECT_EQ(steps[7].value, 32767);
  EXPECT_EQ(steps[8].kind, ScriptStep::CLOSE);
  EXPECT_EQ(steps[9].value, 250);
  // The button word "Nein" becomes code 7, just as "answer 4" gives 4. The snapshot path is the
  // rest of the line, spaces included.
  EXPECT_EQ(steps[10].value, 7);
  EXPECT_EQ(steps[11].value, 4);
  EXPECT_EQ(steps[12].kind, ScriptStep::SNAPSHOT);
  EXPECT_EQ(steps[12].path, "out dir/x.png");
}

TEST(EventScript, RefusesWhatItCannotPlay) {
  for (const char* line : {"key", "key Hyper+x", "key ab", "click 1", "click 1 2 middle", "move x 2",
                           "tick -5", "snapshot", "answer Vielleicht", "answer 9", "jump 1 2", "close now", "menu"}) {
    std::vector<ScriptStep> steps;
    std::string error;
    EXPECT_FALSE(parse_event_script(std::string("key a\n") + line + "\n", steps, error)) << line;
    EXPECT_NE(error.find("line 2"), std::string::npos) << line << ": " << error;
  }
}

}  // namespace
}  // namespace vk::gui
