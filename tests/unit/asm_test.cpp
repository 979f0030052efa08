// veskar-asm: assembling listing lines into image bytes, the image file, the
// lister's exact round trip (also over odd and random images), binding, and the
// command drivers' error reports.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "runtime/image_format.h"
#include "veskar_asm/assembler.h"
#include "veskar_asm/bind.h"
#include "veskar_asm/commands.h"
#include "veskar_asm/image_file.h"
#include "veskar_asm/lister.h"
#include "veskar_asm/listing_text.h"

namespace vk::vasm {
namespace {

std::string bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s += static_cast<char>(v);
  return s;
}

std::vector<std::string> assemble_ok(const std::string& listing) {
  const Assembly a = assemble_listing(listing);
  for (const auto& e : a.errors) ADD_FAILURE() << "line " << e.line << ": " << e.message;
  return a.lines;
}

// The image line of the listing's last line; lines before it set up what it
// needs (a WHILE for its ENDWHILE).
std::string one_line(const std::string& listing) {
  const auto lines = assemble_ok(listing);
  return lines.empty() ? "<no line>" : lines.back();
}

// Listing text of an image: through the image file and the lister, as UTF-8.
std::string list_listing(const std::vector<std::string>& image_lines) {
  return encode_listing(list_lines(read_image(write_image(image_lines)).lines));
}

std::string listing_with_blank_lines(int blank_lines, const std::string& tail) {
  return std::string(static_cast<size_t>(blank_lines), '\n') + tail;
}

struct Case {
  const char* listing;
  std::string expected;
};

TEST(AsmArgText, ConvertsCallsParametersAndSystemVariables) {
  const Case cases[] = {
      {"PRINT %MOUSEX", "\xA2%\x89"},
      {"PRINT %MOUSEBUTTON", "\xA2%\x8B"},           // longest name, not MOUSE...
      {"PRINT %DBRECNO,%DBRECORDS", "\xA2%\xA3,%\xA0"},
      {"PRINT %mousex;$WinDir", "\xA2%\x89;$\x97"},  // any case, any prefix
      {"PRINT $FF", "\xA2$FF"},                      // hex literal
      {"PRINT A%MOUSEX", "\xA2" "A%MOUSEX"},         // prefix after a name: a suffix
      {"LET A% = &TICKS", "\xCE" "A%=&\xC0"},
      {"LINE 1-!ZERO", "\xB1" "1-!\xC5"},
      {"COPY \"a\" > $SYSDIR", "\xD4\"a\">$\x98"},
      {"PRINT \"%MOUSEX\"", "\xA2\"%MOUSEX\""},
      {"PRINT @ABS(%MOUSEX)", "\xA2@\xA3%\x89)"},
      {"PRINT  \"a  b\" ,\t1 ", "\xA2\"a  b\",1"},   // blanks kept only in literals
      {"PRINT \"\t\" ; \" \"", "\xA2\"\t\";\" \""},
      {"PRINT @ADD(A%, @sub(B%,1))", "\xA2@\x81" "A%,@\x82" "B%,1))"},
      {"PRINT @PI()", "\xA2@\xAB)"},
      {"PRINT @ADD$(A$,\"(\")", "\xA2@\x92" "A$,\"(\")"},
      {"PRINT @%(1),@$(2),@&(3),@!(4)", "\xA2@%1),@$2),@&3),@!4)"},
      {"PRINT @ELEM%(2)", "\xA2@\xB7" "2)"},
      {"@MESSAGEBOX(\"m\", \"t\", 0)", "\x40@\x9B\"m\",\"t\",0)"},
  };
  for (const auto& c : cases) EXPECT_EQ(one_line(c.listing), c.expected) << c.listing;
}

TEST(AsmLines, CommentsLabelsKeywordsConditionsAndRaw) {
  const Case cases[] = {
      {"\n", "\x27"},
      {"   \t ", "\x27"},
      {"'  keep  this  ", "\x27  keep  this"},  // as written, trailing blanks go
      {"'", "\x27"},
      {"Start:", "\x27Start:"},
      {"WHILE 1\n  wend", "\x8A"},
      {"WHILE 1\nENDWHILE", "\x8A"},
      {"dim% 10", "\xC8" "10"},
      {"POKE$ 5,\"a\"", "\x55" "5,\"a\""},
      {"WHEN @EQU(A%,1): PRINT \"a:b\"", "\x81@\x8A" "A%,1):\xA2\"a:b\""},
      {"WHEN @EQU$(A$,\"x:\") : END", "\x81@\x8D" "A$,\"x:\"):\xBF"},
      {"UNLESS @GT(A%,(2)):CLS", "\x82@\x8B" "A%,(2)):\x90"},
      {"WHEN A%: UNLESS B%: ' note", "\x81" "A%:\x82" "B%:\x27 note"},
      {".raw 0xA2 \"a\\x01\\\\\\\"b\"", "\xA2" "a\x01\\\"b"},
      {".RAW 162", "\xA2"},
      {".raw \"\\x00\\xff\"", bytes({0x00, 0xFF})},
      {".raw \"\"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(one_line(c.listing), c.expected) << c.listing;
}

TEST(AsmProcedures, CallsCarryThePROCLineLowByteFirst) {
  const auto lines = assemble_ok(
      "Draw 1, \"x\"\n"
      "WHEN A%: draw\n"
      "PROC Draw\n"
      "ENDPROC\n");
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], bytes({0x30, 3, 0}) + "1,\"x\"");
  EXPECT_EQ(lines[1], "\x81" "A%:" + bytes({0x30, 3, 0}));
  EXPECT_EQ(lines[2], "\x8F" "Draw");
  EXPECT_EQ(lines[3], "\x8C");

  // A PROC on line 300 (bytes 0x2C 0x01): no separator concern for calls.
  const auto far = assemble_ok(listing_with_blank_lines(299, "PROC Far\nFar\nENDPROC\n"));
  EXPECT_EQ(far[300], bytes({0x30, 0x2C, 0x01}));
}

TEST(AsmDef, DefinitionAndCallSites) {
  const auto lines = assemble_ok(
      "DEF @Square(1) @MUL(@%(1), @%(1))\n"
      "PRINT @SQUARE(3); @square(@Square(2))\n"
      "DEF @Now(0) @TIME$()\n"
      "PRINT @NOW()\n");
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "\x83    1)@\x83@%1),@%1))");
  const std::string square = bytes({'@', 0x60, 1, 0});
  EXPECT_EQ(lines[1], "\xA2" + square + "3);" + square + square + "2))");
  EXPECT_EQ(lines[2], "\x83    0)@\xC9)");
  EXPECT_EQ(lines[3], "\xA2" + bytes({'@', 0x60, 3, 0}) + ")");
}

TEST(AsmDef, RefusesCallsWhoseDefLineNumberReadsAsSeparator) {
  // Lines whose low or high byte is " ( ) , ; - = > :
  for (int def_line : {34, 40, 41, 44, 45, 58, 59, 61, 62, 0x2200 + 1}) {
    const auto a = assemble_listing(listing_with_blank_lines(def_line - 1, "DEF @F(0) 1\nPRINT @F()\n"));
    ASSERT_EQ(a.errors.size(), 1u) << def_line;
    EXPECT_EQ(a.errors[0].line, def_line + 1);
    EXPECT_NE(a.errors[0].message.find("DEF on line " + std::to_string(def_line)), std::string::npos)
        << a.errors[0].message;
  }
  // Neighbours are fine, and so is a DEF on a bad line that nobody calls.
  EXPECT_TRUE(assemble_listing(listing_with_blank_lines(42, "DEF @F(0) 1\nPRINT @F()\n")).ok());
  EXPECT_TRUE(assemble_listing(listing_with_blank_lines(39, "DEF @F(0) 1\n")).ok());
}

TEST(AsmErrors, ReportTheListingLine) {
  struct ErrorCase {
    std::string listing;
    std::vector<int> lines;
    const char* message;  // part of the first message
  };
  const ErrorCase cases[] = {
      {"CLS\nFROB 1\n", {2}, "unknown statement 'FROB'"},
      {"FROB\nCLS\nFRAB\n", {1, 3}, "unknown statement"},
      {"CLS\nCLS\nPRINT @NOSUCH(1)\n", {3}, "unknown function @NOSUCH"},
      {"PRINT @ADD\n", {1}, "must be followed by '('"},
      {"PRINT \"" + std::string(252, 'x') + "\"\n", {1}, "255 bytes"},
      {"PRINT \"abc\n", {1}, "unterminated string literal"},
      {"PROC A\nENDPROC\nPROC a\nENDPROC\n", {3}, "already defined on line 1"},
      {"DEF @F(1) 1\nDEF @f(2) 2\n", {2}, "already defined on line 1"},
      {"DEF @ADD(2) 1\n", {1}, "built-in function"},
      {"PROC Print\nENDPROC\n", {1}, "statement keyword"},
      {"WHEN @EQU(A%,1) CLS\n", {1}, "needs ':'"},
      {"WHEN A%:\n", {1}, "no statement"},
      {".raw 0xA2 \"\\n\"\n", {1}, "escape"},
      {".raw 300\n", {1}, "0..255"},
      {".raw 0xA2 \"ab\n", {1}, "closing"},
      {std::string(16383, '\n'), {16383}, "at most 16382"},
  };
  for (const auto& c : cases) {
    const auto a = assemble_listing(c.listing);
    std::vector<int> lines;
    for (const auto& e : a.errors) lines.push_back(e.line);
    EXPECT_EQ(lines, c.lines) << c.listing.substr(0, 40);
    if (!a.errors.empty()) {
      EXPECT_NE(a.errors[0].message.find(c.message), std::string::npos) << a.errors[0].message;
    }
  }
  // The longest line that fits.
  EXPECT_EQ(one_line("PRINT \"" + std::string(251, 'x') + "\"").size(), 254u);
}

TEST(AsmListingText, Utf8AndCodePage1252GiveTheSameBytes) {
  const std::string expected = "\xA2\"\xE4" "a\x80\"";
  EXPECT_EQ(one_line("PRINT \"\xC3\xA4" "a\xE2\x82\xAC\""), expected);              // UTF-8
  EXPECT_EQ(one_line("\xEF\xBB\xBFPRINT \"\xC3\xA4" "a\xE2\x82\xAC\""), expected);  // with BOM
  EXPECT_EQ(one_line("PRINT \"\xE4" "a\x80\""), expected);                        // code page 1252
  EXPECT_EQ(assemble_ok("CLS\r\nEND\r\n"), (std::vector<std::string>{"\x90", "\xBF"}));
}

TEST(AsmImage, PlainAndScrambledImages) {
  const std::vector<std::string> lines = {"\xA2\"x\"", "", "\x27"};
  const std::string plain = write_image(lines);
  EXPECT_EQ(plain.substr(0, 32), image::make_header());
  EXPECT_EQ(plain.substr(32), bytes({4, 0xA2, '"', 'x', '"', 0, 1, 0x27}));

  const std::string scrambled = write_image(lines, 'A', 'B');
  EXPECT_EQ(scrambled.substr(0, 32), image::make_header('A', 'B'));
  const int key = 'A' | 'B';
  EXPECT_EQ(scrambled.substr(32), bytes({4, 0xA2 ^ key, '"' ^ key, 'x' ^ key, '"' ^ key, 0, 1, 0x27 ^ key}));

  const ImageContents back = read_image(scrambled);
  EXPECT_EQ(back.lines, lines);
  EXPECT_TRUE(back.scrambled());
  EXPECT_EQ(std::string(back.pair, 2), "AB");
}

TEST(AsmImage, DamagedFilesAreReportedNotTrusted) {
  const std::string header = image::make_header();
  struct Damage {
    std::string file;
    int line;
    const char* message;
  };
  const Damage cases[] = {
      {"", 0, "not a program image"},
      {"MZ" + std::string(200, '\0'), 0, "not a program image"},
      {header.substr(0, 20), 0, "cut short"},
      {header + bytes({1, 0x90, 0xFF}) + std::string(255, 'x'), 2, "length 255"},
      {header + bytes({1, 0x90, 5, 0xA2, 'a'}), 2, "file ends"},
  };
  for (const auto& c : cases) {
    try {
      read_image(c.file);
      ADD_FAILURE() << "accepted: " << c.message;
    } catch (const ImageError& e) {
      EXPECT_EQ(e.line, c.line) << c.message;
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
  std::string too_many = header;
  for (int i = 0; i <= image::kMaxLines; ++i) too_many += bytes({1, 0x90});
  EXPECT_THROW(read_image(too_many), ImageError);
  EXPECT_TRUE(read_image(header).lines.empty());
}

// Listings that list back exactly as written: readable lines, and .raw lines for
// bytes the assembler would not produce that way.
TEST(AsmLister, CanonicalListingsListBackUnchanged) {
  const char* listings[] = {
      "' demo  program\n"
      "DECLARE A%,B$\n"
      "LET A%=%MOUSEX\n"
      "PRINT \"Hi,  you\";@ADD(A%,1)\n"
      "Start:\n"
      "WHEN @EQU(A%,1): Draw 1,\"x:y\"\n"
      "DEF @FN7(1) @MUL(@%(1),@%(1))\n"
      "PRINT @FN7(3),@PI()\n"
      "PROC Draw\n"
      "PARAMETERS X%,T$\n"
      "ENDPROC\n"
      "\n"
      "UNLESS @FN7(2): Draw\n"
      "@MESSAGEBOX(\"\xC3\xA4\",\"t\",0)\n"
      "WHILE A%\n"
      "ENDWHILE\n",
      // Odd lines.
      ".raw \"\"\n"                        // no token at all
      ".raw 0x31 \"x\"\n"                  // no statement 0x31
      ".raw 0xA2 \"A%, 1\"\n"              // blank next to a separator
      ".raw 0xA2 \"\\\"open\"\n"           // unterminated literal
      ".raw 0xA2 \"@\\x01)\"\n"            // no function 0x01
      ".raw 0xA2 \"%\\x89X\"\n"            // system variable running into a name
      ".raw 0xA2 \"\\\"a\\x0Ab\\\"\"\n"    // line break in a literal
      ".raw 0x27 \"trailing \"\n"          // comment with a trailing blank
      ".raw 0x40 \"A%\"\n"                 // expression not starting with @
      ".raw 0x81 \"A%\"\n"                 // condition without ':'
      "WHEN A%: .raw \"\"\n"               // condition before an empty line
      ".raw 0x83 \"   1)x\"\n"             // DEF with three blanks
      ".raw 0x30 \"\\x01\\x00\"\n"         // call of a line that is no PROC
      ".raw 0x30 \"\\x05\"\n"              // call cut short
      ".raw 0x8F \"Not a name\"\n"         // PROC that cannot be called
      "WHEN A%: .raw 0xA2 \"x  y\"\n",     // readable condition, raw statement
      // Duplicate PROC names: the second cannot be named.
      "PROC Same\n"
      "ENDPROC\n"
      ".raw 0x8F \"SAME\"\n"
      "Same\n"
      ".raw 0x30 \"\\x03\\x00\"\n",
      // A DEF whose line cannot be listed, and every line calling it.
      ".raw 0x83 \"    1)@%1) \"\n"
      ".raw 0xA2 \"@`\\x01\\x002)\"\n"
      ".raw 0x83 \"    0)@`\\x01\\x00)\"\n"
      ".raw 0xA2 \"@`\\x03\\x00)\"\n",
      // A DEF on line 40 ("("): its calls cannot be assembled, the DEF can.
      "\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n"
      "DEF @FN40(0) 1\n"
      ".raw 0xA2 \"@`(\\x00)\"\n",
  };
  for (const char* listing : listings) {
    const auto lines = assemble_ok(listing);
    EXPECT_EQ(list_listing(lines), listing);
  }
}

TEST(AsmLister, NonCanonicalListingGivesTheSameImageAgain) {
  const auto lines = assemble_ok(
      "  print  \"a\" , @add( 1 , %mousex )\n"
      "while 1\n"
      "wend\n"
      "'\n"
      "   draw  5\n"
      "proc Draw\n"
      "def @twice(1) @MUL(@%(1),2)\n"
      "Print @TWICE(1)\n"
      "endproc\n");
  const std::string listing = list_listing(lines);
  EXPECT_EQ(assemble_ok(listing), lines);
  EXPECT_EQ(listing,
            "PRINT \"a\",@ADD(1,%MOUSEX)\nWHILE 1\nENDWHILE\n\nDraw 5\nPROC Draw\n"
            "DEF @FN7(1) @MUL(@%(1),2)\nPRINT @FN7(1)\nENDPROC\n");
}

// Images the runtime runs but the assembler's checks refuse as listings: the
// lines concerned (and calls of a PROC that went .raw) are listed as .raw.
TEST(AsmLister, LinesTheChecksWouldRefuseAreListedRaw) {
  const std::vector<std::string> image = {
      "\x88" "1", "\xA2" "1", "\x8A",
      "\x8A",                             // a second ENDWHILE
      "\x8D\"x\"",                        // no label x:
      "\x8F" "P", bytes({0x30, 6, 0}),    // a PROC without ENDPROC, and its call
      "\xA2%IORESUL",                     // no such system variable
      "\x85" "1", "\x84\x01",             // an ENDIF that is .raw anyway leaves its IF open
      "\x8E\"y\"", "\x27y: here",         // a label found in a comment
  };
  const std::string listing = list_listing(image);
  EXPECT_EQ(listing,
            "WHILE 1\nPRINT 1\nENDWHILE\n"
            ".raw 0x8A \"\"\n"
            ".raw 0x8D \"\\\"x\\\"\"\n"
            ".raw 0x8F \"P\"\n.raw 0x30 \"\\x06\\x00\"\n"
            ".raw 0xA2 \"%IORESUL\"\n"
            ".raw 0x85 \"1\"\n.raw 0x84 \"\\x01\"\n"
            "GOSUB \"y\"\n'y: here\n");
  EXPECT_EQ(assemble_ok(listing), image);
}

// Random images built from the bytes that matter to the lister: whatever it
// makes of them must assemble to the same bytes.
TEST(AsmLister, RandomImagesRoundTripExactly) {
  std::mt19937 rng(20240611);
  const auto pick = [&](size_t n) { return static_cast<size_t>(rng() % n); };
  const std::string alphabet = std::string("@@@\"\"%$&!(),;:- >=A1x_") +
                               bytes({0x60, 0x60, 0x81, 0x89, 0xA3, 0xC5, 0x01, 0x00, 0x0A, 0x0D, 0xE4, 0x7F});
  const int tokens[] = {0x27, 0x40, 0x81, 0x82, 0x83, 0x8F, 0x30, 0xA2, 0x8A, 0x31, 0x00, 0xFE};
  for (int round = 0; round < 20; ++round) {
    std::vector<std::string> image(200);
    for (auto& line : image) {
      const int kind = static_cast<int>(pick(10));
      if (kind == 0) {
        line = "\x8F" "P" + std::to_string(pick(4));  // PROC, sometimes a duplicate
      } else if (kind == 1) {
        line = "\x83    " + std::to_string(pick(3)) + ")";
      } else {
        line = std::string(1, static_cast<char>(tokens[pick(std::size(tokens))]));
      }
      const size_t extra = pick(12);
      for (size_t k = 0; k < extra; ++k) {
        const size_t what = pick(8);
        if (what == 0) {  // a line number: mostly a real line, low byte first
          const int target = static_cast<int>(pick(image.size())) + 1;
          line += bytes({target & 0xFF, target >> 8});
        } else if (what == 1) {
          line += static_cast<char>(rng());
        } else {
          line += alphabet[pick(alphabet.size())];
        }
      }
    }
    const std::string listing = list_listing(image);
    const Assembly again = assemble_listing(listing);
    ASSERT_TRUE(again.ok()) << "round " << round << ": line " << again.errors[0].line << ": "
                            << again.errors[0].message;
    ASSERT_EQ(again.lines, image) << "round " << round;
  }
}

TEST(AsmBind, PatchesTheMarkerWithTheImageOffset) {
  const std::string runtime = "\x7F" "ELF" + std::string(100, 'r') + image::marker_tag() +
                              std::string(4, '\0') + "tail";
  const std::string img = write_image({"\x90"});
  const std::string exe = bind_executable(runtime, img);
  ASSERT_EQ(exe.size(), runtime.size() + img.size());
  EXPECT_EQ(image::read_le32(exe.data() + 104 + image::kMarkerTagSize), runtime.size());
  EXPECT_EQ(exe.substr(runtime.size()), img);
  EXPECT_EQ(read_image(exe).lines, std::vector<std::string>{"\x90"});

  EXPECT_THROW(bind_executable("\x7F" "ELF no marker here", img), std::runtime_error);
  EXPECT_THROW(bind_executable(exe, img), std::runtime_error);  // already bound
}

class AsmCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("veskar-asm-test-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string path(const char* name) const { return (dir_ / name).string(); }
  void write(const char* name, const std::string& text) const { std::ofstream(path(name)) << text; }
  std::filesystem::path dir_;
};

TEST_F(AsmCommands, ErrorsNameFileAndLineAndWriteNothing) {
  write("bad.vks", "CLS\nFROB 1\nPRINT @NOPE(1)\n");
  Options o;
  o.input = path("bad.vks");
  std::ostringstream out, err;
  EXPECT_EQ(run_command(o, out, err), 1);
  EXPECT_EQ(err.str(), o.input + ":2: unknown statement 'FROB'\n" + o.input + ":3: unknown function @NOPE\n");
  EXPECT_FALSE(std::filesystem::exists(path("bad.VKC")));
}

// Checks across lines and of names, as the command reports them: each case is
// a listing and the whole error report ("F" for the file), or "" when the
// listing assembles.
class AsmChecks : public AsmCommands {
 protected:
  void expect_reports(std::initializer_list<std::pair<const char*, const char*>> cases) {
    for (const auto& [listing, expected] : cases) {
      write("t.vks", listing);
      std::filesystem::remove(path("t.VKC"));
      Options o;
      o.input = path("t.vks");
      std::ostringstream out, err;
      const int code = run_command(o, out, err);
      std::string report = err.str();
      for (size_t at; (at = report.find(o.input)) != std::string::npos;) report.replace(at, o.input.size(), "F");
      EXPECT_EQ(report, expected) << listing;
      const bool accepted = std::string(expected).empty();
      EXPECT_EQ(code, accepted ? 0 : 1) << listing;
      EXPECT_EQ(std::filesystem::exists(path("t.VKC")), accepted) << listing;
    }
  }
};

TEST_F(AsmChecks, BlocksMustOpenAndCloseInOrder) {
  expect_reports({
      {"WHILE 1\nPRINT 1\n", "F:1: WHILE without ENDWHILE\n"},
      {"WHILENOT 1\n", "F:1: WHILENOT without ENDWHILE\n"},
      {"PRINT 1\nWEND\n", "F:2: ENDWHILE without WHILE\n"},
      {"IF 1\nELSE\n", "F:1: IF without ENDIF\n"},
      {"IFNOT 1\nENDIF\nENDIF\n", "F:3: ENDIF without IF\n"},
      {"ELSE\nELSEIF 1\n", "F:1: ELSE without IF\nF:2: ELSEIF without IF\n"},
      {"PROC Draw\nPRINT 1\n", "F:1: PROC Draw without ENDPROC\n"},
      {"ENDPROC\n", "F:1: ENDPROC without PROC\n"},
      // Branches after the ELSE could never run.
      {"IF 1\nELSE\nELSEIF 2\nELSE\nENDIF\n",
       "F:3: ELSEIF after the ELSE of line 2 (the IF of line 1)\n"
       "F:4: ELSE after the ELSE of line 2 (the IF of line 1)\n"},
      // Crossed blocks: a statement of an outer block while an inner one is open.
      {"IF 1\nWHILE 1\nENDIF\nENDWHILE\n",
       "F:1: IF without ENDIF\nF:3: ENDIF while the WHILE of line 2 is still open\n"},
      {"IF 1\nWHILE 1\nELSE\nENDWHILE\nENDIF\n", "F:3: ELSE while the WHILE of line 2 is still open\n"},
      {"PROC P\nIF A%\nENDPROC\nENDIF\nENDPROC\n",
       "F:3: ENDPROC while the IF of line 2 is still open (RETURN leaves a procedure early)\n"},
      // The runtime looks for blocks by the first token of a line only.
      {"WHILE 1\nWHEN A%: ENDWHILE\n", "F:1: WHILE without ENDWHILE\n"},
      // Mixed with errors of single lines, in line order; a line that failed
      // still opens its block.
      {"FROB\nWHILE 1\nPRINT @NOPE(1)\n",
       "F:1: unknown statement 'FROB'\nF:2: WHILE without ENDWHILE\nF:3: unknown function @NOPE\n"},
      {"IF @NOPE(1)\nENDIF\nPROC Print\nENDPROC\n",
       "F:1: unknown function @NOPE\nF:3: procedure name 'Print' is a statement keyword\n"},
      // Accepted: nesting, WEND, RETURN inside a procedure, and .raw lines,
      // which take no part (neither as an opener nor as a closer).
      {"PROC P\nWHILE 1\n  IF 1\n  ELSEIF 2\n    IFNOT 3\n    ENDIF\n  ELSE\n  ENDIF\n  RETURN\nWEND\nENDPROC\n", ""},
      {".raw 0x8A\nWHILE 1\n.raw 0x84\nENDWHILE\n.raw 0x88 \"1\"\nWHEN A%: .raw 0x8C\n", ""},
  });
}

TEST_F(AsmChecks, JumpTargetsAreFoundAsTheRuntimeFindsThem) {
  expect_reports({
      {"GOTO \"nowhere\"\n", "F:1: GOTO \"nowhere\": no line starts with the label NOWHERE:\n"},
      {"GOSUB \"Sub\"\nEND\nSu:\nSubs:\n", "F:1: GOSUB \"Sub\": no line starts with the label SUB:\n"},
      {"WHEN A%: UNLESS B%: GOSUB \"x\"\n", "F:1: GOSUB \"x\": no line starts with the label X:\n"},
      // Any case; any line whose text starts with the label and ":" (also a
      // comment or a .raw line); escapes as the runtime reads the literal.
      {"GOTO \"loop\"\nLoop:\n", ""},
      {"GOSUB \"sub\"\nEND\n'sub: here\n", ""},
      {".raw 0x27 \"x: raw\"\nGOTO \"x\"\n", ""},
      {"GOTO \"a\\\\b\"\n'a\\b: one backslash\n", ""},
      {"GOTO \"a\\\\b\"\n'a\\\\b: two backslashes\n",
       "F:1: GOTO \"a\\\\b\": no line starts with the label A\\B:\n"},
      // Computed targets are known at run time only; .raw jumps are unchecked.
      {"DECLARE L$\nGOTO L$\nGOSUB @ADD$(\"a\",\"b\")\n.raw 0x8D \"\\\"none\\\"\"\n", ""},
  });
}

TEST_F(AsmChecks, SystemVariablesAndFunctionsMustExist) {
  expect_reports({
      {"PRINT %IORESUL\n", "F:1: unknown system variable %IORESUL (did you mean %IORESULT?)\n"},
      {"PRINT %MOUSEXY\n", "F:1: unknown system variable %MOUSEXY (did you mean %MOUSEX?)\n"},
      {"LET A% = &tick\n", "F:1: unknown system variable &tick (did you mean &TICKS?)\n"},
      {"PRINT $NOTHINGLIKEIT\n", "F:1: unknown system variable $NOTHINGLIKEIT\n"},
      {"PRINT @ABS(!Zerro),1\n", "F:1: unknown system variable !Zerro (did you mean !ZERO?)\n"},
      {"DEF @F(0) %TICK\nWHEN %NOPE: END\n",
       "F:1: unknown system variable %TICK (did you mean %TICKS?)\nF:2: unknown system variable %NOPE\n"},
      {"PRINT @NOSUCH(1)\n", "F:1: unknown function @NOSUCH\n"},
      // Accepted: user variables (suffix), a prefix after a name, hexadecimal
      // literals, literals.
      {"DECLARE IORESUL%, T$\nPRINT IORESUL%;A%MOUSEX;$FF;$abc0;\"%IORESUL\"\n", ""},
  });
}

TEST_F(AsmCommands, AssembleToDefaultOutputThenList) {
  write("prog.vks", "PRINT \"\xC3\xA4\"\n");
  Options o;
  o.input = path("prog.vks");
  std::ostringstream out, err;
  ASSERT_EQ(run_command(o, out, err), 0) << err.str();
  Options l;
  l.input = path("prog.VKC");
  l.list = true;
  ASSERT_EQ(run_command(l, out, err), 0) << err.str();
  EXPECT_EQ(out.str(), "PRINT \"\xC3\xA4\"\n");
  EXPECT_EQ(err.str(), "");
}

}  // namespace
}  // namespace vk::vasm
