// NDX index files: a B+-tree of 512-byte pages ordering a table's records by a
// key built from fields (character keys as bytes, numeric and date keys as
// IEEE doubles), with a page cache, a cursor, search, stepping, insert, delete.
#pragma once
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "db/block_file.h"
#include "db/db_error.h"

namespace vk::db {

constexpr int kNdxPageSize = 512;
constexpr int kNdxMaxKeyLength = 100;
constexpr int kNdxMaxDepth = 26;

// Navigation codes shared by tables and indexes.
enum : int32_t { kNext = -1, kPrevious = -2, kFirst = -3, kLast = -4 };

// The decimal text of a numeric key as a double. Leading blanks are skipped;
// digits, signs, "." and "E" make up the number; any other character makes the
// text invalid (ok = false) and the value is what was read before it.
double parse_key_number(std::string_view text, bool& ok);

class NdxIndex {
 public:
  explicit NdxIndex(DbState& state);
  ~NdxIndex();
  NdxIndex(const NdxIndex&) = delete;
  NdxIndex& operator=(const NdxIndex&) = delete;

  // Opens NAME.NDX (".NDX" is always appended). Records 607 for a missing
  // file and 605 for a header that does not describe an index. Errors name
  // the file as SHOWN.NDX (the program's name for it; NAME when empty).
  bool open(const std::string& name, const std::string& shown = {});
  // Creates NAME.NDX; type letter "N" or "D" makes a numeric key of length 8.
  bool create(const std::string& name, std::string_view expression, int key_length, char type,
              const std::string& shown = {});
  // Writes back every changed page and closes the file.
  void close();
  bool usable() const { return usable_; }

  // Key text to stored key form (numeric keys: 8 bytes of a double). With
  // full_length a character key is padded with blanks or cut to the key length.
  std::string make_key(std::string_view text, bool full_length);
  // Searches the first entry whose key is not smaller than the text (matching
  // by prefix unless the state's full_length_keys is set); returns its record
  // number when the key matches, else 0. The cursor stays on the entry found.
  uint32_t find(std::string_view text);
  // Steps the cursor (kNext, kPrevious, kFirst, kLast); returns the record
  // number of the new current entry, 0 when the index is empty.
  uint32_t skip(int32_t code);
  // Puts the cursor on the entry of `record` with the given key text; when the
  // key does not lead to it, scans the whole index.
  bool go_record(uint32_t record, std::string_view key_text);
  // Adds an entry behind all entries with an equal key.
  void insert(std::string_view key_text, uint32_t record);
  // Removes the entry of `record` with that key; false when there is none.
  bool remove(std::string_view key_text, uint32_t record);

  const std::string& file_name() const { return file_name_; }
  const std::string& expression() const { return expression_; }
  bool numeric() const { return key_type_ == 1; }
  int key_length() const { return key_length_; }
  int max_keys() const { return max_keys_; }
  uint32_t root_page() const { return root_; }
  uint32_t next_free_page() const { return next_free_; }
  bool at_start() const { return at_start_; }
  bool at_end() const { return at_end_; }
  uint32_t key_record() const { return key_record_; }
  const std::string& current_key() const { return current_key_; }
  // Number of pages read from the file since open (cache misses).
  uint64_t page_reads() const { return page_reads_; }

 private:
  struct Entry {
    uint32_t child = 0;
    uint32_t record = 0;
    std::string key;
  };
  struct Node {
    bool leaf = true;
    // Leaves: n entries. Interior pages: n keyed entries and a last entry
    // whose key is ignored.
    std::vector<Entry> entries;
    bool dirty = false;
    std::list<uint32_t>::iterator lru;
    size_t keys() const { return leaf ? entries.size() : entries.size() - 1; }
  };
  struct Level {
    uint32_t page;
    uint32_t pos;
  };

  void bad_file();
  Node* get(uint32_t page);
  Node* add_page(uint32_t page, Node&& node);
  void write_page(uint32_t page, const Node& node);
  void write_header();
  void trim_cache();
  void flush();
  int compare(const std::string& stored, const std::string& key, bool prefix) const;
  bool descend(const std::string& key, bool prefix, bool upper);
  bool descend_edge(uint32_t page, bool last);
  bool settle_forward();
  bool step(bool forward);
  void load_current();
  void split(size_t level);

  DbState* state_;
  BlockFile file_;
  std::string file_name_;
  std::string expression_;
  bool usable_ = false;
  uint32_t root_ = 0, next_free_ = 0;
  int key_length_ = 0, max_keys_ = 0, key_type_ = 0, entry_size_ = 0;
  bool header_dirty_ = false;
  std::vector<Level> path_;
  bool at_start_ = false, at_end_ = false;
  uint32_t key_record_ = 0;
  std::string current_key_;
  std::unordered_map<uint32_t, Node> cache_;
  std::list<uint32_t> lru_;  // most recent first
  uint64_t page_reads_ = 0;
};

}  // namespace vk::db
