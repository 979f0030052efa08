// The argument scanner: cutting with each separator, literals and escapes,
// numbers, variables, kinds and the errors it raises.
#include <gtest/gtest.h>

#include "harness.h"
#include "interp/errors.h"
#include "interp/scanner.h"
#include "interp/variables.h"

namespace vk {
namespace {

using test::Harness;

// Snapshot of the scanner's registers after one call, plus the argument text left unread, so each
// case can check text, kind, both numeric values, the separator found and the end flag together.
struct Scanned {
  std::string text, rest;
  int kind;
  int32_t long_value;
  double float_value;
  char sep;
  bool end;
};

// The harness is reused across cases, so end_of_args is cleared first; otherwise a list scan that
// reached the end would carry its flag into the next call. rest is read from the harness after the
// scan, so it shows exactly what the scanner left unconsumed.
Scanned scan(Harness& h, const std::string& args, uint8_t sep, uint8_t expected = EXPECT_ANY) {
  h.set_args(args);
  h.rt.in.r.end_of_args = false;
  scan_argument(h.rt, sep, expected);
  Registers& r = h.rt.in.r;
  return {r.text().str(), h.args(), r.value_kind, r.long_value, r.float_value,
          static_cast<char>(r.separator_found), r.end_of_args};
}

TEST(Scanner, CutsAtEachSeparator) {
  Harness h;
  h.rt.in.error_mode = 0;
  auto s = scan(h, "\"a,b\",X%", ',');
  EXPECT_EQ(s.text, "a,b");
  EXPECT_EQ(s.rest, "X%");

  // The ')' that closes '(' stays inside the argument and the cut happens at the unmatched one, so
  // rest starts at ",2". In error mode 0 this not-a-number warning still lets the scan return.
  s = scan(h, "(1)),2", ')');  // argument "(1)" is no number: warning, kind text
  EXPECT_EQ(s.text, "(1)");
  EXPECT_EQ(s.rest, ",2");
  EXPECT_EQ(s.kind, KIND_TEXT);

  s = scan(h, "42", ',');  // no comma: the whole text
  EXPECT_EQ(s.long_value, 42);
  EXPECT_EQ(s.rest, "");

  // The list separator reports which character it cut at. On the last item it sets end, reports '
  // ' and leaves "2" in the argument text instead of consuming it.
  s = scan(h, "1;2", SEP_LIST);
  EXPECT_EQ(s.long_value, 1);
  EXPECT_EQ(s.sep, ';');
  EXPECT_FALSE(s.end);
  EXPECT_EQ(s.rest, "2");
  s = scan(h, "2", SEP_LIST);
  EXPECT_EQ(s.long_value, 2);
  EXPECT_TRUE(s.end);
  EXPECT_EQ(s.rest, "2");  // the list separator leaves the last argument in place
  EXPECT_EQ(s.sep, ' ');

  // SEP_REST takes everything, commas included, and leaves nothing behind.
  s = scan(h, "7,8", SEP_REST);
  EXPECT_EQ(s.rest, "");
  EXPECT_EQ(s.text, "7,8");
}

TEST(Scanner, LiteralsAndEscapes) {
  Harness h;
  struct Case {
    std::string literal;
    uint8_t expected;
    std::string text;
  } cases[] = {
      {"\"a\\nb\"", EXPECT_ANY, "a\rb"},
      {"\"a\\nb\"", EXPECT_RAW_TEXT, "a\\nb"},
      {"\"\\a\\t\\.\"", EXPECT_ANY, "\x08\t\\"},
      {"\"\\\\n\"", EXPECT_ANY, "\\n"},          // a double backslash protects the n
      {"\"C:\\\\DIR\"", EXPECT_RAW_TEXT, "C:\\DIR"},
      {"\"x\x01y\"", EXPECT_ANY, "x\\y"},        // a placeholder byte becomes a backslash
      {"\"\"", EXPECT_ANY, ""},
      {"\"", EXPECT_ANY, ""},                    // a lone quote is an empty literal
      {"\"ab\"", EXPECT_TEXT, "ab"},
  };
  // Every literal, escaped or raw, must come back as KIND_TEXT. Under EXPECT_ANY, \n becomes a
  // carriage return and \a becomes 0x08. EXPECT_RAW_TEXT keeps \n as written but still collapses a
  // doubled backslash.
  for (const auto& c : cases) {
    const auto s = scan(h, c.literal, SEP_REST, c.expected);
    EXPECT_EQ(s.kind, KIND_TEXT) << c.literal;
    EXPECT_EQ(s.text, c.text) << c.literal;
  }
}

TEST(Scanner, Numbers) {
  Harness h;
  struct Case {
    std::string arg;
    int kind;
    int32_t long_value;
    int16_t int_value;
    double float_value;
  } cases[] = {
      {"1.5", KIND_FLOAT, 0, 0, 1.5},
      {"1E3", KIND_LONG, 0, 0, 1000},
      {"70000", KIND_LONG, 70000, 4464, 70000},
      {"-3", KIND_LONG, -3, -3, -3},
  };
  // 1E3 counts as a long, yet only the float value holds 1000. 70000 fills the long but wraps in
  // the 16-bit register: 70000 - 65536 = 4464.
  for (const auto& c : cases) {
    const auto s = scan(h, c.arg, SEP_REST);
    EXPECT_EQ(s.kind, c.kind) << c.arg;
    EXPECT_EQ(s.long_value, c.long_value) << c.arg;
    EXPECT_EQ(h.rt.in.r.int_value, c.int_value) << c.arg;
    EXPECT_DOUBLE_EQ(s.float_value, c.float_value) << c.arg;
  }
}

TEST(Scanner, VariablesAndShadowing) {
  Harness h;
  auto declare = [&](const std::string& name) {
    // The kind comes from the name's suffix. The first variable of each kind lands in slot 1 of
    // its values array, which is why the test writes values[1].
    create_variable(h.rt, var_kind_of(Bytes{reinterpret_cast<const uint8_t*>(name.data()), static_cast<int>(name.size())}),
                    Bytes{reinterpret_cast<const uint8_t*>(name.data()), static_cast<int>(name.size())});
  };
  declare("F!");
  h.rt.in.vars.floats.values[1] = -2.7;
  auto s = scan(h, "f!", SEP_REST);  // names are compared in upper case
  EXPECT_EQ(s.kind, KIND_FLOAT);
  // A float converts to long by truncating toward zero, so -2.7 gives -2. At 3e9, outside the
  // 32-bit range, the long value is 0.
  EXPECT_EQ(s.long_value, -2);
  h.rt.in.vars.floats.values[1] = 3e9;
  EXPECT_EQ(scan(h, "F!", SEP_REST).long_value, 0);

  declare("T$");
  h.rt.in.vars.texts.values[1] = Text("12abc");
  s = scan(h, "T$", SEP_REST);
  EXPECT_EQ(s.kind, KIND_TEXT);
  EXPECT_EQ(s.text, "12abc");
  // A text variable gets no numeric value even when it starts with digits.
  EXPECT_EQ(s.long_value, 0);
  EXPECT_EQ(s.float_value, 0);

  declare("A%");
  h.rt.in.vars.ints.values[1] = 1;
  declare("A%");  // a later declaration shadows the older one
  h.rt.in.vars.ints.values[2] = 2;
  EXPECT_EQ(scan(h, "A%", SEP_REST).long_value, 2);
  const uint16_t counts[4] = {1, 0, 1, 1};
  // Releasing everything above these per-kind counts drops the second A% in slot 2, so lookup
  // falls back to slot 1.
  release_variables_above(h.rt, counts);
  EXPECT_EQ(scan(h, "A%", SEP_REST).long_value, 1);
}

TEST(Scanner, KindCheckAndWarnings) {
  Harness h;
  h.rt.in.current_line = 7;
  // A text where a number is expected shows one stop box naming the text and the current line,
  // then ends the program.
  EXPECT_THROW(scan(h, "\"abc\"", SEP_REST, EXPECT_NUMBER), ProgramEnd);
  ASSERT_EQ(h.host.boxes.size(), 1u);
  EXPECT_EQ(h.host.boxes[0].caption, "Falscher Parametertyp: abc");
  EXPECT_EQ(h.host.boxes[0].text, "Zeile      7!");
  EXPECT_EQ(h.host.boxes[0].style, mb::OK | mb::ICONSTOP);

  Harness quiet;
  // With error mode -1 no box appears; only last_error_code records each warning, and the scan
  // returns normally.
  quiet.rt.in.error_mode = -1;
  scan(quiet, "5", SEP_REST, EXPECT_TEXT);
  EXPECT_EQ(quiet.rt.in.last_error_code, 216);
  scan(quiet, "12X", SEP_REST);  // no number: warning 214, kind text
  EXPECT_EQ(quiet.rt.in.last_error_code, 214);
  EXPECT_EQ(quiet.rt.in.r.value_kind, KIND_TEXT);
  scan(quiet, "NOPE%", SEP_REST);  // undeclared: warning 215, kind of the suffix
  EXPECT_EQ(quiet.rt.in.last_error_code, 215);
  EXPECT_EQ(quiet.rt.in.r.value_kind, KIND_INT);
  scan(quiet, "", SEP_LIST);  // an exhausted list is an empty argument: 214
  EXPECT_EQ(quiet.rt.in.last_error_code, 214);
  EXPECT_TRUE(quiet.host.boxes.empty());

  Harness fatal;
  fatal.rt.in.error_mode = 0;
  fatal.set_args("");
  // Called directly rather than through scan(), with no argument text left; a comma argument is
  // fatal here.
  EXPECT_THROW(scan_argument(fatal.rt, ',', EXPECT_ANY), ProgramEnd);  // nothing left to read
  EXPECT_EQ(fatal.host.boxes.at(0).caption, "Zu wenig Parameter!");
}

TEST(Scanner, SystemVariablesAndHex) {
  Harness h;
  h.rt.in.error_mode = -1;
  // A $ followed by hex digits becomes text whose numbers both carry the value: FF gives "255" and
  // 255.
  auto s = scan(h, "$FF", SEP_REST);
  EXPECT_EQ(s.kind, KIND_TEXT);
  EXPECT_EQ(s.text, "255");
  EXPECT_EQ(s.long_value, 255);
  EXPECT_EQ(s.float_value, 255);
  h.rt.in.last_error_code = 0;
  scan(h, "$XY", SEP_REST);  // neither a system variable nor hexadecimal
  EXPECT_EQ(h.rt.in.last_error_code, 215);  // 100, then the undeclared warning
  // Error mode and code are reset for each token so every one raises its own fatal box.
  for (uint8_t token : {0xB3, 0xB4, 0xB6, 0xB7}) {
    h.rt.in.last_error_code = 0;
    h.rt.in.error_mode = 0;
    EXPECT_THROW(scan(h, std::string("%") + static_cast<char>(token), SEP_REST), ProgramEnd);
    EXPECT_NE(h.host.boxes.back().caption.find("Systemvariable unbekannt"), std::string::npos);
  }
}

}  // namespace
}  // namespace vk
