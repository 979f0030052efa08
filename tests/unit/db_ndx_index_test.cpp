// NDX indexes: page layout after splits, key forms, searching with partial
// and full-length keys, stepping, upkeep on record writes against a model,
// index lists, and damaged index files.
#include <algorithm>
#include <map>
#include <random>

#include "db_test_util.h"

namespace vk::db::test {
namespace {

class NdxTest : public DbTest {
 protected:
  // The record numbers in index order, walked with the table's navigation.
  static std::vector<int32_t> walk(DbfTable& t) {
    std::vector<int32_t> order;
    for (t.go(kFirst); !t.at_end(); t.go(kNext)) order.push_back(t.current_record());
    return order;
  }
  std::string page(const std::vector<uint8_t>& file, uint32_t n, size_t entry, int es, int keylen) {
    const size_t at = n * 512 + 4 + entry * size_t(es) + 8;
    return std::string(reinterpret_cast<const char*>(&file[at]), size_t(keylen));
  }
};

TEST_F(NdxTest, LeafSplitLayout) {
  DbfTable t(st);
  make_table(t, "S", {{"CODE", 'C', 12, 0}});
  for (int i = 1; i <= 26; ++i) add(t, {"K" + std::string(i < 10 ? "0" : "") + std::to_string(i)});
  t.create_index(" code ", path("S"));
  ASSERT_EQ(st.error_code, 0) << st.error_text;
  EXPECT_EQ(t.current_record(), 1);
  t.close();
  const auto b = slurp(path("S.NDX"));
  ASSERT_EQ(b.size(), 4u * 512);
  EXPECT_EQ(u32(b, 0), 3u);    // root
  EXPECT_EQ(u32(b, 4), 4u);    // next free page
  EXPECT_EQ(b[12], 12);        // key length
  EXPECT_EQ(b[14], 25);        // keys per page: 504 div 20
  EXPECT_EQ(b[16], 0);         // character key
  EXPECT_EQ(b[18], 20);        // entry size
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[24])), "code");
  EXPECT_EQ(u32(b, 2 * 512), 13u);  // the new page took the first half
  EXPECT_EQ(page(b, 2, 0, 20, 12), "K01         ");
  EXPECT_EQ(page(b, 2, 12, 20, 12), "K13         ");
  EXPECT_EQ(u32(b, 512), 13u);
  EXPECT_EQ(page(b, 1, 0, 20, 12), "K14         ");
  EXPECT_EQ(u32(b, 512 + 4 + 4), 14u);  // record number of K14
  EXPECT_EQ(u32(b, 3 * 512), 1u);       // root: one key and the last pointer
  EXPECT_EQ(u32(b, 3 * 512 + 4), 2u);
  EXPECT_EQ(page(b, 3, 0, 20, 12), "K13         ");
  EXPECT_EQ(u32(b, 3 * 512 + 4 + 20), 1u);
}

TEST_F(NdxTest, PartialAndFullLengthSeek) {
  DbfTable t(st);
  make_table(t, "N", {{"NAME", 'C', 10, 0}});
  for (const char* n : {"SMITH", "JONES", "SMIT", "SMALL"}) add(t, {n});
  t.create_index("NAME", path("N"));
  EXPECT_EQ(walk(t), (std::vector<int32_t>{2, 4, 3, 1}));
  st.full_length_keys = false;
  EXPECT_TRUE(t.seek("SMI"));
  EXPECT_EQ(t.current_record(), 3);
  EXPECT_FALSE(t.seek("SMO"));
  EXPECT_EQ(t.current_record(), 3);  // unchanged
  st.full_length_keys = true;
  EXPECT_FALSE(t.seek("SMI"));
  EXPECT_TRUE(t.seek("SMITH"));
  EXPECT_EQ(t.current_record(), 1);
  EXPECT_TRUE(t.seek("JONES     and more"));  // cut to the key length
  EXPECT_EQ(t.current_record(), 2);
  EXPECT_EQ(st.error_code, 0);
}

TEST_F(NdxTest, NumericAndDateKeys) {
  DbfTable t(st);
  make_table(t, "D", {{"N", 'N', 8, 1}, {"D", 'D', 8, 0}});
  const double nums[] = {100, -5, 10, 3.5};
  const char* dates[] = {"20000101", "19991231", "        ", "20240229"};
  for (int i = 0; i < 4; ++i) {
    t.blank_record();
    t.number_put(1, nums[i]);
    t.field_put(2, dates[i]);
    t.append_record();
  }
  t.create_index("N", path("NUM"));
  EXPECT_EQ(walk(t), (std::vector<int32_t>{2, 4, 3, 1}));
  EXPECT_TRUE(t.seek("10"));
  EXPECT_EQ(t.current_record(), 3);
  EXPECT_TRUE(t.seek("  -5.0"));
  EXPECT_EQ(t.current_record(), 2);
  t.create_index("d", path("DAT"));
  EXPECT_EQ(walk(t), (std::vector<int32_t>{3, 2, 1, 4}));  // blank date first
  EXPECT_EQ(st.error_code, 0);
  // Numbers stored left-aligned end in blanks, which no number has.
  t.go(1);
  t.field_put(1, "7");
  t.write_record(1);
  t.create_index("N", path("NUM"));
  EXPECT_EQ(st.error_code, 608);
  EXPECT_EQ(st.error_text, ": 7       ");
  EXPECT_EQ(walk(t), (std::vector<int32_t>{2, 4, 1, 3}));  // 7 taken as read so far
  bool ok = true;
  EXPECT_DOUBLE_EQ(parse_key_number(" 1.5E+2", ok), 150.0);
  EXPECT_TRUE(ok);
  EXPECT_DOUBLE_EQ(parse_key_number("", ok), 0.0);
  EXPECT_TRUE(ok);
  EXPECT_DOUBLE_EQ(parse_key_number("-2e0000001", ok), -20.0);
  EXPECT_DOUBLE_EQ(parse_key_number("1e-99999999", ok), 0.0);
  EXPECT_DOUBLE_EQ(parse_key_number("12x", ok), 12.0);
  EXPECT_FALSE(ok);
}

TEST_F(NdxTest, SteppingAtTheEnds) {
  DbfTable t(st);
  make_table(t, "E", {{"K", 'C', 4, 0}});
  for (const char* k : {"b", "a", "c"}) add(t, {k});
  t.create_index("K", path("E"));
  NdxIndex& ix = *t.index(1);
  EXPECT_EQ(ix.skip(kLast), 3u);
  EXPECT_EQ(ix.skip(kNext), 3u);
  EXPECT_TRUE(ix.at_end());
  EXPECT_EQ(ix.skip(kFirst), 2u);
  EXPECT_EQ(ix.skip(kPrevious), 2u);
  EXPECT_TRUE(ix.at_start());
  t.go(kLast);
  t.go(kNext);
  EXPECT_TRUE(t.at_end());
  EXPECT_EQ(t.current_record(), 3);
}

// Random appends and key changes through the table, checked against a model
// of (key, order of insertion); then the same after reopening.
TEST_F(NdxTest, UpkeepAgainstModel) {
  DbfTable t(st);
  make_table(t, "R", {{"K", 'C', 6, 0}, {"V", 'N', 6, 0}});
  std::mt19937 rng(7);
  auto key = [&rng] {
    std::string k;
    for (int i = 0; i < 3; ++i) k += char('A' + rng() % 6);
    return k + "   ";
  };
  t.create_index("K", path("R"));
  std::map<int32_t, std::pair<std::string, uint64_t>> model;  // record -> key, insertion stamp
  uint64_t stamp = 0;
  for (int i = 1; i <= 3000; ++i) {
    const std::string k = key();
    add(t, {k, std::to_string(i)});
    model[i] = {k, stamp++};
  }
  // Move every key beginning with A..C elsewhere: whole leaves empty out.
  for (int32_t r = 1; r <= 3000; ++r) {
    if (model[r].first[0] > 'C' && rng() % 4 != 0) continue;
    t.go(r);
    const std::string k = "Z" + key().substr(1);
    t.field_put(1, k);
    t.write_record(r);
    if (k != model[r].first) model[r] = {k, stamp++};
  }
  ASSERT_EQ(st.error_code, 0) << st.error_text;
  std::vector<std::pair<std::pair<std::string, uint64_t>, int32_t>> expected;
  for (const auto& [r, ks] : model) expected.push_back({ks, r});
  std::sort(expected.begin(), expected.end());
  std::vector<int32_t> order;
  for (const auto& e : expected) order.push_back(e.second);
  EXPECT_EQ(walk(t), order);
  t.close();
  DbfTable u(st);
  ASSERT_TRUE(u.open(path("R")));
  u.prepare();
  u.set_indexes(path("R"));
  EXPECT_EQ(walk(u), order);
  // Every seek finds the first record of its key and reads a path's pages.
  u.set_indexes(path("R"));  // nothing cached
  NdxIndex& ix = *u.index(1);
  const uint64_t cold = ix.page_reads();
  ASSERT_TRUE(u.seek(expected[0].first.first));
  const int depth = int(ix.page_reads() - cold);  // root to leaf, nothing cached
  ASSERT_GE(depth, 2);
  ASSERT_LE(depth, 4);
  for (size_t i = 0; i < expected.size(); i += 97) {
    const uint64_t before = ix.page_reads();
    ASSERT_TRUE(u.seek(expected[i].first.first));
    EXPECT_LE(int(ix.page_reads() - before), depth);
    EXPECT_EQ(u.field_get(1), expected[i].first.first);
  }
  EXPECT_EQ(st.error_code, 0);
}

TEST_F(NdxTest, IndexListsKeepEverySlot) {
  DbfTable t(st);
  make_table(t, "L", {{"A", 'C', 4, 0}, {"B", 'C', 4, 0}});
  for (const char* k : {"x", "y"}) add(t, {k, k});
  t.create_index("A", path("IA"));
  t.create_index("B", path("IB"));
  t.set_indexes(path("IA") + ", " + path("IB"));
  ASSERT_NE(t.index(2), nullptr);
  EXPECT_EQ(t.index(2)->expression(), "B");
  EXPECT_EQ(t.index(3), nullptr);
  add(t, {"z", "a"});  // both indexes learn the new record
  t.go(1);
  t.field_put(2, "zz");
  t.write_record(1);
  t.set_indexes(path("IB"));
  EXPECT_EQ(walk(t), (std::vector<int32_t>{3, 2, 1}));
  EXPECT_TRUE(t.seek("zz"));
  EXPECT_EQ(t.current_record(), 1);
  // A missing file: recorded, and the table keeps its physical order.
  st.clear();
  t.set_indexes(path("NONE"));
  EXPECT_EQ(st.error_code, 607);
  EXPECT_EQ(walk(t), (std::vector<int32_t>{1, 2, 3}));
  EXPECT_FALSE(t.seek("x"));
  // Bad key expressions.
  st.clear();
  t.create_index("A+NOFIELD", path("BAD"));
  EXPECT_EQ(st.error_code, 611);
  EXPECT_EQ(st.error_text, ": A+NOFIELD");
  st.clear();
  t.go(1);
  EXPECT_EQ(t.build_key("A + \"-\" + B"), "x   -zz  ");
  EXPECT_EQ(t.build_key("A+X"), "");
  EXPECT_EQ(st.error_text, ": A+X (X)");
}

TEST_F(NdxTest, DamagedFiles) {
  DbfTable t(st);
  make_table(t, "G", {{"K", 'C', 12, 0}});
  for (int i = 0; i < 60; ++i) add(t, {std::to_string(1000 + i)});
  t.create_index("K", path("G"));
  t.close();
  const auto good = slurp(path("G.NDX"));
  ASSERT_GE(good.size(), 5u * 512);
  const uint32_t root = u32(good, 0);
  struct Case {
    const char* what;
    size_t at;
    std::vector<uint8_t> bytes;
    size_t cut;
  } cases[] = {
      {"key length 0", 12, {0, 0}, 0},
      {"key length beyond a page", 12, {0xF4, 0x01}, 0},
      {"too many keys per page", 14, {200, 0}, 0},
      {"root beyond the file", 0, {99, 0}, 0},
      {"root page 0", 0, {0, 0, 0, 0}, 0},
      {"key count beyond the page", root * 512, {200, 0, 0, 0}, 0},
      {"child is the page itself", root * 512 + 4, {uint8_t(root), 0, 0, 0}, 0},
      {"child beyond the file", root * 512 + 4, {77, 0, 0, 0}, 0},
      {"leaf key count beyond the page", 1 * 512, {26, 0, 0, 0}, 0},
      {"truncated page", 0, {}, good.size() - 100},
  };
  for (const Case& c : cases) {
    auto b = good;
    std::copy(c.bytes.begin(), c.bytes.end(), b.begin() + std::ptrdiff_t(c.at));
    if (c.cut) b.resize(c.cut);
    spit(path("X.NDX"), b);
    st.clear();
    DbfTable u(st);
    ASSERT_TRUE(u.open(path("G")));
    u.prepare();
    u.set_indexes(path("X"));
    walk(u);
    u.seek("1030");
    u.go(5);
    u.field_put(1, "0999");
    u.write_record(5);
    EXPECT_NE(st.error_code, 0) << c.what;
  }
  // A cycle of two interior pages: page a points to b, b back to a.
  auto b = good;
  const uint32_t child = u32(good, root * 512 + 4);
  b[child * 512 + 0] = 1;
  b[child * 512 + 4] = uint8_t(root);
  b[child * 512 + 4 + 20] = uint8_t(root);
  spit(path("C.NDX"), b);
  st.clear();
  DbfTable u(st);
  ASSERT_TRUE(u.open(path("G")));
  u.prepare();
  u.set_indexes(path("C"));
  walk(u);
  EXPECT_FALSE(u.seek("1000"));
  EXPECT_EQ(st.error_code, 605);
}

}  // namespace
}  // namespace vk::db::test
