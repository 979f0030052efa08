// Block files (read window, transfers, errors) and the database error state.
#include <numeric>

#include "db/block_file.h"
#include "platform/dos/host_files.h"
#include "db_test_util.h"

namespace vk::db::test {
namespace {

using BlockFileTest = DbTest;

TEST(DbError, StoredCodesAndTexts) {
  struct Case {
    int reported;
    const char* text;
    int code;
    const char* stored_text;
  } cases[] = {
      {2, "KUNDEN.DBF", 607, ": KUNDEN.DBF"}, {100, "x", 608, ": x"}, {501, "1 2", 608, ": 1 2"},
      {601, "A (B)", 611, ": A (B)"},       {602, "N", 612, ": N"},  {605, "9", 615, ": 9"},
      {800, "d.txt", 601, ": d.txt"},       {803, "9", 604, ": 9"},  {157, "t", 157, ": t"},
      {620, "", 620, "!"},                  {5, "f", 5, ": f"},
  };
  DbState st;
  for (const Case& c : cases) {
    st.record(c.reported, c.text);
    EXPECT_EQ(st.error_code, c.code) << c.reported;
    EXPECT_EQ(st.error_text, c.stored_text) << c.reported;
  }
  st.clear();
  EXPECT_EQ(st.error_code, 0);
  EXPECT_FALSE(st.failed());
}

TEST_F(BlockFileTest, WindowFillHitAndRefill) {
  std::vector<uint8_t> data(10000);
  for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i * 7 + i / 256);
  spit(path("big"), data);
  BlockFile f(st);
  f.assign(path("big"), 4096);
  ASSERT_TRUE(f.reset(1));
  uint8_t buf[100];
  ASSERT_EQ(f.read(500, buf, 100), 100u);
  EXPECT_EQ(f.window_start(), 500u);
  EXPECT_EQ(f.window_valid(), 4096u);
  EXPECT_EQ(0, memcmp(buf, &data[500], 100));
  ASSERT_EQ(f.read(600, buf, 100), 100u);  // served from the window
  EXPECT_EQ(f.window_start(), 500u);
  EXPECT_EQ(0, memcmp(buf, &data[600], 100));
  ASSERT_EQ(f.read(4500, buf, 100), 100u);  // crosses the window's end
  EXPECT_EQ(f.window_start(), 4500u);
  EXPECT_EQ(0, memcmp(buf, &data[4500], 100));
  // At the end of the file fewer records come back.
  EXPECT_EQ(f.read(9950, buf, 100), 50u);
  EXPECT_EQ(0, memcmp(buf, &data[9950], 50));
  // Reads larger than the window go straight to the destination.
  std::vector<uint8_t> large(9000, 0);
  ASSERT_EQ(f.read(1000, large.data(), 9000), 9000u);
  EXPECT_TRUE(std::equal(large.begin(), large.end(), data.begin() + 1000));
  EXPECT_EQ(st.error_code, 0);
}

TEST_F(BlockFileTest, WritesKeepTheWindowTrue) {
  spit(path("f"), std::vector<uint8_t>(2048, 'a'));
  BlockFile f(st);
  f.assign(path("f"), 1024);
  ASSERT_TRUE(f.reset(512));
  uint8_t block[512];
  ASSERT_EQ(f.read(1, block, 1), 1u);  // window holds bytes 512..1535
  // Inside the window, and overlapping its end.
  std::vector<uint8_t> b(512, 'b'), c(1024, 'c');
  ASSERT_EQ(f.write(1, b.data(), 1), 1u);
  ASSERT_EQ(f.read(1, block, 1), 1u);
  EXPECT_EQ(block[0], 'b');
  ASSERT_EQ(f.write(2, c.data(), 2), 2u);  // blocks 2 and 3: half inside
  ASSERT_EQ(f.read(2, block, 1), 1u);
  EXPECT_EQ(block[511], 'c');
  EXPECT_EQ(f.size_records(), 4u);
  f.truncate(1);
  EXPECT_EQ(f.size_records(), 1u);
  EXPECT_EQ(f.read(1, block, 1), 0u);  // the cut part is gone from the window too
}

TEST_F(BlockFileTest, FailuresAreRecorded) {
  BlockFile f(st);
  f.assign(path("missing.dbf"), 512);
  EXPECT_FALSE(f.reset(1));
  EXPECT_EQ(st.error_code, 607);
  EXPECT_EQ(st.error_text, ": " + path("missing.dbf"));
  st.clear();
  uint8_t b[4];
  EXPECT_EQ(f.read(0, b, 4), 0u);  // not open
  EXPECT_EQ(st.error_code, 103);
  EXPECT_FALSE(BlockFile::exists(path("missing.dbf")));
  // Names are found whatever the case of their letters.
  spit(path("Kunden.DBT"), std::string("x"));
  EXPECT_TRUE(BlockFile::exists(path("KUNDEN.DBT")));
  EXPECT_EQ(dos::find_existing(path("kunden.dbt")), path("Kunden.DBT"));
}

}  // namespace
}  // namespace vk::db::test
