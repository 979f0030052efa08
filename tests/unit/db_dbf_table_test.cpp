// dBase table files: creating from definitions, opening, positioning, field
// access, closing, packing, and refusing malformed files.
#include "db_test_util.h"

namespace vk::db::test {
namespace {

using DbfTableTest = DbTest;

// Two fields give a 97-byte header (32 bytes, two 32-byte descriptors, one terminator byte) and
// 17-byte records: one deletion byte, 10 for NAME and 6 for AGE.
const std::vector<FieldDef> kPeople = {{"NAME", 'C', 10, 0}, {"AGE", 'N', 6, 2}};

TEST_F(DbfTableTest, DefinitionLines) {
  // Each case is written to its own definition file and fed to create_from_file; a created table
  // is reopened and its first field compared, so the expected FieldDef is the stored form: names
  // upper-cased and cut to ten letters, D fixed at 8 and M at 10 with no decimals.
  struct Case {
    const char* lines;
    int code;  // stored error code, 0 = created
    FieldDef first;
  } cases[] = {
      {"Name;X;12;0\n", 0, {"NAME", 'C', 12, 0}},
      {"  Datum ; d ; 3 ; 2\r\n", 0, {"DATUM", 'D', 8, 0}},
      {"Memo;M;;\nFlag;L;9;9\n\n", 0, {"MEMO", 'M', 10, 0}},
      {"Bezeichnung1;C;5;0\n", 0, {"BEZEICHNUN", 'C', 5, 0}},
      {"Preis;N;8;9\n", 604, {}},
      {"Preis;N;8;x\n", 604, {}},
      {"Name;C;0;0\n", 603, {}},
      {"Name;C;abc;0\n", 603, {}},
      {"Name;C;300;0\n", 603, {}},
      {"Name;C;5;0\nNAME;N;3;0\n", 602, {}},
      {"Bezeichnung1;C;5;0\nBezeichnung2;C;5;0\n", 602, {}},
  };
  // The counter gives each case fresh definition and table files, so a refused case cannot leave a
  // table behind for the next.
  int i = 0;
  for (const Case& c : cases) {
    st.clear();
    const std::string def = path("def" + std::to_string(i) + ".txt");
    const std::string name = path("t" + std::to_string(i++));
    spit(def, std::string(c.lines));
    const bool ok = DbfTable::create_from_file(st, def, name);
    EXPECT_EQ(ok, c.code == 0) << c.lines;
    EXPECT_EQ(st.error_code, c.code) << c.lines << st.error_text;
    // Refused definitions create nothing, so there is no table to open.
    if (!ok) continue;
    DbfTable t(st);
    ASSERT_TRUE(t.open(name));
    const FieldDef& f = t.fields()[0];
    EXPECT_EQ(f.name, c.first.name);
    EXPECT_EQ(f.type, c.first.type);
    EXPECT_EQ(f.length, c.first.length);
    EXPECT_EQ(f.decimals, c.first.decimals);
  }
  // A missing definition file fails with its own code, not one of the per-line codes above.
  EXPECT_FALSE(DbfTable::create_from_file(st, path("none.txt"), path("x")));
  EXPECT_EQ(st.error_code, 601);
}

TEST_F(DbfTableTest, CreatedFileLayout) {
  // The header is dated by the state's clock (a program's fixed moment).
  Clock clock;
  // The fixed date makes the date bytes predictable: 2024 is stored as 2024 - 1900 = 124, then
  // month 2 and day 29.
  clock.fixed = LocalTime{2024, 2, 29};
  st.clock = &clock;
  ASSERT_TRUE(DbfTable::create(st, path("KUNDEN"), {{"NAME", 'C', 10, 0}, {"NOTIZ", 'M', 0, 0}}));
  const auto b = slurp(path("KUNDEN.DBF"));
  // 97 header bytes for two fields plus the one-byte end mark, with no records yet.
  ASSERT_EQ(b.size(), 32u * 2 + 33 + 1);
  EXPECT_EQ(b[0], 0x83);
  EXPECT_EQ(b[1], 124);
  EXPECT_EQ(b[2], 2);
  EXPECT_EQ(b[3], 29);
  // The record count starts at 0.
  EXPECT_EQ(u32(b, 4), 0u);
  EXPECT_EQ(b[8] | b[9] << 8, 97);
  // The record length is 1 + 10 + 10 = 21, because the memo field declared with length 0 is stored
  // with length 10, as byte 64 + 16 shows.
  EXPECT_EQ(b[10] | b[11] << 8, 21);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[64]), 5), "NOTIZ");
  EXPECT_EQ(b[64 + 11], 'M');
  EXPECT_EQ(b[64 + 16], 10);
  // The descriptors end with 0x0D at 96, and the end mark at 97 follows directly, since there are
  // no records.
  EXPECT_EQ(b[96], 0x0D);
  EXPECT_EQ(b[97], 0x1A);
  // The memo file is a 512-byte block 0, whose first word names the next free block 1, followed by
  // a single end byte.
  const auto m = slurp(path("KUNDEN.DBT"));
  ASSERT_EQ(m.size(), 513u);
  EXPECT_EQ(u32(m, 0), 1u);
  EXPECT_EQ(m[512], 0x1A);
}

TEST_F(DbfTableTest, NamesExtensionsAndDate) {
  ASSERT_TRUE(DbfTable::create(st, path("KUNDEN.DAT"), {{"N", 'M', 0, 0}}));
  EXPECT_TRUE(BlockFile::exists(path("KUNDEN.DAT")));
  EXPECT_TRUE(BlockFile::exists(path("KUNDEN.DBT")));
  DbfTable t(st);
  ASSERT_TRUE(t.open(path("KUNDEN.DAT")));
  EXPECT_EQ(t.memo_file_name(), path("KUNDEN.DBT"));
  // The date of the last update shows the last two digits of the year.
  auto b = slurp(path("KUNDEN.DAT"));
  // Patching the year byte to 126 (2026), month 3 and day 9 yields "09.03.26"; 99 (1999) yields
  // "99", so only the last two digits of the year are shown.
  b[1] = 126, b[2] = 3, b[3] = 9;
  spit(path("KUNDEN.DAT"), b);
  ASSERT_TRUE(t.open(path("KUNDEN.DAT")));
  EXPECT_EQ(t.update_date(), "09.03.26");
  b[1] = 99;
  spit(path("KUNDEN.DAT"), b);
  ASSERT_TRUE(t.open(path("KUNDEN.DAT")));
  EXPECT_EQ(t.update_date(), "09.03.99");
  EXPECT_FALSE(t.open(path("nothere")));
  EXPECT_EQ(st.error_code, 607);
  // A name without an extension gets .DBF, and the error text shows the full name that was tried.
  EXPECT_EQ(st.error_text, ": " + path("nothere.DBF"));
}

TEST_F(DbfTableTest, PositioningAndWriting) {
  DbfTable t(st);
  make_table(t, "P", kPeople);
  t.go(1);
  EXPECT_TRUE(t.at_end());  // no records: nothing read, whatever the target
  EXPECT_EQ(t.current_record(), 0);
  for (int i = 1; i <= 10; ++i) add(t, {"N" + std::to_string(i), std::to_string(i)});
  EXPECT_EQ(t.record_count(), 10);
  // Stepping past the last record sets at_end but keeps the current record at 10; stepping before
  // the first keeps record 1 and does not set at_end.
  t.go(kLast);
  t.go(kNext);
  EXPECT_TRUE(t.at_end());
  EXPECT_EQ(t.current_record(), 10);
  t.go(kFirst);
  t.go(kPrevious);
  EXPECT_FALSE(t.at_end());
  EXPECT_EQ(t.current_record(), 1);
  // Field names match whatever the case of their letters, and character fields come back padded to
  // their length.
  EXPECT_EQ(t.field_get("name"), "N1        ");
  // Record 11 is beyond a table of 10: the failure is recorded, and the position stays at record
  // 1.
  t.go(11);
  EXPECT_EQ(st.error_code, 608);
  EXPECT_EQ(st.error_text, ": Datensatz 11 nicht in der Datei " + path("P.DBF"));
  EXPECT_EQ(t.current_record(), 1);
  st.clear();
  t.go(-5);
  EXPECT_EQ(st.error_code, 608);
  st.clear();
  // 5 overwrites, count + 1 and 0 append.
  t.field_put(1, "FIVE");
  t.write_record(5);
  t.write_record(11);
  t.write_record(0);
  // Record 5 is overwritten in place, and the writes to 11 and 0 each append, so 10 + 2 = 12.
  EXPECT_EQ(t.record_count(), 12);
  t.go(5);
  EXPECT_EQ(t.field_get(1), "FIVE      ");
  t.go(12);
  EXPECT_EQ(t.field_get(1), "FIVE      ");
  t.close();
  const auto b = slurp(path("P.DBF"));
  const DbDate d = db_today(st);
  EXPECT_EQ(u32(b, 4), 12u);
  EXPECT_EQ(b[1], d.year - 1900);
  // 97 header bytes + 12 records × 17 bytes, and the end mark follows them.
  const size_t end = 97 + 12 * 17;
  ASSERT_EQ(b.size(), end + 1);
  EXPECT_EQ(b[end], 0x1A);
}

TEST_F(DbfTableTest, TableLeftOpenIsClosedWhenReleased) {
  {
    DbfTable t(st);
    make_table(t, "O", kPeople);
    add(t, {"a", "1"});
    add(t, {"b", "2"});
  }
  // The destructor alone wrote the count of 2 and the end mark.
  const auto b = slurp(path("O.DBF"));
  EXPECT_EQ(u32(b, 4), 2u);
  EXPECT_EQ(b.back(), 0x1A);
  DbfTable u(st);
  ASSERT_TRUE(u.open(path("O")));
  EXPECT_EQ(u.record_count(), 2);
}

TEST_F(DbfTableTest, FieldAccess) {
  DbfTable t(st);
  make_table(t, "F", {{"NAME", 'C', 10, 0}, {"N", 'N', 6, 0}, {"P", 'N', 8, 2}});
  t.blank_record();
  t.field_put("n", "123");
  EXPECT_EQ(t.field_get(2), "123   ");  // texts are not aligned
  EXPECT_EQ(t.field_info().type, 'N');
  EXPECT_EQ(t.field_info().number, 2);
  EXPECT_DOUBLE_EQ(t.number_get(2), 123.0);
  // 12.5 in an N 8,2 field is right-aligned with two decimals: "   12.50".
  t.number_put(3, 12.5);
  EXPECT_EQ(t.field_get(3), "   12.50");
  t.number_put(3, 1234567.0);  // wider than the field
  EXPECT_EQ(t.field_get(3), "********");
  t.field_put(1, "a longer text than ten");
  EXPECT_EQ(t.field_get(1), "a longer t");
  // Reading a number from a text field gives 0 and records the error, naming the field's text.
  EXPECT_DOUBLE_EQ(t.number_get(1), 0.0);
  EXPECT_EQ(st.error_code, 620);
  EXPECT_EQ(st.error_text, ": Kein numerischer Wert in NumberGetN - a longer t");
  struct Case {
    int op;  // 0 get by number, 1 get by name, 2 put by number, 3 put by name, 4 number_put
    int number;
    const char* name;
    int code;
  } cases[] = {{0, 4, "", 613}, {0, 0, "", 613}, {1, 0, "NAMEX", 612}, {2, 4, "", 615},
               {3, 0, "X", 614}, {4, 9, "", 627}};
  for (const Case& c : cases) {
    st.clear();
    std::string got = "unchanged";
    switch (c.op) {
      case 0: got = t.field_get(c.number); break;
      case 1: got = t.field_get(std::string_view(c.name)); break;
      case 2: t.field_put(c.number, "x"); break;
      case 3: t.field_put(std::string_view(c.name), "x"); break;
      case 4: t.number_put(c.number, 1); break;
    }
    EXPECT_EQ(st.error_code, c.code) << c.op;
    // Failed gets return an empty string, and failed field accesses (ops 0 to 3) clear
    // field_info's type to a blank; number_put is not checked for that.
    if (c.op < 2) {
      EXPECT_EQ(got, "");
    }
    if (c.op < 4) {
      EXPECT_EQ(t.field_info().type, ' ');
    }
  }
  EXPECT_EQ(t.field_get(1), "a longer t");  // failed writes changed nothing
}

TEST_F(DbfTableTest, DeleteRecallAndPack) {
  DbfTable t(st);
  make_table(t, "K", {{"NAME", 'C', 8, 0}, {"NOTE", 'M', 10, 0}});
  // Deleting before any record was read must not append one.
  t.delete_record();
  EXPECT_EQ(t.record_count(), 0);
  st.clear();
  for (int i = 1; i <= 5; ++i) {
    t.blank_record();
    t.field_put(1, "R" + std::to_string(i));
    // Record i gets a memo of i blocks.
    std::vector<std::string> lines(size_t(i) * 6, std::string(80, char('a' + i)));
    // The blank record's memo field names no memo, so memo_write appends a new one and returns the
    // field text to store.
    t.field_put(2, t.memo_write(t.field_get(2), lines));
    t.append_record();
  }
  t.go(2);
  t.delete_record();
  t.go(4);
  t.delete_record();
  // Record 3 is deleted and then recalled, so pack removes only records 2 and 4.
  t.go(3);
  t.delete_record();
  t.recall_record();
  EXPECT_FALSE(t.deleted());
  t.go(2);
  EXPECT_TRUE(t.deleted());
  t.pack();
  EXPECT_EQ(st.error_code, 0) << st.error_text;
  ASSERT_EQ(t.record_count(), 3);
  const int kept[] = {1, 3, 5};
  uint32_t expect_block = 1;  // memos renumbered from block 1, in record order
  for (int i = 1; i <= 3; ++i) {
    t.go(i);
    const int rec = kept[i - 1];
    EXPECT_EQ(t.field_get(1), "R" + std::to_string(rec) + "      ");
    const std::string number = std::to_string(expect_block);
    EXPECT_EQ(t.field_get(2), std::string(10 - number.size(), ' ') + number);
    const auto lines = t.memo_read(t.field_get(2));
    ASSERT_EQ(lines.size(), size_t(rec) * 6 + 1);
    EXPECT_EQ(lines[0], std::string(80, char('a' + rec)));
    // Kept records 1, 3 and 5 hold 1, 3 and 5 blocks, so their memos start at 1, 2 and 5, and the
    // next free block ends at 10.
    expect_block += t.memo_blocks();
  }
  t.close();
  const auto m = slurp(path("K.DBT"));
  EXPECT_EQ(u32(m, 0), m.size() / 512);
  EXPECT_EQ(u32(m, 0), expect_block);
  const auto b = slurp(path("K.DBF"));
  // Records are 1 + 8 + 10 = 19 bytes, and pack leaves three of them and the end mark.
  EXPECT_EQ(b.size(), 97u + 3 * 19 + 1);  // cut behind the end mark
  EXPECT_EQ(b.back(), 0x1A);
  // Nothing but the table and its memo file is left in the folder.
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir)) files += e.is_regular_file();
  EXPECT_EQ(files, 2);
}

TEST_F(DbfTableTest, MalformedHeadersAreRefused) {
  ASSERT_TRUE(DbfTable::create(st, path("GOOD"), kPeople));
  const auto good = slurp(path("GOOD.DBF"));
  struct Case {
    const char* what;
    size_t at;
    uint8_t value;
    size_t cut;  // 0 = keep the whole file
  } cases[] = {
      {"version", 0, 0x30, 0},           {"header length too small", 8, 40, 0},
      {"header length beyond file", 9, 0x7F, 0}, {"record length too small", 10, 5, 0},
      {"field beyond the record", 32 + 16, 200, 0}, {"empty field", 32 + 16, 0, 0},
      {"record count sign", 7, 0x80, 0},  {"truncated header", 0, 0x03, 20},
      {"truncated descriptors", 0, 0x03, 70},
  };
  for (const Case& c : cases) {
    auto b = good;
    // Each case patches one byte of a good file, and cuts it short when cut is non-zero.
    b[c.at] = c.value;
    if (c.cut) b.resize(c.cut);
    spit(path("BAD.DBF"), b);
    st.clear();
    DbfTable t(st);
    EXPECT_FALSE(t.open(path("BAD"))) << c.what;
    EXPECT_EQ(st.error_code, 157) << c.what;
    EXPECT_EQ(st.error_text, ": " + path("BAD.DBF") + " ist keine dBase III-Datei") << c.what;
    // After a refused open, prepare, go and field_get must still be callable and must read
    // nothing.
    t.prepare();
    t.go(1);
    EXPECT_EQ(t.field_get(1), "");
  }
  // A header that claims more records than the file holds: the records that
  // are there count, the rest is an error.
  auto b = good;
  b[4] = 3;
  // The end mark becomes the deletion byte of a record, and the 16 added bytes fill its NAME and
  // AGE, so the file holds exactly one of the three records the header claims.
  b.back() = ' ';  // one record instead of the end mark
  b.resize(b.size() + 16, 'x');
  spit(path("SHORT.DBF"), b);
  st.clear();
  DbfTable t(st);
  ASSERT_TRUE(t.open(path("SHORT")));
  // The open still succeeds, but it records the first missing record and lowers the count to the
  // one that is there.
  EXPECT_EQ(st.error_code, 608);
  EXPECT_EQ(st.error_text, ": Datensatz 3 nicht in der Datei " + path("SHORT.DBF"));
  EXPECT_EQ(t.record_count(), 1);
  t.prepare();
  t.go(kLast);
  EXPECT_EQ(t.current_record(), 1);
  EXPECT_EQ(t.field_get(1), "xxxxxxxxxx");
}

}  // namespace
}  // namespace vk::db::test
