// dBase III table files: header and field descriptors, record positioning and
// transfers, field access as text, deletion marks, closing and packing.
#include "db/dbf_table.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "platform/dos/host_files.h"

namespace vk::db {

namespace {

// Strips blanks and tabs from both ends and also carriage returns from the end, so a line read
// from a file with DOS line breaks loses its trailing '\r'.
std::string trim(std::string_view s) {
  size_t a = 0, b = s.size();
  while (a < b && (s[a] == ' ' || s[a] == '\t')) ++a;
  while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\r')) --b;
  return std::string(s.substr(a, b - a));
}

// Upper-cases ASCII letters only; any other byte, including umlauts, is left as it is.
std::string upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = char(c - 32);
  return s;
}

// Accepts one leading '+', which from_chars would reject, and requires the whole text to be used:
// "+12" gives 12, while "12a", "" and " 12" fail.
bool parse_int(std::string_view s, long& out) {
  if (s.empty()) return false;
  const char* b = s.data();
  if (*b == '+') ++b;
  const auto r = std::from_chars(b, s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// Little-endian 32-bit value as the dBase header stores it: bytes 01 02 00 00 give 0x0201 = 513.
uint32_t get32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
// Writes v back in the same little-endian order that get32 reads.
void put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

// Formats with at least two digits and keeps only the first two characters: 7 gives "07".
std::string two_digits(int v) {
  char b[16];
  std::snprintf(b, sizeof b, "%02d", v);
  return std::string(b, 2);
}

// Table file name and memo base of a name as given (see open).
void split_name(const std::string& name, std::string& table, std::string& base) {
  // Without an extension, ".DBF" is appended and the name itself is the memo base: "data/KUNDEN"
  // gives "data/KUNDEN.DBF" and base "data/KUNDEN". A dot before the last slash, as in
  // "v.1/KUNDEN", is not an extension.
  const size_t slash = name.rfind('/');
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
    table = name + ".DBF";
    base = name;
  } else {
    table = name;
    base = name.substr(0, dot);
  }
}

// Folder part of a host path: "a/b" gives "a", "/b" gives "/", and a bare "b" gives ".".
std::string folder_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
}

// The same split of the program's name of a table (DOS separators).
void split_shown(const std::string& name, std::string& table, std::string& base) {
  // Drive letters and backslashes also end the folder part here, so "C:KUNDEN" becomes
  // "C:KUNDEN.DBF" and "C:\X.Y\KUNDEN" gets ".DBF" as well.
  const size_t sep = name.find_last_of("\\/:");
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos || (sep != std::string::npos && dot < sep)) {
    table = name + ".DBF";
    base = name;
  } else {
    table = name;
    base = name.substr(0, dot);
  }
}

// The header's record count and date lie in its first 8 bytes; appends and
// memo allocations lock the header's 32 bytes.
constexpr uint64_t kHeaderLockLength = 32;

// Makes a new empty file beside `like` under a unique name and opens it in f
// (shown in errors as `shown`).
bool temp_beside(DbState& state, const std::string& like, const char* stem, BlockFile& f, size_t capacity,
                 uint32_t record_size, const std::string& shown) {
  std::string path;
  dos::File created;
  // create_temp returns a DOS error code (0 on success); that code is recorded under the program's
  // name of the file.
  if (const uint16_t e = dos::create_temp(folder_of(like), stem, like, created, path)) {
    state.record(e, shown);
    return false;
  }
  // The raw handle is closed and the file is reopened through the BlockFile, so that writes use
  // its window and report errors under `shown`; the empty file is removed if that reopening fails.
  created.close();
  f.assign(path, capacity, shown);
  if (f.rewrite(record_size)) return true;
  dos::remove_host(path);
  return false;
}


}  // namespace

// Uses the state's clock when one is set, otherwise a default Clock; only year, month and day are
// kept.
DbDate db_today(const DbState& state) {
  const LocalTime t = state.clock ? state.clock->now() : Clock().now();
  return {t.year, t.month, t.day};
}

// A decimal number as text (leading and trailing blanks allowed).
bool parse_decimal(std::string_view text, double& out) {
  // A blank or empty field counts as 0 and succeeds. Other text may contain only digits, signs, a
  // point and an exponent, so "1,5" fails, while "  12.50 " gives 12.5. Values that overflow a
  // double are rejected.
  std::string t = trim(text);
  out = 0;
  if (t.empty()) return true;
  for (char c : t)
    if (!((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E')) return false;
  const char* b = t.data();
  if (*b == '+') ++b;
  const auto r = std::from_chars(b, t.data() + t.size(), out);
  if (r.ec == std::errc::result_out_of_range) return false;
  return r.ec == std::errc() && r.ptr == t.data() + t.size();
}

DbfTable::DbfTable(DbState& state) : db_(&state), dbf_(state), dbt_(state) {}

DbfTable::~DbfTable() { close(); }

bool DbfTable::parse_definition(DbState& state, std::string_view line, FieldDef& def) {
  // Takes the text up to the next ';' and removes it from `line`; with `rest` set it takes
  // everything that is left. "name;n;8;2" yields "name", "n", "8" and "2", in that order.
  auto next_part = [&line](bool rest) {
    const size_t semi = rest ? std::string_view::npos : line.find(';');
    std::string_view part = line.substr(0, semi);
    line = semi == std::string_view::npos ? std::string_view() : line.substr(semi + 1);
    return trim(part);
  };
  def = FieldDef{};
  // Field names are upper-cased and cut to 10 characters so they fit the 11-byte name area of a
  // descriptor.
  def.name = upper(next_part(false)).substr(0, 10);
  const std::string type = upper(next_part(false));
  def.type = type.empty() ? 'C' : type[0];
  // Unknown types become 'C'. The '\0' test is needed because strchr also finds the string's
  // terminator.
  if (std::strchr("CDLMN", def.type) == nullptr || def.type == '\0') def.type = 'C';
  const std::string length = next_part(false);
  const std::string decimals = next_part(true);
  long len = 0;
  // Date, logical and memo fields have fixed lengths, and any length text given for them is
  // ignored.
  if (def.type == 'D') def.length = 8;
  else if (def.type == 'L') def.length = 1;
  else if (def.type == 'M') def.length = 10;
  else if (!parse_int(length, len) || len < 1 || len > 255) {
    // Lengths above 255 do not fit the descriptor's length byte.
    state.record(kBadFieldLength, length);
    return false;
  } else {
    def.length = int(len);
  }
  if (def.type == 'N') {
    long dec = 0;
    // An empty decimals part means 0. A decimals count equal to the length is still accepted.
    if (!decimals.empty() && (!parse_int(decimals, dec) || dec < 0 || dec > def.length)) {
      state.record(kBadDecimals, decimals);
      return false;
    }
    def.decimals = int(dec);
  }
  return true;
}

// Each non-blank line of the definition file defines one field as "name;type;length;decimals".
// Duplicate names are caught here with the line's name before create checks the whole list again.
bool DbfTable::create_from_file(DbState& state, const std::string& definition_file,
                                const std::string& table_name, const std::string& shown_definition,
                                const std::string& shown_table) {
  std::string content;
  if (!dos::read_host_file(definition_file, content)) {
    state.record(kNoDefinitionFile, shown_definition.empty() ? definition_file : shown_definition);
    return false;
  }
  std::istringstream in(content);
  std::vector<FieldDef> fields;
  std::string line;
  while (std::getline(in, line)) {
    if (trim(line).empty()) continue;  // blank lines (a final line break) define nothing
    FieldDef def;
    if (!parse_definition(state, line, def)) return false;
    for (const FieldDef& f : fields) {
      if (f.name == def.name) {
        state.record(kDuplicateField, def.name);
        return false;
      }
    }
    fields.push_back(def);
  }
  return create(state, table_name, std::move(fields), shown_table);
}

bool DbfTable::create(DbState& state, const std::string& table_name, std::vector<FieldDef> fields,
                      const std::string& shown_table) {
  // Starts at 1 for the deletion-flag byte that begins each record.
  size_t record_length = 1;
  bool memo = false;
  for (size_t i = 0; i < fields.size(); ++i) {
    FieldDef& f = fields[i];
    // Fields passed in directly get the same normalisation as parsed lines: upper-case names of at
    // most 10 characters, known types, and fixed lengths for D, L and M.
    f.name = upper(f.name).substr(0, 10);
    f.type = upper(std::string(1, f.type))[0];
    if (std::strchr("CDLMN", f.type) == nullptr || f.type == '\0') f.type = 'C';
    if (f.type == 'D') f.length = 8;
    if (f.type == 'L') f.length = 1;
    if (f.type == 'M') f.length = 10;
    if (f.type != 'N') f.decimals = 0;
    if (f.length < 1 || f.length > 255) {
      state.record(kBadFieldLength, std::to_string(f.length));
      return false;
    }
    if (f.decimals < 0 || f.decimals > f.length) {
      state.record(kBadDecimals, std::to_string(f.decimals));
      return false;
    }
    for (size_t j = 0; j < i; ++j) {
      if (fields[j].name == f.name) {
        state.record(kDuplicateField, f.name);
        return false;
      }
    }
    memo = memo || f.type == 'M';
    record_length += size_t(f.length);
  }
  // Example: fields C 10 and N 8 give a record length of 1 + 10 + 8 = 19. A table with no fields,
  // more than 1024 fields or records over 65535 bytes is refused, and the error text is the record
  // length.
  if (fields.empty() || fields.size() > 1024 || record_length > 65535) {
    state.record(kBadFieldLength, std::to_string(record_length));
    return false;
  }
  std::string file, base, shown, shown_base;
  split_name(table_name, file, base);
  split_shown(shown_table.empty() ? table_name : shown_table, shown, shown_base);
  // The memo file's existing host name (if any) for the table's base; the new memo file will later
  // be renamed to it.
  const std::string memo_file = dos::find_existing(base + ".DBT");
  // Read-only targets are refused with access denied before any temporary file is made.
  if (dos::is_read_only_host(file)) {
    state.record(dos::kAccessDenied, shown);
    return false;
  }
  if (memo && dos::is_read_only_host(memo_file)) {
    state.record(dos::kAccessDenied, shown_base + ".DBT");
    return false;
  }
  // Both files are built under temporary names and take their own names only
  // when complete, so that a failure leaves nothing (or the old table) behind.
  BlockFile out(state), dbt(state);
  if (!temp_beside(state, file, "DB3NEW", out, 4096, 1, shown)) return false;
  if (memo && !temp_beside(state, memo_file, "DB3NEWM", dbt, 2048, 1, shown_base + ".DBT")) {
    out.erase();
    return false;
  }
  // 32 header bytes, 32 per descriptor, and one 0x0D terminator: two fields give 97. The buffer
  // has one more byte for the 0x1A end mark, because the new table holds no records.
  const size_t header_length = 32 * fields.size() + 33;
  std::vector<uint8_t> h(header_length + 1, 0);
  const DbDate d = db_today(state);
  // 0x83 marks a table with memo fields and 0x03 one without; open accepts only these two.
  h[0] = memo ? 0x83 : 0x03;
  // The year is stored as an offset from 1900, and month and day as plain bytes.
  h[1] = uint8_t(d.year - 1900);
  h[2] = uint8_t(d.month);
  h[3] = uint8_t(d.day);
  h[8] = uint8_t(header_length);
  h[9] = uint8_t(header_length >> 8);
  h[10] = uint8_t(record_length);
  h[11] = uint8_t(record_length >> 8);
  for (size_t i = 0; i < fields.size(); ++i) {
    uint8_t* fd = &h[32 + 32 * i];
    std::memcpy(fd, fields[i].name.data(), fields[i].name.size());
    fd[11] = uint8_t(fields[i].type);
    fd[16] = uint8_t(fields[i].length);
    fd[17] = uint8_t(fields[i].decimals);
  }
  h[header_length - 1] = 0x0D;
  h[header_length] = 0x1A;
  // The file was opened with record size 1, so the record count written equals the byte count;
  // sync makes the data reach the disk before the rename.
  bool ok = out.write(0, h.data(), uint32_t(h.size())) == h.size() && out.sync();
  if (ok && memo) ok = dbt_write_empty(dbt) && dbt.sync();
  out.close();
  dbt.close();
  // The memo file takes its final name before the table, so a complete table never appears under
  // its name without its memo file.
  if (ok && memo) ok = dbt.rename_to(memo_file);
  if (ok) ok = out.rename_to(file);
  if (!ok) {
    out.erase();
    // A memo file that already carries its final name is kept; only a memo file still under its
    // temporary name is erased.
    if (memo && dbt.name() != memo_file) dbt.erase();
  }
  return ok;
}

// Reads and checks the header and the descriptors, then closes the file again. State 0 means the
// files are not open; prepare opens them when records are first needed.
bool DbfTable::open(const std::string& name, const std::string& shown) {
  close();
  std::string base, shown_base;
  split_name(name, path_, base);
  split_shown(shown.empty() ? name : shown, file_name_, shown_base);
  fields_.clear();
  offsets_.clear();
  record_.clear();
  has_memo_ = false;
  record_count_ = 0;
  current_record_ = 0;
  at_end_ = deleted_ = found_ = false;
  dbf_.assign(path_, 8192, file_name_);
  if (!dbf_.reset(1)) return false;
  auto not_dbase = [this] {
    dbf_.close();
    fields_.clear();
    offsets_.clear();
    db_->record(kNotDbase, file_name_ + " ist keine dBase III-Datei");
    return false;
  };
  if (dbf_.read_bytes(0, header_, 32) != 32) return not_dbase();
  if (header_[0] == 0x03) has_memo_ = false;
  else if (header_[0] == 0x83) has_memo_ = true;
  else return not_dbase();
  // Last-update date as DD.MM.YY, taken from header bytes 3, 2 and 1.
  update_date_ = two_digits(header_[3]) + "." + two_digits(header_[2]) + "." + two_digits(header_[1] % 100);
  const uint32_t count = get32(header_ + 4);
  header_length_ = header_[8] | header_[9] << 8;
  record_length_ = header_[10] | header_[11] << 8;
  // The header must hold at least one descriptor, the record its fields.
  if (count > 0x7FFFFFFFu || header_length_ < 65 || record_length_ < 2) return not_dbase();
  record_count_ = int32_t(count);
  // Number of descriptor slots: a header of 97 bytes gives (97 - 33) / 32 = 2.
  const int n = (header_length_ - 33) / 32;
  std::vector<uint8_t> desc(size_t(n) * 32);
  if (dbf_.read_bytes(32, desc.data(), desc.size()) != desc.size()) return not_dbase();
  int offset = 1;
  for (int i = 0; i < n; ++i) {
    const uint8_t* fd = &desc[size_t(i) * 32];
    if (fd[0] == 0x0D) break;  // terminator before the header's end (padding)
    FieldDef f;
    // A name fills at most 11 bytes and ends at the first zero byte; trailing blanks are dropped
    // as well.
    const size_t len = strnlen(reinterpret_cast<const char*>(fd), 11);
    f.name.assign(reinterpret_cast<const char*>(fd), len);
    while (!f.name.empty() && f.name.back() == ' ') f.name.pop_back();
    f.type = char(fd[11]);
    f.length = fd[16];
    f.decimals = fd[17];
    // Field offsets start at 1, after the flag byte, and each field must end within the record
    // length from the header.
    if (f.length == 0 || offset + f.length > record_length_) return not_dbase();
    offsets_.push_back(offset);
    offset += f.length;
    fields_.push_back(std::move(f));
  }
  if (fields_.empty()) return not_dbase();
  // A header that claims more records than the file holds (a cut file):
  // the records that are there stay readable, the error is recorded.
  const uint64_t size = dbf_.size_records();
  // The file is open with record size 1, so size_records is a byte count. Example: 1000 bytes,
  // header 97 and record length 19 give (1000 - 97) / 19 = 47 records held.
  const uint64_t held = size > uint64_t(header_length_) ? (size - uint64_t(header_length_)) / uint64_t(record_length_) : 0;
  if (uint64_t(record_count_) > held) {
    db_->record(kIoReadError, "Datensatz " + std::to_string(record_count_) + " nicht in der Datei " + file_name_);
    record_count_ = int32_t(held);
  }
  dbf_.close();
  record_.assign(size_t(record_length_), ' ');
  state_ = 0;
  index_active_ = false;
  close_indexes();
  if (has_memo_) {
    memo_name_ = dos::find_existing(base + ".DBT");
    memo_shown_ = shown_base + ".DBT";
    dbt_.assign(memo_name_, 2048, memo_shown_);
  }
  return true;
}

// Opens the table with a 4096-byte window, and the memo file in kMemoBlock records, only when they
// are not open yet. It then starts with no current record and a blank record buffer.
void DbfTable::prepare() {
  if (state_ != 0 || fields_.empty()) return;
  dbf_.assign(path_, 4096, file_name_);
  dbf_.reset(1);
  state_ = 1;
  if (has_memo_) {
    dbt_.assign(memo_name_, 2048, memo_shown_);
    // The memo name is updated to the name the memo BlockFile holds after a successful reset.
    if (dbt_.reset(kMemoBlock)) memo_name_ = dbt_.name();
  }
  current_record_ = 0;
  blank_record();
}

void DbfTable::close() {
  if (state_ == 0) {
    close_indexes();
    return;
  }
  // State 2 means records were written, so the header's date, count and end mark are rewritten
  // under the header lock before the file is closed.
  if (state_ == 2 && dbf_.is_open() && dbf_.lock(0, kHeaderLockLength)) {
    write_header();
    dbf_.unlock(0, kHeaderLockLength);
  }
  dbf_.close();
  dbt_.close();
  close_indexes();
  state_ = 0;
}

void DbfTable::close_indexes() {
  for (auto& slot : indexes_) {
    if (slot) slot->close();
    slot.reset();
  }
  index_active_ = false;
}

// Only the first index slot drives navigation, and only while indexes are active and that index
// reports itself usable.
bool DbfTable::indexed() const { return index_active_ && indexes_[0] && indexes_[0]->usable(); }

bool DbfTable::read_record(int32_t number, uint8_t* dest) {
  // Records are numbered from 1: with header 97 and record length 19, record 3 starts at 97 + 2 *
  // 19 = 135.
  const uint64_t at = uint64_t(header_length_) + uint64_t(number - 1) * uint64_t(record_length_);
  if (dbf_.read_bytes(at, dest, size_t(record_length_)) != size_t(record_length_)) {
    // An error already recorded, for example by the read itself, is kept instead of being
    // overwritten.
    if (!db_->failed())
      db_->record(kIoReadError, "Datensatz " + std::to_string(number) + " nicht in der Datei " + file_name_);
    return false;
  }
  return true;
}

void DbfTable::go(int32_t target) {
  if (record_count_ <= 0 || fields_.empty()) {
    at_end_ = true;
    return;
  }
  at_end_ = false;
  bool moved_by_index = false;
  if (indexed()) {
    NdxIndex& ix = *indexes_[0];
    // Negative targets from kLast up to -1 are moves made by the index's skip, which returns a
    // record number; 0 means the index ran out, so the table is at its end.
    if (target < 0 && target >= kLast) {
      target = int32_t(ix.skip(target));
      at_end_ = ix.at_end();
      moved_by_index = true;
      if (target == 0) at_end_ = true;
    } else if (target >= 1 && target <= record_count_) {
      std::vector<uint8_t> rec(static_cast<size_t>(record_length_));
      if (!read_record(target, rec.data())) return;
      if (!ix.go_record(uint32_t(target), build_key(ix.expression(), rec.data()))) return;
    }
  }
  if (at_end_) return;
  if (!moved_by_index) {
    switch (target) {
      case kNext:
        // Stepping past the last record sets the end flag without recording an error.
        if (current_record_ + 1 > record_count_) {
          at_end_ = true;
          return;
        }
        target = current_record_ + 1;
        break;
      // Stepping back from the first record stays on record 1.
      case kPrevious: target = current_record_ > 1 ? current_record_ - 1 : 1; break;
      case kFirst: target = 1; break;
      case kLast: target = record_count_; break;
      default: break;
    }
  }
  if (target < 1 || target > record_count_) {
    std::string text = "Datensatz " + std::to_string(target) + " nicht in der Datei " + file_name_;
    // The error text is cut to 80 characters.
    if (text.size() > 80) text.resize(80);
    db_->record(kIoReadError, text);
    return;
  }
  if (!read_record(target, record_.data())) return;
  current_record_ = target;
  // A '*' in the flag byte marks a deleted record.
  deleted_ = record_[0] == '*';
}

// Rereads the record count from the file, where other programs may have raised it. Returns -1 when
// the header cannot be read; otherwise the smaller of the count, the records held, and the int32
// maximum.
int32_t DbfTable::records_in_file() {
  uint8_t h[8];
  if (dbf_.read_bytes(0, h, 8) != 8) return -1;
  const uint32_t count = get32(h + 4);
  // Another program writes its record before it counts it, so a count
  // beyond the records the file holds is damage, not an append.
  const uint64_t size = dbf_.size_records();
  const uint64_t held = size > uint64_t(header_length_) ? (size - uint64_t(header_length_)) / uint64_t(record_length_) : 0;
  return int32_t(std::min<uint64_t>({count, held, 0x7FFFFFFFu}));
}

bool DbfTable::write_header() {
  // Another program may have appended since: the file's count wins when it
  // is higher, and the end mark goes behind its last record.
  record_count_ = std::max(record_count_, records_in_file());
  const DbDate d = db_today(*db_);
  header_[1] = uint8_t(d.year - 1900);
  header_[2] = uint8_t(d.month);
  header_[3] = uint8_t(d.day);
  put32(header_ + 4, uint32_t(record_count_));
  const uint8_t eof = 0x1A;
  return dbf_.write(int64_t(header_length_) + int64_t(record_count_) * record_length_, &eof, 1) == 1 &&
         dbf_.write(0, header_, 8) == 8;
}

void DbfTable::write_record(int32_t number) {
  if (fields_.empty()) return;
  // Any number outside 1..record count appends a new record instead of changing one.
  const bool existed = number >= 1 && number <= record_count_;
  const uint64_t rl = uint64_t(record_length_);
  // An append locks the header (the count decides where the record goes), a
  // change locks its record.
  const uint64_t lock_at = existed ? uint64_t(header_length_) + uint64_t(number - 1) * rl : 0;
  const uint64_t lock_length = existed ? rl : kHeaderLockLength;
  // A failed lock has already been recorded by lock. Unlock releases the range on every return
  // after this point.
  if (!dbf_.lock(lock_at, lock_length)) return;
  struct Unlock {
    BlockFile& f;
    uint64_t at, n;
    ~Unlock() { f.unlock(at, n); }
  } unlock{dbf_, lock_at, lock_length};
  if (!existed) {
    // Records other programs appended meanwhile are counted first.
    const int32_t in_file = records_in_file();
    if (in_file < 0) return;
    record_count_ = std::max(record_count_, in_file);
    // At the int32 maximum no further record can be numbered, so nothing is appended.
    if (record_count_ == 0x7FFFFFFF) return;
    number = record_count_ + 1;
  }
  // The record as it was, for the keys the indexes hold for it.
  std::vector<uint8_t> old;
  // The old contents are needed only for index maintenance. If they cannot be read, an empty
  // vector is passed on instead.
  if (existed && index_active_) {
    old.resize(size_t(record_length_));
    if (!read_record(number, old.data())) old.clear();
  }
  const uint64_t at = uint64_t(header_length_) + uint64_t(number - 1) * rl;
  // A record that did not reach the file is not counted.
  if (dbf_.write(int64_t(at), record_.data(), uint32_t(record_length_)) != uint32_t(record_length_)) return;
  if (!existed) {
    // The count, date and end mark follow every append, so that the file is
    // whole whenever the program ends.
    const int32_t before = record_count_;
    record_count_ = number;
    // If the header cannot be written, the count goes back to its old value, and the indexes and
    // current record stay as they were.
    if (!write_header()) {
      record_count_ = before;
      return;
    }
  }
  update_indexes(number, old);
  current_record_ = number;
  deleted_ = record_[0] == '*';
  // State 2 makes close rewrite the header.
  state_ = 2;
}

void DbfTable::blank_record() {
  if (!record_.empty()) std::memset(record_.data(), ' ', record_.size());
  deleted_ = false;
}

// Only the flag byte changes. The whole buffered record is then written back through write_record,
// so unsaved field changes are written as well.
void DbfTable::delete_record() {
  if (record_.empty()) return;
  if (current_record_ < 1) {
    // No record was read: marking would append a blank record.
    db_->record(kIoReadError, "Datensatz 0 nicht in der Datei " + file_name_);
    return;
  }
  record_[0] = '*';
  write_record(current_record_);
}

// Clears the deletion mark on the current record in the same way, with the same refusal when no
// record was read.
void DbfTable::recall_record() {
  if (record_.empty()) return;
  if (current_record_ < 1) {
    db_->record(kIoReadError, "Datensatz 0 nicht in der Datei " + file_name_);
    return;
  }
  record_[0] = ' ';
  write_record(current_record_);
}

// Field names are matched without regard to ASCII case or trailing blanks. Returns the 1-based
// number and fills the field info, or 0 if no field matches.
int DbfTable::find_field(std::string_view name) {
  std::string wanted = upper(std::string(name));
  while (!wanted.empty() && wanted.back() == ' ') wanted.pop_back();
  for (size_t i = 0; i < fields_.size(); ++i) {
    if (upper(fields_[i].name) == wanted) {
      set_field_info(int(i) + 1);
      return int(i) + 1;
    }
  }
  return 0;
}

void DbfTable::set_field_info(int number) {
  const FieldDef& f = fields_[size_t(number - 1)];
  field_ = FieldInfo{f.type, f.decimals, f.length, f.name, number};
}

void DbfTable::reset_field_info() { field_ = FieldInfo{}; }

// Returns the field's raw text, with its padding, from the record buffer and not from the file.
std::string DbfTable::field_get(int number) {
  if (number < 1 || number > field_count()) {
    db_->record(kNoFieldNumberRead, std::to_string(number));
    reset_field_info();
    return {};
  }
  set_field_info(number);
  const auto* p = reinterpret_cast<const char*>(record_.data()) + offsets_[size_t(number - 1)];
  return std::string(p, size_t(fields_[size_t(number - 1)].length));
}

std::string DbfTable::field_get(std::string_view name) {
  const int n = find_field(name);
  if (n == 0) {
    db_->record(kNoFieldRead, name);
    reset_field_info();
    return {};
  }
  return field_get(n);
}

// The field is blanked and the text copied in, cut to the field length: with length 5, "AB"
// becomes "AB   " and "ABCDEFG" becomes "ABCDE".
void DbfTable::field_put(int number, std::string_view text) {
  if (number < 1 || number > field_count()) {
    db_->record(kNoFieldNumberWrite, std::to_string(number));
    reset_field_info();
    return;
  }
  set_field_info(number);
  const size_t len = size_t(fields_[size_t(number - 1)].length);
  uint8_t* p = record_.data() + offsets_[size_t(number - 1)];
  std::memset(p, ' ', len);
  std::memcpy(p, text.data(), std::min(len, text.size()));
}

void DbfTable::field_put(std::string_view name, std::string_view text) {
  const int n = find_field(name);
  if (n == 0) {
    db_->record(kNoFieldWrite, name);
    reset_field_info();
    return;
  }
  field_put(n, text);
}

// A blank field reads as 0 without an error, because parse_decimal accepts empty text.
double DbfTable::number_get(int number) {
  const std::string text = field_get(number);
  double v = 0;
  if (!parse_decimal(text, v)) {
    db_->record(kNotNumeric, "Kein numerischer Wert in NumberGetN - " + text);
    return 0;
  }
  return v;
}

// Numbers are right-aligned to the field width with its decimal places: length 8 with 2 decimals
// turns 3.14159 into "    3.14". Length 4 with 2 decimals turns 123.4 into "123.40", which is
// wider than the field, so the field gets "****".
void DbfTable::number_put(int number, double value) {
  if (number < 1 || number > field_count()) {
    db_->record(kFieldNumberTooBig, "Feldnummer zu gro\xDF");
    return;
  }
  const FieldDef& f = fields_[size_t(number - 1)];
  char buf[400];
  const int n = std::isfinite(value) && std::fabs(value) < 1e300
                    ? std::snprintf(buf, sizeof buf, "%*.*f", f.length, f.decimals, value)
                    : -1;
  // A number wider than the field shows as asterisks, as dBase does.
  field_put(number, n < 0 || n > f.length ? std::string(size_t(f.length), '*') : std::string(buf, size_t(n)));
}

// Copies the undeleted records, and with them their memos, into new files, and puts those in place
// of the old ones. Afterwards no record is current.
void DbfTable::pack() {
  close_indexes();
  if (fields_.empty()) return;
  if (state_ == 0) prepare();
  if (!dbf_.is_open()) return;
  if (has_memo_ && !dbt_.is_open()) {
    // Without the memo file the memos could not be carried over.
    db_->record(kIoFileNotFound, memo_shown_);
    return;
  }
  // A read-only table is not replaced by a packed copy.
  if (dbf_.read_only() || (has_memo_ && dbt_.read_only())) {
    db_->record(dos::kAccessDenied, dbf_.read_only() ? file_name_ : memo_shown_);
    return;
  }
  // Other programs do not append while the table is packed.
  if (!dbf_.lock(0, kHeaderLockLength)) return;
  struct Unlock {
    BlockFile& f;
    ~Unlock() { f.unlock(0, kHeaderLockLength); }
  } unlock{dbf_};
  // Records other programs appended before the lock are packed too.
  record_count_ = std::max(record_count_, records_in_file());
  bool io_ok = true;
  // New table and memo files are built beside the old ones under unique
  // names; the old files are replaced only when the new ones are complete.
  BlockFile new_dbf(*db_), new_dbt(*db_);
  if (!temp_beside(*db_, path_, "DB3PACK", new_dbf, 4096, 1, file_name_)) return;
  if (has_memo_ && !temp_beside(*db_, memo_name_, "DB3MEMO", new_dbt, 2048, kMemoBlock, memo_shown_)) {
    new_dbf.erase();
    return;
  }
  if (has_memo_) {
    // Block 0 of the new memo file is written first, so copied memos start after it. It is
    // rewritten at the end with the final block count.
    uint8_t block0[kMemoBlock] = {1};
    io_ok = new_dbt.write(0, block0, 1) == 1;
  }
  // Header and descriptors as they are.
  std::vector<uint8_t> head(static_cast<size_t>(header_length_));
  io_ok = io_ok && dbf_.read_bytes(0, head.data(), head.size()) == head.size();
  int32_t kept = 0;
  for (int32_t i = 1; io_ok && i <= record_count_; ++i) {
    if (!read_record(i, record_.data())) break;
    if (record_[0] == '*') continue;
    ++kept;
    if (has_memo_ && !memo_copy(new_dbt)) {
      io_ok = false;
      break;
    }
    // Kept records are numbered again without gaps: the third record kept goes to header + 2 *
    // record length.
    const uint64_t at = uint64_t(header_length_) + uint64_t(kept - 1) * uint64_t(record_length_);
    io_ok = new_dbf.write(int64_t(at), record_.data(), uint32_t(record_length_)) == uint32_t(record_length_);
  }
  if (io_ok) {
    const DbDate d = db_today(*db_);
    head[1] = uint8_t(d.year - 1900);
    head[2] = uint8_t(d.month);
    head[3] = uint8_t(d.day);
    put32(&head[4], uint32_t(kept));
    const uint8_t eof = 0x1A;
    io_ok = new_dbf.write(0, head.data(), uint32_t(head.size())) == head.size() &&
            new_dbf.write(int64_t(header_length_) + int64_t(kept) * record_length_, &eof, 1) == 1;
  }
  if (io_ok && has_memo_) {
    uint8_t block0[kMemoBlock] = {};
    // The first four bytes of block 0 hold the new memo file's size in blocks.
    put32(block0, uint32_t(new_dbt.size_records()));
    io_ok = new_dbt.write(0, block0, 1) == 1;
  }
  io_ok = io_ok && new_dbf.sync() && (!has_memo_ || new_dbt.sync());
  new_dbf.close();
  new_dbt.close();
  // The record buffer served as the copy buffer, so the current record is read again after a
  // failure.
  if (!io_ok) {
    new_dbf.erase();
    if (has_memo_) new_dbt.erase();
    go(current_record_ >= 1 ? current_record_ : kFirst);
    return;
  }
  // The old memo file is closed before the new one takes its name. If that rename fails, the old
  // memo file is reopened.
  dbt_.close();
  if (has_memo_ && !new_dbt.rename_to(memo_name_)) {
    new_dbf.erase();
    new_dbt.erase();
    dbt_.reset(kMemoBlock);
    go(current_record_ >= 1 ? current_record_ : kFirst);
    return;
  }
  // The lock goes with the old file's handle.
  dbf_.close();
  new_dbf.rename_to(path_);
  // The table's header copy takes the new date and count.
  std::memcpy(header_, head.data(), 32);
  record_count_ = kept;
  dbf_.assign(path_, 4096, file_name_);
  dbf_.reset(1);
  if (has_memo_) {
    dbt_.assign(memo_name_, 2048, memo_shown_);
    dbt_.reset(kMemoBlock);
  }
  // Memo block counters are reset so nothing carries over from the old memo file.
  memo_read_block_ = memo_blocks_ = 0;
  state_ = 2;
  current_record_ = 0;
  blank_record();
}

}  // namespace vk::db
