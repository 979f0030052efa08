// Error messages, the line text of boxes, and what each error mode does with
// fatal errors and warnings.
#include <gtest/gtest.h>

#include "harness.h"
#include "interp/errors.h"
#include "interp/tokens.h"
#include "platform/term/stdio_host.h"
#include "platform/text/cp1252.h"

namespace vk {
namespace {

using test::Harness;

TEST(Errors, MessagesAndLineText) {
  EXPECT_EQ(error_message(304), "UNERWARTETER FEHLER!");
  EXPECT_EQ(cp1252::to_utf8(error_message(905)), "Keine VESKAR² Datei!");
  EXPECT_EQ(error_message(116), "\"DIM%\" darf nur einmal verwandt werden!");
  Text t;
  line_text(t, 12);
  EXPECT_EQ(t.str(), "Zeile     12!");
  line_text(t, 123456);
  EXPECT_EQ(t.str(), "Zeile 123456!");
}

TEST(Errors, WarningByErrorMode) {
  const Bytes extra{reinterpret_cast<const uint8_t*>("12X"), 3};
  {  // mode 1, OK: the statement continues; the box has OK and Cancel
    Harness h;
    h.rt.in.current_line = 3;
    raise_warning(h.rt, 214, extra);
    ASSERT_EQ(h.host.boxes.size(), 1u);
    EXPECT_EQ(h.host.boxes[0].caption, "Keine Zahl: 12X");
    EXPECT_EQ(h.host.boxes[0].text, "Zeile      3!");
    EXPECT_EQ(h.host.boxes[0].style, mb::OKCANCEL | mb::ICONEXCLAMATION);
    EXPECT_EQ(h.rt.in.last_error_code, 214);
    EXPECT_EQ(h.rt.in.last_error_kind, 1);
  }
  {  // mode 1, Cancel: "Programm abgebrochen!" as a fatal error
    Harness h;
    h.host.answer = mb::IDCANCEL;
    EXPECT_THROW(raise_warning(h.rt, 214, extra), ProgramEnd);
    ASSERT_EQ(h.host.boxes.size(), 2u);
    EXPECT_EQ(h.host.boxes[1].caption, "Programm abgebrochen!");
  }
  for (int mode : {0, -1, 5}) {  // silent, the statement continues
    Harness h;
    h.rt.in.error_mode = static_cast<int16_t>(mode);
    raise_warning(h.rt, 214, extra);
    EXPECT_TRUE(h.host.boxes.empty());
    EXPECT_EQ(h.rt.in.last_error_code, 214);
  }
  {  // mode 2: fatal, OK only, exit code 2
    Harness h;
    h.rt.in.error_mode = 2;
    try {
      raise_warning(h.rt, 214, extra);
      FAIL() << "warning in mode 2 must end the program";
    } catch (const ProgramEnd& e) {
      EXPECT_EQ(e.exit_code, 2);
    }
    EXPECT_EQ(h.host.boxes.at(0).style, mb::OK | mb::ICONSTOP);
  }
}

TEST(Errors, FatalErrorReturnsOnlyInModeMinusOne) {
  Harness h;
  h.rt.in.error_mode = -1;
  raise_error(h.rt, 216);
  EXPECT_EQ(h.rt.in.last_error_code, 216);
  EXPECT_EQ(h.rt.in.last_error_kind, 2);
  h.rt.in.error_mode = 0;
  EXPECT_THROW(raise_error(h.rt, 216), ProgramEnd);
}

TEST(HeadlessBoxes, LineAndDefaultButton) {
  EXPECT_EQ(StdioHost::box_line(cp1252::from_utf8("Aufruf mit: \r\nVESKRUN"), cp1252::from_utf8("V E S K A R ²"),
                                mb::OK | mb::ICONSTOP),
            "V E S K A R ² | Aufruf mit:  VESKRUN | OK");
  EXPECT_EQ(StdioHost::box_line("a\nb", "c", mb::YESNOCANCEL), "c | a b | Ja/Nein/Abbrechen");
  EXPECT_EQ(StdioHost::default_answer(mb::OKCANCEL), mb::IDOK);
  EXPECT_EQ(StdioHost::default_answer(mb::YESNO | mb::DEFBUTTON2), mb::IDNO);
  EXPECT_EQ(StdioHost::default_answer(mb::RETRYCANCEL | mb::DEFBUTTON3), mb::IDRETRY);
}

// A statement, function or system variable whose behaviour is not built yet
// ends the run naming it, in every error mode: never a jump, never a call.
TEST(Errors, UnbuiltTokensEndTheRunNamingThem) {
  const auto line = [](uint8_t token, const std::string& args) { return std::string(1, char(token)) + args; };
  struct Case {
    std::string line;
    const char* caption;
  };
  const Case cases[] = {
      {line(stmt::HELP, "\"X.HLP\",\"*\""), "Noch nicht verfügbar: HELP"},
      {line(stmt::EXPRESSION, std::string("@") + char(fn::OPENFILE_TEXT) + "\"X\",\"*.*\")"),
       "Noch nicht verfügbar: @OPENFILE$"},
  };
  for (const Case& c : cases) {
    for (const char* mode : {"1", "-1"}) {
      Harness h{line(stmt::ERRORMODE, mode), c.line, line(stmt::PRINT, "\"weiter\"")};
      EXPECT_EQ(h.run(), 2) << c.caption << " mode " << mode;
      ASSERT_EQ(h.host.boxes.size(), 1u) << c.caption;
      EXPECT_EQ(cp1252::to_utf8(h.host.boxes[0].caption), c.caption);
      EXPECT_EQ(h.host.boxes[0].text, "Zeile      2!");
      EXPECT_EQ(h.host.out.find("weiter"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace vk
