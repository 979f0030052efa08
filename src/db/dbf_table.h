// dBase III tables (.DBF): create from field definitions, open, position,
// read and write fields as text, append, delete and recall, pack; the memo
// and index operations of a table are declared here and live in memo_file.cpp
// and ndx_index.cpp. Failures go to the database error state, never thrown.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "db/block_file.h"
#include "db/db_error.h"
#include "db/ndx_index.h"

namespace vk::db {

struct FieldDef {
  std::string name;  // up to 10 characters, upper case
  char type = 'C';   // C, N, D, L, M
  int length = 0;
  int decimals = 0;
};

struct FieldInfo {
  char type = ' ';
  int decimals = 0;
  int length = 0;
  std::string name;
  int number = 0;
};

constexpr int kIndexSlots = 16;
constexpr int kMemoBlock = 512;
constexpr int kMemoWidth = 80;

// Today's date as (year, month, day); tests may replace it.
struct DbDate {
  int year, month, day;
};
// Today's date by the state's clock (the program's, which may stand still).
DbDate db_today(const DbState& state);

// A decimal number as text, blanks at both ends allowed (empty gives 0).
bool parse_decimal(std::string_view text, double& out);

class DbfTable {
 public:
  explicit DbfTable(DbState& state);
  // A table still open is closed (header brought up to date).
  ~DbfTable();
  DbfTable(const DbfTable&) = delete;
  DbfTable& operator=(const DbfTable&) = delete;

  // Names: every file is given by its host path; the `shown` names are the
  // program's names of the same files, which error texts quote (the host
  // path when empty).

  // --- Creating -----------------------------------------------------------
  // From a definition file, one "name;type;length;decimals" line per field.
  static bool create_from_file(DbState& state, const std::string& definition_file,
                               const std::string& table_name, const std::string& shown_definition = {},
                               const std::string& shown_table = {});
  // From field definitions (names and types as given, see parse rules). The
  // files are built under temporary names beside the table and renamed only
  // when complete; a read-only table or memo file is not replaced (error 5).
  static bool create(DbState& state, const std::string& table_name, std::vector<FieldDef> fields,
                     const std::string& shown_table = {});
  // Parses one definition line into def; records 802/803 on failure.
  static bool parse_definition(DbState& state, std::string_view line, FieldDef& def);

  // --- Opening and closing ------------------------------------------------
  // Reads the header of NAME (".DBF" added when the name has no extension).
  bool open(const std::string& name, const std::string& shown = {});
  // Opens the table and memo files for work (state 1).
  void prepare();
  // Brings the header up to date when the table changed, closes everything.
  void close();

  // --- Records ------------------------------------------------------------
  // A record number 1..record_count, or kNext, kPrevious, kFirst, kLast.
  void go(int32_t target);
  // Writes the record buffer as record `number`; outside 1..count appends.
  // An append locks the header, takes the record count from the file (other
  // programs may have appended), writes the record, the end mark and the new
  // count and date, and unlocks; a record write locks the record.
  void write_record(int32_t number);
  void append_record() { write_record(0); }
  void blank_record();
  void delete_record();
  void recall_record();
  // Drops the deleted records and the memo blocks no record uses any more.
  void pack();

  // --- Fields -------------------------------------------------------------
  // 1-based number of the field, 0 when none has that name.
  int find_field(std::string_view name);
  std::string field_get(int number);
  std::string field_get(std::string_view name);
  void field_put(int number, std::string_view text);
  void field_put(std::string_view name, std::string_view text);
  double number_get(int number);
  void number_put(int number, double value);

  // --- Memos --------------------------------------------------------------
  // The lines of the memo whose first block the field text names (wrapped at
  // 80 characters; at most max_lines lines, the rest dropped).
  std::vector<std::string> memo_read(std::string_view field_text, size_t max_lines = 10000);
  // Stores lines as the memo of the field whose text was last read with
  // memo_read (or as a new memo) and returns the new field text.
  std::string memo_write(std::string_view field_text, const std::vector<std::string>& lines);
  // Creates BASE.DBT holding no memo.
  static bool dbt_create(DbState& state, const std::string& base);
  // Writes a memo file holding no memo into the open file f.
  static bool dbt_write_empty(BlockFile& f);

  // --- Indexes ------------------------------------------------------------
  std::string build_key(std::string_view expression, const uint8_t* record = nullptr);
  // Type letter and key length of an expression of field names (length 0
  // when a part is not a field name).
  std::pair<char, int> key_shape(std::string_view expression);
  // Creates NAME.NDX (errors name it SHOWN.NDX, as the program named it).
  void create_index(std::string_view expression, const std::string& name, const std::string& shown = {});
  // Opens the names of a list separated by "," or blanks into slots 1, 2, ...
  void set_indexes(std::string_view list);
  // The same with the files already named one by one (paths may hold
  // blanks), each with the program's name for it (without ".NDX").
  struct IndexFile {
    std::string path, shown;
  };
  void set_index_files(const std::vector<IndexFile>& files);
  void close_indexes();
  bool seek(std::string_view key_text);
  NdxIndex* index(int slot) { return slot >= 1 && slot <= kIndexSlots ? indexes_[slot - 1].get() : nullptr; }

  // --- State ----------------------------------------------------------------
  // The table file's name as the program gave it, with its extension.
  const std::string& file_name() const { return file_name_; }
  const std::string& path() const { return path_; }
  const std::string& memo_file_name() const { return memo_name_; }
  int state() const { return state_; }
  bool has_memo() const { return has_memo_; }
  const std::string& update_date() const { return update_date_; }
  int32_t record_count() const { return record_count_; }
  int header_length() const { return header_length_; }
  int record_length() const { return record_length_; }
  int field_count() const { return int(fields_.size()); }
  const std::vector<FieldDef>& fields() const { return fields_; }
  int32_t current_record() const { return current_record_; }
  bool deleted() const { return deleted_; }
  bool at_end() const { return at_end_; }
  bool found() const { return found_; }
  bool index_active() const { return index_active_; }
  const FieldInfo& field_info() const { return field_; }
  std::vector<uint8_t>& record_buffer() { return record_; }
  uint32_t memo_block() const { return memo_block_; }
  uint32_t memo_blocks() const { return memo_blocks_; }
  int32_t memo_result() const { return memo_result_; }

 private:
  void set_field_info(int number);
  void reset_field_info();
  bool read_record(int32_t number, uint8_t* dest);
  void update_indexes(int32_t number, const std::vector<uint8_t>& old);
  // False when a block did not reach the target.
  bool memo_copy(BlockFile& target);
  // The header's record count as far as the file holds the records (-1
  // when the header cannot be read).
  int32_t records_in_file();
  // Brings the header's record count and date up to date under the header
  // lock, with the end mark behind the last record.
  bool write_header();
  bool indexed() const;

  DbState* db_;
  std::string path_, file_name_, memo_name_, memo_shown_;
  BlockFile dbf_, dbt_;
  int state_ = 0;
  bool has_memo_ = false;
  uint8_t header_[32] = {};
  std::string update_date_;
  int32_t record_count_ = 0;
  int header_length_ = 0, record_length_ = 0;
  std::vector<FieldDef> fields_;
  std::vector<int> offsets_;
  int32_t current_record_ = 0;
  std::vector<uint8_t> record_;
  bool deleted_ = false, at_end_ = false, found_ = false;
  std::array<std::unique_ptr<NdxIndex>, kIndexSlots> indexes_;
  bool index_active_ = false;
  bool building_index_ = false;
  FieldInfo field_;
  uint32_t memo_block_ = 0, memo_blocks_ = 0;
  uint32_t memo_read_block_ = 0;  // first block of the memo read last
  int32_t memo_result_ = 0;
};

}  // namespace vk::db
