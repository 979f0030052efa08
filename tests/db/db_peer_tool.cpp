// Test helper for the cross-checks with independent dBase readers:
//   db_peer_tool write DIR   writes tables, memos and indexes into DIR and
//                            prints what they hold as JSON;
//   db_peer_tool dump TABLE  prints a table written by other software as JSON.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "db/dbf_table.h"
#include "platform/text/cp1252.h"

using namespace vk::db;

namespace {

std::string json_text(const std::string& bytes) {
  std::string out = "\"";
  for (char c : vk::cp1252::to_utf8(bytes)) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char b[8];
      std::snprintf(b, sizeof b, "\\u%04x", c);
      out += b;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// Fields as stored, memos as their text (each line ending in CR LF).
std::string table_json(DbfTable& t) {
  std::string out = "{\"fields\": [";
  for (int i = 0; i < t.field_count(); ++i) {
    const FieldDef& f = t.fields()[size_t(i)];
    out += (i ? ", [" : "[") + json_text(f.name) + ", \"" + f.type + "\", " + std::to_string(f.length) + ", " +
           std::to_string(f.decimals) + "]";
  }
  out += "], \"records\": [";
  for (int32_t r = 1; r <= t.record_count(); ++r) {
    t.go(r);
    out += r > 1 ? ",\n  [" : "\n  [";
    out += t.deleted() ? "true" : "false";
    for (int i = 1; i <= t.field_count(); ++i) {
      std::string v = t.field_get(i);
      if (t.fields()[size_t(i - 1)].type == 'M') {
        std::string text;
        // For a memo, v holds the reference memo_read resolves to lines; lines a and b join to
        // "a\r\nb\r\n", trimmed below to "a\r\nb", and an empty memo stays empty.
        for (const std::string& l : t.memo_read(v)) text += l + "\r\n";
        // The text behind the last line break is the last line read.
        if (text.size() >= 2) text.resize(text.size() - 2);
        v = text;
      }
      out += ", " + json_text(v);
    }
    out += "]";
  }
  return out + "]}";
}

// Seven surnames cycled by i plus i*37%101, so 3 gives "Schmidt 10"; names repeat every 707, and
// name_of(1005) equals name_of(298), giving the NAME index equal keys after the renames below.
std::string name_of(int i) {
  static const char* first[] = {"M\xFCller", "Meier", "Schulz", "Schmidt", "Becker", "Wagner", "Hoffmann"};
  return std::string(first[i % 7]) + " " + std::to_string(i * 37 % 101);
}

bool write_all(const std::string& dir) {
  DbState st;
  const std::string people = dir + "/PEOPLE";
  if (!DbfTable::create(st, people, {{"NAME", 'C', 16, 0}, {"AGE", 'N', 7, 2}, {"BORN", 'D', 8, 0},
                                    {"ACTIVE", 'L', 1, 0}, {"NOTES", 'M', 10, 0}})) {
    std::fprintf(stderr, "create: %d%s\n", st.error_code, st.error_text.c_str());
    return false;
  }
  DbfTable t(st);
  t.open(people);
  t.prepare();
  // AGE is (i*7919%10000)/100-20, e.g. 59.19 for i=1; every 50th date is blank, ACTIVE is F on
  // multiples of 3, and every 4th record gets no memo, the rest 1 to 23 lines.
  for (int i = 1; i <= 700; ++i) {
    t.blank_record();
    t.field_put(1, name_of(i));
    t.number_put(2, (i * 7919 % 10000) / 100.0 - 20);
    char born[16];
    std::snprintf(born, sizeof born, "%04d%02d%02d", 1990 + i % 20, 1 + i % 12, 1 + i % 28);
    t.field_put(3, i % 50 == 0 ? "        " : born);
    t.field_put(4, i % 3 ? "T" : "F");
    if (i % 4 != 0) {
      std::vector<std::string> lines;
      for (int l = 0; l < 1 + i % 23; ++l) lines.push_back("Zeile " + std::to_string(l) + " von " + name_of(i));
      t.field_put(5, t.memo_write("", lines));
    }
    t.append_record();
  }
  // Indexes, then changes through them: renamed and rewritten memos.
  t.create_index("AGE", dir + "/AGE");
  t.create_index("BORN", dir + "/BORN");
  t.create_index("NAME", dir + "/NAME");
  t.set_indexes(dir + "/NAME," + dir + "/AGE," + dir + "/BORN");
  // Records 5, 14, ... 698, 78 in all, get a new name, an age such as -0.5 for 5, and a memo
  // written from the old reference; record 32 and others divisible by 4 had none.
  for (int i = 5; i <= 700; i += 9) {
    t.go(i);
    t.field_put(1, name_of(i + 1000));
    t.number_put(2, -i / 10.0);
    t.field_put(5, t.memo_write(t.field_get(5), {"neu " + std::to_string(i)}));
    t.write_record(i);
  }
  // Deletes records 3, 14, ... 696, 64 in all; record 14 was also changed above.
  for (int i = 3; i <= 700; i += 11) {
    t.go(i);
    t.delete_record();
  }
  t.close();
  // A packed copy of the same table.
  DbfTable p(st);
  std::error_code ec;
  // A failed DBF copy skips the DBT copy, and either failure ends the run.
  std::filesystem::copy_file(people + ".DBF", dir + "/PACKED.DBF", ec);
  if (!ec) std::filesystem::copy_file(people + ".DBT", dir + "/PACKED.DBT", ec);
  if (ec) return false;
  p.open(dir + "/PACKED");
  p.prepare();
  // Only the copy is packed; PEOPLE keeps its deleted records, shown by their flag.
  p.pack();
  p.close();
  if (st.error_code != 0) {
    std::fprintf(stderr, "error %d%s\n", st.error_code, st.error_text.c_str());
    return false;
  }
  t.open(people);
  t.prepare();
  p.open(dir + "/PACKED");
  p.prepare();
  // Each index's order as the engine walks it.
  std::string orders;
  for (const char* ix : {"NAME", "AGE", "BORN"}) {
    // One index at a time; each entry is [name, name, record numbers in the order the walk visits
    // them].
    t.set_indexes(dir + "/" + ix);
    orders += std::string(orders.empty() ? "" : ", ") + "[\"" + ix + "\", \"" + ix + "\", [";
    bool first = true;
    for (t.go(kFirst); !t.at_end(); t.go(kNext)) {
      orders += (first ? "" : ", ") + std::to_string(t.current_record());
      first = false;
    }
    orders += "]]";
  }
  t.close_indexes();
  std::printf("{\"PEOPLE\": %s,\n\"PACKED\": %s,\n\"indexes\": [%s]}\n", table_json(t).c_str(),
              table_json(p).c_str(), orders.c_str());
  return st.error_code == 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Exit codes: 0 on success, 1 when writing, opening or reading fails, 2 for other arguments.
  if (argc == 3 && std::string(argv[1]) == "write") return write_all(argv[2]) ? 0 : 1;
  if (argc == 3 && std::string(argv[1]) == "dump") {
    DbState st;
    DbfTable t(st);
    if (!t.open(argv[2])) {
      std::fprintf(stderr, "open: %d%s\n", st.error_code, st.error_text.c_str());
      return 1;
    }
    t.prepare();
    const std::string json = table_json(t);
    // table_json reports nothing itself; a read error shows only in st afterwards.
    if (st.error_code != 0) {
      std::fprintf(stderr, "read: %d%s\n", st.error_code, st.error_text.c_str());
      return 1;
    }
    std::printf("%s\n", json.c_str());
    return 0;
  }
  std::fprintf(stderr, "usage: db_peer_tool write DIR | dump TABLE\n");
  return 2;
}
