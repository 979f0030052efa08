// Fuzz target: opening a table file of arbitrary contents, walking and
// reading its records, writing, deleting and packing.
#include "db/dbf_table.h"
#include "db_fuzz_util.h"

using namespace vk::db;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The scratch folder is reused, so a T.DBT left by an earlier input is removed and the table
  // opens without it.
  const std::string base = vk::fuzz::scratch_dir() + "/T";
  vk::fuzz::write_file(base + ".DBF", data, size);
  std::remove((base + ".DBT").c_str());
  DbState st;
  DbfTable t(st);
  if (!t.open(base)) return 0;
  t.prepare();
  int steps = 0;
  // At most 64 records, stopping also when current_record is not positive.
  for (t.go(kFirst); !t.at_end() && steps < 64 && t.current_record() > 0; t.go(kNext), ++steps) {
    // Field numbers 0 and field_count+1 read past both ends; only in-range values must have the
    // field's length.
    for (int i = 0; i <= t.field_count() + 1; ++i) {
      const std::string v = t.field_get(i);
      if (t.field_count() > 0 && i >= 1 && i <= t.field_count() &&
          v.size() != size_t(t.fields()[size_t(i - 1)].length))
        __builtin_trap();
      t.number_get(i);
    }
    if (t.has_memo()) t.memo_read(t.field_get(1));
  }
  t.go(kLast);
  t.go(t.record_count() / 2 + 1);
  t.field_put(1, "fuzz");
  t.number_put(1, 12.5);
  t.write_record(1);
  t.append_record();
  t.delete_record();
  t.pack();
  t.close();
  return 0;
}
