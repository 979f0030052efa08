// Memo files: the stored form of a memo, reading with line wrapping, writing
// in place or at the end, and damaged memo chains.
#include "db_test_util.h"

namespace vk::db::test {
namespace {

class MemoFileTest : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    make_table(t, "M", {{"NOTE", 'M', 10, 0}});
  }
  DbfTable t{st};
};

TEST_F(MemoFileTest, StoredFormAndReadBack) {
  const std::string field = t.memo_write("", {"A", "BB", ""});
  EXPECT_EQ(field, "         1");
  t.close();
  const auto m = slurp(path("M.DBT"));
  ASSERT_EQ(m.size(), 1024u);
  EXPECT_EQ(u32(m, 0), 2u);
  // One end mark, then zeros to the end of the block.
  const std::string body(m.begin() + 512, m.begin() + 512 + 10);
  EXPECT_EQ(body, "A\r\nBB\r\n\r\n\x1A");
  EXPECT_TRUE(std::all_of(m.begin() + 522, m.end(), [](uint8_t c) { return c == 0; }));
  t.prepare();
  const auto lines = t.memo_read(field);
  EXPECT_EQ(lines, (std::vector<std::string>{"A", "BB", "", ""}));
  EXPECT_EQ(t.memo_result(), 1 + 10);  // one block, end mark at position 10
  EXPECT_EQ(st.error_code, 0);
}

// The end mark needs one byte: a text of 511 stored bytes (line breaks
// included) fills one block with its mark, 512 bytes take a second block.
TEST_F(MemoFileTest, BlocksTakenByTheEndMark) {
  struct Case {
    size_t stored;
    uint32_t blocks;
  } cases[] = {{2, 1}, {510, 1}, {511, 1}, {512, 2}, {1023, 2}, {1024, 3}};
  for (const Case& c : cases) {
    const std::string field = t.memo_write("", {std::string(c.stored - 2, 'x')});
    const uint32_t first = uint32_t(std::stoul(field));
    t.close();
    const auto m = slurp(path("M.DBT"));
    EXPECT_EQ(u32(m, 0), first + c.blocks) << c.stored;
    ASSERT_EQ(m.size(), size_t(first + c.blocks) * 512) << c.stored;
    const size_t mark = size_t(first) * 512 + c.stored;
    EXPECT_EQ(m[mark], 0x1A) << c.stored;
    EXPECT_TRUE(std::all_of(m.begin() + long(mark) + 1, m.end(), [](uint8_t b) { return b == 0; })) << c.stored;
    t.prepare();
    EXPECT_EQ(t.memo_read(field).front(), std::string(std::min<size_t>(c.stored - 2, kMemoWidth), 'x'));
    EXPECT_EQ(t.memo_blocks(), c.blocks);
  }
}

TEST_F(MemoFileTest, Wrapping) {
  struct Case {
    std::string stored;
    std::vector<std::string> lines;
  } cases[] = {
      {std::string(100, 'x'), {std::string(80, 'x'), std::string(20, 'x')}},
      {std::string(70, 'a') + " " + std::string(20, 'b'), {std::string(70, 'a') + " ", std::string(20, 'b')}},
      {std::string(75, 'a') + "-" + std::string(10, 'b'), {std::string(75, 'a') + "-", std::string(10, 'b')}},
      // Soft line breaks become one blank unless the line ends in one.
      {"ab\x8D\ncd -\x8D\nef", {"ab cd -ef"}},
      {"\x8Dx", {"x"}},
  };
  for (const Case& c : cases) {
    const std::string field = t.memo_write("", {c.stored});
    auto lines = t.memo_read(field);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "");  // the text behind the last line break
    lines.pop_back();
    EXPECT_EQ(lines, c.lines) << c.stored;
  }
  // At most max_lines lines come back.
  const std::string field = t.memo_write("", std::vector<std::string>(30, "l"));
  EXPECT_EQ(t.memo_read(field, 10).size(), 10u);
}

TEST_F(MemoFileTest, InPlaceOrAtTheEnd) {
  const std::string first = t.memo_write("", std::vector<std::string>(10, std::string(60, 'a')));  // 2 blocks
  const std::string second = t.memo_write("", {"other"});
  EXPECT_EQ(first, "         1");
  EXPECT_EQ(second, "         3");
  t.memo_read(first);
  EXPECT_EQ(t.memo_blocks(), 2u);
  // Same size or smaller: same blocks.
  EXPECT_EQ(t.memo_write(first, {"short"}), first);
  EXPECT_EQ(t.memo_read(first), (std::vector<std::string>{"short", ""}));
  // Larger than the memo read last: moved to the end.
  t.memo_read(second);
  EXPECT_EQ(t.memo_write(second, std::vector<std::string>(10, std::string(60, 'b'))), "         4");
  // A memo not read before is always appended.
  EXPECT_EQ(t.memo_write(first, {"x"}), "         6");
  // Blank and zero field texts have no memo and leave the result alone.
  const int32_t result = t.memo_result();
  EXPECT_TRUE(t.memo_read("          ").empty());
  EXPECT_TRUE(t.memo_read("         0").empty());
  EXPECT_EQ(t.memo_result(), result);
}

TEST_F(MemoFileTest, ChainsWithoutEndMark) {
  const std::string field = t.memo_write("", {"abc"});
  t.close();
  auto m = slurp(path("M.DBT"));
  m[512 + 5] = m[512 + 6] = 'x';  // overwrite the end marks
  spit(path("M.DBT"), m);
  t.prepare();
  // The chain runs into the end of the file: the reading stops there.
  const auto damaged = t.memo_read(field);
  EXPECT_EQ(st.error_code, 608);
  ASSERT_GE(damaged.size(), 2u);
  EXPECT_EQ(damaged[0], "abc");
  EXPECT_EQ(damaged[1][0], 'x');
  st.clear();
  // A block number beyond the file.
  EXPECT_TRUE(t.memo_read("     99999").empty());
  EXPECT_EQ(st.error_code, 608);
  st.clear();
  // Packing copies a damaged memo with an end mark added.
  t.blank_record();
  t.field_put(1, field);
  t.append_record();
  t.pack();
  EXPECT_EQ(st.error_code, 608);
  t.go(1);
  const auto lines = t.memo_read(t.field_get(1));
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "abc");
  // Block 0 claiming a next free block far behind the file: new memos
  // still go to the file's end.
  t.close();
  auto m2 = slurp(path("M.DBT"));
  m2[0] = 0, m2[1] = m2[2] = m2[3] = 0xFF;
  spit(path("M.DBT"), m2);
  t.prepare();
  const uint32_t blocks = uint32_t(slurp(path("M.DBT")).size() / 512);
  EXPECT_EQ(t.memo_write("", {"new"}), "         " + std::to_string(blocks));
  EXPECT_EQ(u32(slurp(path("M.DBT")), 0), blocks + 1);
}

}  // namespace
}  // namespace vk::db::test
