// Fuzz target: an index file of arbitrary contents opened for a good table:
// walking, seeking, changing keys through it, appending.
#include <vector>

#include "db/dbf_table.h"
#include "db_fuzz_util.h"

using namespace vk::db;

namespace {

// Built once per process: 60 records with K as the text of i*7%23 (4 gives "5") and N as i%11,
// closed and read back as bytes; the lambda uses base only on that first call.
const std::vector<uint8_t>& pristine_table(const std::string& base) {
  static const std::vector<uint8_t> bytes = [&] {
    DbState st;
    DbfTable::create(st, base, {{"K", 'C', 12, 0}, {"N", 'N', 6, 1}});
    DbfTable t(st);
    t.open(base);
    t.prepare();
    for (int i = 0; i < 60; ++i) {
      t.blank_record();
      t.field_put(1, std::to_string(i * 7 % 23));
      t.number_put(2, i % 11);
      t.append_record();
    }
    t.close();
    std::vector<uint8_t> b;
    if (FILE* f = std::fopen((base + ".DBF").c_str(), "rb")) {
      int c;
      while ((c = std::fgetc(f)) != EOF) b.push_back(uint8_t(c));
      std::fclose(f);
    }
    return b;
  }();
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string base = vk::fuzz::scratch_dir() + "/X";
  const auto& table = pristine_table(base);
  // Every run restores those bytes, so changes made under one input never reach the next.
  vk::fuzz::write_file(base + ".DBF", table.data(), table.size());
  vk::fuzz::write_file(base + ".NDX", data, size);
  DbState st;
  DbfTable t(st);
  if (!t.open(base)) return 0;
  t.prepare();
  t.set_indexes(base);
  int steps = 0;
  for (t.go(kFirst); !t.at_end() && steps < 200; t.go(kNext)) ++steps;
  // Both walks are bounded, 200 steps forward and 50 back, so an index whose walk never reaches
  // its end still returns.
  for (t.go(kLast), steps = 0; steps < 50; ++steps) t.go(kPrevious);
  // The parity of the input size picks full_length_keys, so both key modes meet every kind of
  // input.
  st.full_length_keys = size % 2 == 0;
  t.seek("1");
  t.seek("15");
  t.go(7);
  t.field_put(1, "changed");
  t.field_put(2, "3");
  t.write_record(7);
  t.field_put(1, "new");
  t.append_record();
  t.go(kFirst);
  t.close();
  return 0;
}
