// Helpers for the database engine tests: a scratch folder per test and raw
// file access for building and examining table, memo and index files.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "db/dbf_table.h"

namespace vk::db::test {

class DbTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/vkdbXXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  std::string path(const std::string& name) const { return dir + "/" + name; }

  static std::vector<uint8_t> slurp(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static void spit(const std::string& p, const std::vector<uint8_t>& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  static void spit(const std::string& p, const std::string& text) {
    spit(p, std::vector<uint8_t>(text.begin(), text.end()));
  }
  static uint32_t u32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
  }

  // Creates NAME.DBF from fields and opens and prepares it in `t`.
  void make_table(DbfTable& t, const std::string& name, std::vector<FieldDef> fields) {
    ASSERT_TRUE(DbfTable::create(st, path(name), std::move(fields))) << st.error_text;
    ASSERT_TRUE(t.open(path(name))) << st.error_text;
    t.prepare();
    ASSERT_EQ(st.error_code, 0) << st.error_text;
  }
  // Appends one record with the given field texts.
  static void add(DbfTable& t, const std::vector<std::string>& values) {
    t.blank_record();
    for (size_t i = 0; i < values.size(); ++i) t.field_put(int(i) + 1, values[i]);
    t.append_record();
  }

  std::string dir;
  DbState st;
};

}  // namespace vk::db::test
