// Result layout of queries: column widths by SQL type (with the bounds for
// unknown and huge precisions), the error box text, and the result file that
// replaces its target only when committed.
#include <gtest/gtest.h>

#include <filesystem>

#include "db/sql_layout.h"
#include "db/sql_result_file.h"
#include "db_test_util.h"

namespace vk::sql {
namespace {

// Each row is type, precision, name length and expected width. For example, type 2 at precision 10
// gives 12, and precision 0 is read as 255, so type 12 gives 256 and type 2 gives 257. Type -2
// doubles 8 to 16, and every result is capped at kMaxWidth.
TEST(SqlLayout, ColumnWidthByType) {
  struct Case {
    int type;
    int64_t precision;
    size_t name;
    int width;
  } cases[] = {
      {2, 10, 1, 12},        {3, 5, 1, 7},         {4, 10, 2, 11},       {5, 5, 1, 6},    {6, 15, 1, 22},
      {8, 15, 1, 22},        {7, 7, 1, 13},        {9, 10, 1, 10},       {10, 8, 1, 8},   {11, 23, 1, 23},
      {-7, 1, 1, 1},         {-6, 3, 1, 4},        {-5, 19, 1, 20},      {-2, 8, 1, 16},  {-3, 4, 1, 8},
      {-1, 2147483647, 1, 50}, {1, 10, 4, 11},     {12, 30, 1, 31},      {-9, 20, 1, 21},
      // the name wins when it is longer
      {4, 10, 20, 20},       {-7, 1, 4, 4},
      // no or a negative precision: read as 255
      {12, 0, 1, 256},       {1, -5, 1, 256},      {2, 0, 1, 257},
      // huge precisions and names stay bounded
      {12, 2147483647, 1, int(kMaxWidth)}, {-3, int64_t(1) << 40, 1, int(kMaxWidth)},
      {4, 10, 100000, int(kMaxWidth)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(column_width(c.type, c.precision, c.name), c.width) << "type " << c.type << " precision " << c.precision;
}

// By default each padded field ends in '|' and longer text is cut to the width. With a quote set,
// an empty field still gets its two quotes. With the separator cleared, a two-wide column gets
// three dashes.
TEST(SqlLayout, LinesPadCutQuoteAndSeparate) {
  Format f;
  std::string line;
  append_padded(line, "Anna", 6, f);
  append_padded(line, "abcdef", 3, f);
  EXPECT_EQ(line, "Anna  |abc|");
  f.separator = ";";
  f.quote = "\"";
  line.clear();
  append_field(line, "ID", f);
  append_field(line, "", f);
  EXPECT_EQ(line, "\"ID\";\"\";");
  f.separator.clear();
  f.quote.clear();
  line.clear();
  append_padded(line, "x", 2, f);
  append_dashes(line, 2);
  EXPECT_EQ(line, "x ---");
}

// Bracketed prefixes are stripped, but a text made only of a bracket stays whole so the result
// never empties. 100 characters are cut to 81.
TEST(SqlLayout, ErrorBoxTextIsNeverEmpty) {
  EXPECT_EQ(error_box_text("[unixODBC][Driver]Syntax error"), "Syntax error");
  EXPECT_EQ(error_box_text("message without brackets"), "message without brackets");
  EXPECT_EQ(error_box_text("[x]"), "[x]");
  EXPECT_FALSE(error_box_text("").empty());
  EXPECT_EQ(error_box_text("[a]" + std::string(100, 'z')).size(), 81u);
  EXPECT_EQ(error_box_text(std::string(100, 'y')).size(), 81u);
}

// Takes path(), dir, spit and slurp from the shared database fixture, which gives each test its
// own folder.
class SqlResultFile : public db::test::DbTest {};

// Neither abandon() nor destruction without commit touches the target. A commit writes each line
// with CRLF, giving 6 + 100000 + 2 bytes, and leaves only the result in the folder.
TEST_F(SqlResultFile, ReplacesTheTargetOnlyWhenCommitted) {
  const std::string target = path("SQL.DAT");
  spit(target, "old\r\n");
  {
    ResultFile f;
    ASSERT_TRUE(f.open(target));
    EXPECT_TRUE(f.write_line("half"));
    f.abandon();
  }
  {
    ResultFile f;  // dropped without commit
    ASSERT_TRUE(f.open(target));
    EXPECT_TRUE(f.write_line("lost"));
  }
  EXPECT_EQ(slurp(target), std::vector<uint8_t>({'o', 'l', 'd', '\r', '\n'}));
  ResultFile f;
  ASSERT_TRUE(f.open(target));
  const std::string big(100000, 'v');
  EXPECT_TRUE(f.write_line("a;b;"));
  EXPECT_TRUE(f.write_line(big));
  EXPECT_TRUE(f.commit());
  const std::vector<uint8_t> got = slurp(target);
  ASSERT_EQ(got.size(), 6u + big.size() + 2u);
  EXPECT_EQ(std::string(got.begin(), got.begin() + 6), "a;b;\r\n");
  // nothing but the result is left in the folder
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);
}

// After a failed open, write_line and commit fail too. An existing directory named SQL.DAT makes
// the open fail and is left as it was.
TEST_F(SqlResultFile, RefusesWhatItCannotReplace) {
  ResultFile f;
  EXPECT_FALSE(f.open(path("no/such/folder/SQL.DAT")));
  EXPECT_FALSE(f.write_line("x"));
  EXPECT_FALSE(f.commit());
  std::filesystem::create_directory(path("SQL.DAT"));
  EXPECT_FALSE(f.open(path("sql.dat")));
  EXPECT_TRUE(std::filesystem::is_directory(path("SQL.DAT")));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);
}

}  // namespace
}  // namespace vk::sql
