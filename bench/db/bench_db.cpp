// dBase engine benchmark: appends with character, numeric, date and memo
// fields, building an NDX index, random seeks, updates through the index,
// and a pack after deleting every third record. Prints the seconds of each
// step and figures of the work done as one JSON object, read by run.sh.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "db/dbf_table.h"

using namespace vk::db;
using Clock = std::chrono::steady_clock;

namespace {

std::string key_of(uint64_t i) {
  // Distinct pseudo-random names: a bijection of i, as 9 digits.
  const uint64_t v = (i * 2654435761ull) % 1000000007ull;
  char b[24];
  std::snprintf(b, sizeof b, "N%09llu", static_cast<unsigned long long>(v));
  return b;
}

double since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: bench_db DIR [RECORDS]\n");
    return 2;
  }
  const std::string dir = argv[1];
  const int n = argc > 2 ? std::atoi(argv[2]) : 100000;
  const int probes = 10000;
  DbState st;
  const std::string base = dir + "/BENCH";
  if (!DbfTable::create(st, base,
                        {{"NAME", 'C', 20, 0}, {"AMOUNT", 'N', 10, 2}, {"DAY", 'D', 8, 0}, {"NOTE", 'M', 10, 0}})) {
    std::fprintf(stderr, "create failed: %d%s\n", st.error_code, st.error_text.c_str());
    return 1;
  }
  DbfTable t(st);
  t.open(base);
  t.prepare();
  std::printf("{");
  auto t0 = Clock::now();
  for (int i = 1; i <= n; ++i) {
    t.blank_record();
    t.field_put(1, key_of(uint64_t(i)));
    t.number_put(2, (i % 100000) / 100.0);
    char day[16];
    std::snprintf(day, sizeof day, "%04d%02d%02d", 1990 + i % 30, 1 + i % 12, 1 + i % 28);
    t.field_put(3, day);
    t.field_put(4, t.memo_write("", {"Notiz zu Datensatz " + std::to_string(i), "zweite Zeile"}));
    t.append_record();
  }
  std::printf("\"append\": %.4f, ", since(t0));

  t0 = Clock::now();
  t.create_index("NAME", dir + "/BENCH");
  std::printf("\"index\": %.4f, ", since(t0));

  NdxIndex& ix = *t.index(1);
  uint64_t rng = 12345;
  auto next = [&rng] {
    rng = rng * 6364136223846793005ull + 1442695040888963407ull;
    return rng >> 33;
  };
  int found = 0;
  const uint64_t reads0 = ix.page_reads();
  t0 = Clock::now();
  for (int i = 0; i < probes; ++i) {
    const uint64_t r = 1 + next() % uint64_t(n);
    if (t.seek(key_of(r)) && t.current_record() == int32_t(r)) ++found;
  }
  const double seek_time = since(t0);
  std::printf("\"seek\": %.4f, \"seek_found\": %d, \"seek_page_reads\": %.3f, ", seek_time, found,
              double(ix.page_reads() - reads0) / probes);

  t0 = Clock::now();
  int updated = 0;
  for (int i = 0; i < probes; ++i) {
    const uint64_t r = 1 + next() % uint64_t(n);
    if (!t.seek(key_of(r))) continue;  // already renamed
    std::string renamed = key_of(r);
    renamed[0] = 'U';
    t.field_put(1, renamed);
    t.write_record(t.current_record());
    ++updated;
  }
  std::printf("\"update\": %.4f, \"updated\": %d, ", since(t0), updated);

  t.close_indexes();
  t0 = Clock::now();
  for (int i = 3; i <= n; i += 3) {
    t.go(i);
    t.delete_record();
  }
  std::printf("\"delete\": %.4f, ", since(t0));
  t0 = Clock::now();
  t.pack();
  std::printf("\"pack\": %.4f, \"kept\": %d, ", since(t0), t.record_count());

  // Reading every record with its memo, as the peer does.
  t0 = Clock::now();
  size_t chars = 0;
  for (t.go(kFirst); !t.at_end(); t.go(kNext)) {
    chars += t.field_get(1).size();
    for (const std::string& l : t.memo_read(t.field_get(4))) chars += l.size();
  }
  std::printf("\"read\": %.4f, \"read_chars\": %zu, \"error\": %d}\n", since(t0), chars, st.error_code);
  t.close();
  return st.error_code == 0 ? 0 : 1;
}
