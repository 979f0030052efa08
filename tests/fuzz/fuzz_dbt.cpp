// Fuzz target: a memo file of arbitrary contents behind a good table: reading
// memos from block numbers the input chooses, rewriting them, packing.
#include <cstring>

#include "db/dbf_table.h"
#include "db_fuzz_util.h"

using namespace vk::db;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string base = vk::fuzz::scratch_dir() + "/M";
  DbState st;
  if (!DbfTable::create(st, base, {{"NAME", 'C', 4, 0}, {"NOTE", 'M', 10, 0}, {"MORE", 'M', 10, 0}})) return 0;
  vk::fuzz::write_file(base + ".DBT", data, size);
  DbfTable t(st);
  if (!t.open(base)) return 0;
  t.prepare();
  // The first bytes choose the memo block numbers of four records.
  for (size_t r = 0; r < 4; ++r) {
    uint8_t b[2] = {0, 0};
    if (size >= 2 * r + 2) std::memcpy(b, data + 2 * r, 2);
    t.blank_record();
    t.field_put(2, std::to_string(b[0] % 16));
    t.field_put(3, std::to_string(b[1] % 16));
    t.append_record();
  }
  for (int r = 1; r <= 4; ++r) {
    t.go(r);
    const auto lines = t.memo_read(t.field_get(2));
    for (const std::string& l : lines)
      if (l.size() > 81 && l.find_first_of("- ") == std::string::npos) __builtin_trap();
    if (r % 2) t.field_put(2, t.memo_write(t.field_get(2), lines));
    t.write_record(r);
  }
  t.go(2);
  t.delete_record();
  t.pack();
  for (int r = 1; r <= t.record_count(); ++r) {
    t.go(r);
    t.memo_read(t.field_get(2));
    t.memo_read(t.field_get(3));
  }
  t.close();
  return 0;
}
