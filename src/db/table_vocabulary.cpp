// Table statements, functions and system variables over the dBase engine:
// table-number arguments, DOS names of table and index files, the OEM
// conversion of field texts under the OEM console font, and the warnings.
#include "db/table_vocabulary.h"

#include "builtins/code_pages.h"
#include "interp/errors.h"
#include "interp/handler_kit.h"
#include "interp/scanner.h"
#include "interp/tokens.h"
#include "sys/files.h"

namespace vk {
namespace {

// The slots are indexed by the table number itself (1..kTableSlots); a current number outside that
// range, or an empty slot, gives nullptr.
db::DbfTable* current_table(Runtime& rt) {
  Tables& t = tables(rt);
  return t.current >= 1 && t.current <= kTableSlots ? t.slots[t.current].get() : nullptr;
}

// The current table for a function; without one, warning 610 and nullptr.
db::DbfTable* table_for_function(Runtime& rt) {
  db::DbfTable* table = current_table(rt);
  if (!table) raise_warning(rt, 610);
  return table;
}

// Turns a recorded engine error into a warning.
void warn(Runtime& rt) {
  // Only a positive error code becomes a warning; its text is passed along as bytes.
  const db::DbState& s = tables(rt).state;
  if (s.error_code > 0) raise_warning(rt, s.error_code, Text(s.error_text).bytes());
}

// Reads "#n" up to `separator`: 105 without "#", 609 outside 1..15, and 610
// for an empty slot when `need_table`. -1 after an error that returned.
int table_number(Runtime& rt, uint8_t separator, bool need_table) {
  Interp& in = rt.in;
  // The "#" must be the very first character of the remaining arguments; blanks in front of it
  // count as no marker.
  const bool marked = !in.args.empty() && in.args.front() == '#';
  if (!marked) raise_error(rt, 105);
  // The number is read either way, so that the arguments after it stay in step.
  in.args = trim_blanks(marked ? in.args.drop(1) : in.args);
  scan_argument(rt, separator, EXPECT_ANY);
  if (!marked) return -1;
  const int n = in.r.int_value;
  // The range is checked only after the whole argument has been consumed, so a bad number still
  // leaves the scanner at the next argument.
  if (n < 1 || n > kTableSlots) {
    raise_error(rt, 609);
    return -1;
  }
  if (need_table && !tables(rt).slots[n]) {
    raise_error(rt, 610);
    return -1;
  }
  return n;
}

// Host path of a DOS file name; `extension` is added when the last part of
// the name has none.
std::string host_name(Runtime& rt, const Text& dos_name, const char* extension = nullptr) {
  std::string name(dos_name.view());
  const size_t cut = name.find_last_of("\\/:");
  // The dot is searched only after the last "\", "/" or ":", so "DATA.OLD\KUNDEN" still gets
  // ".DBF", while "KUNDEN.TXT" keeps its own extension.
  if (extension && name.find('.', cut == std::string::npos ? 0 : cut + 1) == std::string::npos) name += extension;
  std::string host;
  // On a failed lookup the DOS name itself goes to the engine, whose open or create then fails and
  // records the error.
  if (files(rt).fs.host_path(name, host) != 0) host = name;  // the engine reports the failure
  return host;
}

// The program's name of a file, as error texts show it: the DOS name with
// `extension` added as host_name adds it.
std::string shown_name(const Text& dos_name, const char* extension = nullptr) {
  std::string name(dos_name.view());
  const size_t cut = name.find_last_of("\\/:");
  if (extension && name.find('.', cut == std::string::npos ? 0 : cut + 1) == std::string::npos) name += extension;
  return name;
}

// Host path for the engine's index files: the engine always appends ".NDX"
// to the name it is given, so the name is resolved with it and handed over
// without it (an existing file is then found in the case it has on disk).
std::string index_host_name(Runtime& rt, const Text& dos_name) {
  Text with_extension = dos_name;
  with_extension.append(std::string_view(".NDX"));
  std::string host = host_name(rt, with_extension);
  // The last four characters are dropped blindly; they are the ".NDX" appended above, possibly in
  // the case found on disk.
  if (host.size() >= 4) host.resize(host.size() - 4);
  return host;
}

bool oem_console(const Runtime& rt) { return rt.io.oem_text; }

// A text read from a field, for the program.
void field_result(Runtime& rt, const std::string& field) {
  // Without the OEM console font the field bytes are returned unchanged; otherwise they are
  // converted from OEM into a new result text.
  if (!oem_console(rt)) return set_text_result(rt, field);
  oem_to_ansi(rt.in.r.new_text(), Text(field).bytes());
  set_text_result(rt);
}

// A text from the program, for a field or a key.
std::string field_text(Runtime& rt, const Text& t) {
  // The reverse of field_result: program text is converted to OEM before it reaches a field, a key
  // or a search.
  if (!oem_console(rt)) return t.str();
  Text oem;
  ansi_to_oem(oem, t.bytes());
  return oem.str();
}

// The result of a write: 1, or 0 after the engine's error became a warning.
void put_result(Runtime& rt) {
  // Only the engine's state decides here, so callers must clear it before the write whose outcome
  // they report.
  if (tables(rt).state.failed()) {
    warn(rt);
    set_long_result(rt, 0);
  } else {
    set_long_result(rt, 1);
  }
}

void fn_dbopen(Runtime& rt) {
  Tables& t = tables(rt);
  // Every call clears the shared state first, so warn reports only the errors of this call.
  t.state.clear();
  // The slot may be empty here, because DBOPEN is what fills it.
  const int n = table_number(rt, ',', false);
  scan_argument(rt, ')', EXPECT_RAW_TEXT);
  set_long_result(rt, 0);
  if (n < 0) return;
  // The number becomes current and its old table is closed before the open is tried, so after a
  // failed open the current slot is empty and later table functions give warning 610.
  t.current = n;
  t.slots[n].reset();  // a table still open there is closed first, its changes kept
  auto table = std::make_unique<db::DbfTable>(t.state);
  table->open(host_name(rt, rt.in.r.text(), ".DBF"), shown_name(rt.in.r.text(), ".DBF"));
  // A failed open is raised as an error with the engine's text, not as a warning; the new table
  // object is dropped and the result stays 0.
  if (t.state.failed()) {
    raise_error(rt, t.state.error_code, Text(t.state.error_text).bytes());
    return;
  }
  // Errors from prepare and from moving to the first record only become a warning at the warn call
  // below; the table stays open in any case.
  table->prepare();
  table->go(db::kFirst);
  t.slots[n] = std::move(table);
  warn(rt);
  set_long_result(rt, t.slots[n] ? t.slots[n]->record_count() : 0);
}

void fn_dbselect(Runtime& rt) {
  Tables& t = tables(rt);
  t.state.clear();
  const int n = table_number(rt, ')', true);
  set_long_result(rt, 0);
  if (n < 0) return;
  t.current = n;
  warn(rt);
  set_long_result(rt, t.slots[n]->record_count());
}

void fn_dbclose(Runtime& rt) {
  Tables& t = tables(rt);
  t.state.clear();
  const int n = table_number(rt, ')', true);
  set_long_result(rt, 0);
  if (n < 0) return;
  t.current = n;
  // The count is read after close and before the slot is emptied, and it is returned as the result
  // even when close recorded an error.
  t.slots[n]->close();
  const int32_t count = t.slots[n]->record_count();
  t.slots[n].reset();
  warn(rt);
  set_long_result(rt, count);
}

void fn_dbgo(Runtime& rt) {
  Tables& t = tables(rt);
  t.state.clear();
  scan_argument(rt, ')', EXPECT_ANY);
  Text target;
  upper_case(target, rt.in.r.text().bytes());
  int32_t to = rt.in.r.long_value;
  // The words and symbols are compared after upper-casing, so "top" and "|<" both mean kFirst; any
  // other argument uses its numeric value as the record number.
  if (target.equals("TOP") || target.equals("|<")) to = db::kFirst;
  else if (target.equals("BOTTOM") || target.equals(">|")) to = db::kLast;
  else if (target.equals("NEXT") || target.equals(">")) to = db::kNext;
  else if (target.equals("PREV") || target.equals("<")) to = db::kPrevious;
  set_long_result(rt, 0);
  db::DbfTable* table = table_for_function(rt);
  if (!table) return;
  table->go(to);
  warn(rt);
  set_long_result(rt, table->current_record());
}

void fn_dbget(Runtime& rt) {
  tables(rt).state.clear();
  scan_argument(rt, ')', EXPECT_TEXT);
  const std::string name = rt.in.r.text().str();
  db::DbfTable* table = table_for_function(rt);
  // Without a current table the result is an empty text, after warning 610; the field name is
  // passed on as the program wrote it, without OEM conversion.
  field_result(rt, table ? table->field_get(std::string_view(name)) : std::string());
  warn(rt);
  set_text_result(rt);
}

void fn_dbgetn(Runtime& rt) {
  tables(rt).state.clear();
  scan_argument(rt, ')', EXPECT_NUMBER);
  const int number = rt.in.r.int_value;
  db::DbfTable* table = table_for_function(rt);
  field_result(rt, table ? table->field_get(number) : std::string());
  warn(rt);
  set_text_result(rt);
}

// Splits an index list at "," and blanks into host paths of its files.
std::vector<db::DbfTable::IndexFile> index_files(Runtime& rt, Bytes list) {
  std::vector<db::DbfTable::IndexFile> paths;
  int i = 0;
  while (i < list.n) {
    while (i < list.n && (list[i] == ',' || list[i] == ' ')) ++i;
    const int start = i;
    while (i < list.n && list[i] != ',' && list[i] != ' ') ++i;
    if (i == start) break;
    Text name;
    name.set(list.p + start, i - start);
    // The shown name gets no extension, so error texts show the index name as the program gave it.
    paths.push_back({index_host_name(rt, name), shown_name(name)});
  }
  return paths;
}

void fn_dbindex(Runtime& rt) {
  Tables& t = tables(rt);
  t.state.clear();
  scan_argument(rt, ')', EXPECT_RAW_TEXT);
  const Text list = rt.in.r.text();
  set_long_result(rt, 0);
  db::DbfTable* table = table_for_function(rt);
  if (!table) return;
  // The table is moved to its first record before the new index files are set.
  table->go(db::kFirst);
  table->set_index_files(index_files(rt, list.bytes()));
  // Errors from setting the index files are cleared, not turned into warnings; they only make the
  // result 0.
  const bool ok = !t.state.failed();
  t.state.clear();
  set_long_result(rt, ok ? 1 : 0);
}

void fn_dbseek(Runtime& rt) {
  Tables& t = tables(rt);
  t.state.clear();
  scan_argument(rt, ',', EXPECT_TEXT);
  const std::string key = field_text(rt, rt.in.r.text());
  scan_argument(rt, ')', EXPECT_NUMBER);
  // A nonzero second argument makes the key match in full length instead of by prefix, set on the
  // shared state just before the seek.
  const bool full = rt.in.r.int_value != 0;
  set_long_result(rt, 0);
  db::DbfTable* table = table_for_function(rt);
  if (!table) return;
  t.state.full_length_keys = full;
  const bool found = table->seek(key);
  // The record number is returned only when the key was found; seek errors are not turned into
  // warnings here.
  set_long_result(rt, found ? table->current_record() : 0);
}

void fn_dblocate(Runtime& rt) {
  Tables& t = tables(rt);
  t.state.clear();
  scan_argument(rt, ',', EXPECT_TEXT);
  const std::string field = rt.in.r.text().str();
  scan_argument(rt, ')', EXPECT_TEXT);
  Text search;
  // The search is case-insensitive: the OEM-converted search text and each field value are both
  // upper-cased.
  upper_case(search, Text(field_text(rt, rt.in.r.text())).bytes());
  set_long_result(rt, 0);
  db::DbfTable* table = table_for_function(rt);
  if (!table) return;
  // The search starts at the current record, not at the first one, and stops on the first record
  // whose field contains the text; without a match the table is left at its end and the result
  // stays 0; an empty search text matches the current record.
  while (!table->at_end()) {
    Text value;
    upper_case(value, Text(table->field_get(std::string_view(field))).bytes());
    if (value.view().find(search.view()) != std::string_view::npos) {
      set_long_result(rt, table->current_record());
      return;
    }
    table->go(db::kNext);
  }
}

// @DBPUT and @DBPUTN: the field is read first (for its type); memo fields
// are not written; 1 when the value went into the record buffer.
template <class Field>
void put_field(Runtime& rt, Field field, const Text& value) {
  Tables& t = tables(rt);
  set_long_result(rt, 0);
  db::DbfTable* table = table_for_function(rt);
  if (!table) return;
  // This read is done only to learn the field's type; a memo field returns 0 without writing.
  table->field_get(field);
  if (table->field_info().type == 'M') return;
  // Clearing after the read drops any error it recorded, so only the write decides the result.
  t.state.clear();
  table->field_put(field, field_text(rt, value));
  put_result(rt);
}

void fn_dbput(Runtime& rt) {
  tables(rt).state.clear();
  scan_argument(rt, ',', EXPECT_TEXT);
  const std::string name = rt.in.r.text().str();
  scan_argument(rt, ')', EXPECT_TEXT);
  const Text value = rt.in.r.text();
  put_field(rt, std::string_view(name), value);
}

void fn_dbputn(Runtime& rt) {
  tables(rt).state.clear();
  scan_argument(rt, ',', EXPECT_NUMBER);
  const int number = rt.in.r.int_value;
  scan_argument(rt, ')', EXPECT_TEXT);
  const Text value = rt.in.r.text();
  put_field(rt, number, value);
}

void fn_dbwrite(Runtime& rt) {
  tables(rt).state.clear();
  scan_argument(rt, ')', EXPECT_NUMBER);
  const int32_t n = rt.in.r.long_value;
  set_long_result(rt, 0);
  db::DbfTable* table = table_for_function(rt);
  if (!table) return;
  // An argument of 0 writes the current record; any other number names the record to write.
  table->write_record(n == 0 ? table->current_record() : n);
  warn(rt);
  set_long_result(rt, table->current_record());
}

// Functions without arguments on the current table.
template <class Op, class Result>
void simple(Runtime& rt, Op op, Result result, bool warns) {
  tables(rt).state.clear();
  set_long_result(rt, 0);
  db::DbfTable* table = table_for_function(rt);
  if (!table) return;
  op(*table);
  // The warns flag is false only for DBAPPEND, whose engine errors are not raised as warnings.
  if (warns) warn(rt);
  // The result is taken after the operation, so DBPACK and DBAPPEND report the record count
  // afterwards.
  set_long_result(rt, result(*table));
}

void fn_dbdelete(Runtime& rt) {
  simple(rt, [](db::DbfTable& t) { t.delete_record(); }, [](db::DbfTable& t) { return t.current_record(); }, true);
}
void fn_dbrecall(Runtime& rt) {
  simple(rt, [](db::DbfTable& t) { t.recall_record(); }, [](db::DbfTable& t) { return t.current_record(); }, true);
}
void fn_dbpack(Runtime& rt) {
  simple(rt, [](db::DbfTable& t) { t.pack(); }, [](db::DbfTable& t) { return t.record_count(); }, true);
}
void fn_dbappend(Runtime& rt) {
  // The appended record is blanked right after it is added; the result is the new record count.
  simple(rt, [](db::DbfTable& t) { t.append_record(); t.blank_record(); },
         [](db::DbfTable& t) { return t.record_count(); }, false);
}

void fn_dbmemo(Runtime& rt) {
  tables(rt).state.clear();
  scan_argument(rt, ')', EXPECT_TEXT);
  const std::string name = rt.in.r.text().str();
  // -1 stays the result when there is no table or the field is not a memo field.
  set_long_result(rt, -1);
  db::DbfTable* table = table_for_function(rt);
  if (!table) return;
  const std::string text = table->field_get(std::string_view(name));
  // The item list is replaced only for a memo field; for any other field it stays as it was.
  if (table->field_info().type != 'M') return;
  // At most kMaxItems lines are read; the list is filled line by line, and the result of each add
  // is not checked.
  const std::vector<std::string> lines = table->memo_read(text, kMaxItems);
  rt.item_list.items.clear();
  for (const std::string& line : lines) {
    Text t;
    if (oem_console(rt)) oem_to_ansi(t, Text(line).bytes());
    else t.set(line);
    rt.item_list.add(t);
  }
  warn(rt);
  set_long_result(rt, table->memo_result());
}

void fn_dbmemoput(Runtime& rt) {
  Tables& t = tables(rt);
  t.state.clear();
  scan_argument(rt, ')', EXPECT_TEXT);
  const std::string name = rt.in.r.text().str();
  set_long_result(rt, 0);
  db::DbfTable* table = table_for_function(rt);
  if (!table) return;
  // The field's current text is handed to memo_write together with the lines converted from the
  // item list.
  const std::string text = table->field_get(std::string_view(name));
  if (table->field_info().type != 'M') return;
  std::vector<std::string> lines;
  for (const Text& item : rt.item_list.items) lines.push_back(field_text(rt, item));
  const std::string block = table->memo_write(text, lines);
  // The field receives the text memo_write returned, and only when memo_write recorded no error.
  if (!t.state.failed()) table->field_put(std::string_view(name), block);
  put_result(rt);
}

void stmt_dbcreate(Runtime& rt) {
  Tables& t = tables(rt);
  t.state.clear();
  scan_argument(rt, '>', EXPECT_RAW_TEXT);
  // The definition file gets no extension added, while the table name gets ".DBF" when it has
  // none.
  const std::string definition = host_name(rt, rt.in.r.text());
  const std::string shown_definition = shown_name(rt.in.r.text());
  scan_argument(rt, SEP_REST, EXPECT_RAW_TEXT);
  const std::string table = host_name(rt, rt.in.r.text(), ".DBF");
  // A warning follows only when create_from_file returns false; the statement sets no result.
  if (!db::DbfTable::create_from_file(t.state, definition, table, shown_definition,
                                      shown_name(rt.in.r.text(), ".DBF")))
    warn(rt);
}

void stmt_dbmakeindex(Runtime& rt) {
  Tables& t = tables(rt);
  t.state.clear();
  scan_argument(rt, '>', EXPECT_TEXT);
  const std::string expression = rt.in.r.text().str();
  scan_argument(rt, SEP_REST, EXPECT_RAW_TEXT);
  const Text given = rt.in.r.text();
  const std::string name = index_host_name(rt, given);
  db::DbfTable* table = current_table(rt);
  // The index name is resolved first, so the arguments are consumed even when no table is current.
  if (!table) {
    raise_warning(rt, 610);
    return;
  }
  table->create_index(expression, name, shown_name(given));
  warn(rt);
  // Creating the index and moving to the first record report their errors as separate warnings,
  // because the state is cleared in between.
  t.state.clear();
  table->go(db::kFirst);
  warn(rt);
}

// System variables of the current table: 0 or empty without one.
template <class F>
bool table_value(Runtime& rt, F f) {
  // The callback runs only when a table is current; the text variables set an empty result first,
  // so they stay empty without one.
  if (db::DbfTable* table = current_table(rt)) f(*table, rt.in.r);
  return true;
}

bool sv_dbrecords(Runtime& rt) { return table_value(rt, [](db::DbfTable& t, Registers& r) { r.long_value = t.record_count(); }); }
// The length is stored as a 16-bit integer.
bool sv_dbheadlen(Runtime& rt) { return table_value(rt, [](db::DbfTable& t, Registers& r) { r.int_value = int16_t(t.header_length()); }); }
bool sv_dbreclen(Runtime& rt) { return table_value(rt, [](db::DbfTable& t, Registers& r) { r.int_value = int16_t(t.record_length()); }); }
bool sv_dbrecno(Runtime& rt) { return table_value(rt, [](db::DbfTable& t, Registers& r) { r.long_value = t.current_record(); }); }
bool sv_dbfields(Runtime& rt) { return table_value(rt, [](db::DbfTable& t, Registers& r) { r.int_value = int16_t(t.field_count()); }); }
bool sv_dbdate(Runtime& rt) {
  set_text_result(rt, "");
  return table_value(rt, [](db::DbfTable& t, Registers& r) { r.new_text().set(t.update_date()); });
}
bool sv_dbftype(Runtime& rt) {
  set_text_result(rt, "");
  return table_value(rt, [](db::DbfTable& t, Registers& r) { r.new_text().push(uint8_t(t.field_info().type)); });
}
bool sv_dbfdec(Runtime& rt) { return table_value(rt, [](db::DbfTable& t, Registers& r) { r.int_value = int16_t(t.field_info().decimals); }); }
bool sv_dbflen(Runtime& rt) { return table_value(rt, [](db::DbfTable& t, Registers& r) { r.int_value = int16_t(t.field_info().length); }); }
bool sv_dbfnum(Runtime& rt) { return table_value(rt, [](db::DbfTable& t, Registers& r) { r.int_value = int16_t(t.field_info().number); }); }
bool sv_dbfname(Runtime& rt) {
  set_text_result(rt, "");
  return table_value(rt, [](db::DbfTable& t, Registers& r) { r.new_text().set(t.field_info().name); });
}
bool sv_dbdeleted(Runtime& rt) { return table_value(rt, [](db::DbfTable& t, Registers& r) { r.int_value = t.deleted() ? 1 : 0; }); }
bool sv_dbeof(Runtime& rt) { return table_value(rt, [](db::DbfTable& t, Registers& r) { r.int_value = t.at_end() ? 1 : 0; }); }
bool sv_dbmemo(Runtime& rt) { return table_value(rt, [](db::DbfTable& t, Registers& r) { r.long_value = t.has_memo() ? 1 : 0; }); }
// Always 3 whenever a table is current.
bool sv_dbversion(Runtime& rt) { return table_value(rt, [](db::DbfTable&, Registers& r) { r.long_value = 3; }); }

}  // namespace

Tables& tables(Runtime& rt) { return rt.subsystems.get<Tables>(); }

void install_table_vocabulary(Dispatch& d) {
  d.functions[fn::DBOPEN] = fn_dbopen;
  d.functions[fn::DBSELECT] = fn_dbselect;
  d.functions[fn::DBGO] = fn_dbgo;
  d.functions[fn::DBCLOSE] = fn_dbclose;
  d.functions[fn::DBGET_TEXT] = fn_dbget;
  d.functions[fn::DBGETN_TEXT] = fn_dbgetn;
  d.functions[fn::DBINDEX] = fn_dbindex;
  d.functions[fn::DBSEEK] = fn_dbseek;
  d.functions[fn::DBLOCATE] = fn_dblocate;
  d.functions[fn::DBPUT] = fn_dbput;
  d.functions[fn::DBPUTN] = fn_dbputn;
  d.functions[fn::DBWRITE] = fn_dbwrite;
  d.functions[fn::DBDELETE] = fn_dbdelete;
  d.functions[fn::DBRECALL] = fn_dbrecall;
  d.functions[fn::DBPACK] = fn_dbpack;
  d.functions[fn::DBAPPEND] = fn_dbappend;
  d.functions[fn::DBMEMO] = fn_dbmemo;
  d.functions[fn::DBMEMOPUT] = fn_dbmemoput;
  d.statements[stmt::DBCREATE] = stmt_dbcreate;
  d.statements[stmt::DBMAKEINDEX] = stmt_dbmakeindex;
  d.sysvars[sysv::DBRECORDS] = sv_dbrecords;
  d.sysvars[sysv::DBHEADLEN] = sv_dbheadlen;
  d.sysvars[sysv::DBRECLEN] = sv_dbreclen;
  d.sysvars[sysv::DBRECNO] = sv_dbrecno;
  d.sysvars[sysv::DBFIELDS] = sv_dbfields;
  d.sysvars[sysv::DBDATE] = sv_dbdate;
  d.sysvars[sysv::DBFTYPE] = sv_dbftype;
  d.sysvars[sysv::DBFDEC] = sv_dbfdec;
  d.sysvars[sysv::DBFLEN] = sv_dbflen;
  d.sysvars[sysv::DBFNUM] = sv_dbfnum;
  d.sysvars[sysv::DBFNAME] = sv_dbfname;
  d.sysvars[sysv::DBDELETED] = sv_dbdeleted;
  d.sysvars[sysv::DBEOF] = sv_dbeof;
  d.sysvars[sysv::DBMEMO] = sv_dbmemo;
  d.sysvars[sysv::DBVERSION] = sv_dbversion;
}

}  // namespace vk
