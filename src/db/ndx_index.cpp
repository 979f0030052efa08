// NDX index files: page cache, cursor, search, stepping, insert with page
// splits, delete; and the table-level index operations (key expressions,
// building an index, opening an index list, seeking).
#include "db/ndx_index.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "db/dbf_table.h"

namespace vk::db {

namespace {

// trim_cache evicts pages above this count, least recently used first. It runs only at the start
// of find, skip, insert and remove, so the cache may grow past this during one operation, and page
// pointers fetched in that operation stay valid.
constexpr size_t kCachePages = 256;

// Every number in the header and the pages is stored least significant byte first. For example,
// the bytes 01 02 00 00 read as 0x0201 = 513.
uint32_t get32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t get16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
void put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}
void put16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}

// A numeric key is the 8 bytes of a double, copied as make_key stores them. A string shorter than
// 8 bytes compares as 0.
double key_double(const std::string& k) {
  double d = 0;
  if (k.size() >= 8) std::memcpy(&d, k.data(), 8);
  return d;
}

// Only spaces are removed; tabs and other characters stay.
std::string trim(std::string_view s) {
  size_t a = 0, b = s.size();
  while (a < b && s[a] == ' ') ++a;
  while (b > a && s[b - 1] == ' ') --b;
  return std::string(s.substr(a, b - a));
}

}  // namespace

// Collects the digits of the mantissa, the fraction and the exponent separately, then rebuilds a
// plain string for from_chars. For "  -12.5E2" that gives mant "12", frac "5", exp "2" and neg, so
// "-12.5e2" is parsed as -1250. Any other character, including a blank after the number, clears ok
// and ends the scan, but the digits before it still count.
double parse_key_number(std::string_view text, bool& ok) {
  ok = true;
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  std::string mant, frac, exp;
  bool neg = false, exp_neg = false, in_frac = false, in_exp = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      (in_exp ? exp : in_frac ? frac : mant) += c;
    } else if (c == '+' || c == '-') {
      (in_exp ? exp_neg : neg) = (c == '-');
    } else if (c == '.' && !in_exp) {
      in_frac = true;
    } else if ((c == 'E' || c == 'e') && !in_exp) {
      in_exp = true;
    } else {
      ok = false;
      break;
    }
  }
  // Text without any digit, such as "" or "-", gives 0 and leaves ok as it was.
  if (mant.empty() && frac.empty()) return 0.0;
  // Leading zeros of the exponent are dropped so the length test counts real digits: "0005"
  // becomes "5", and "000" becomes empty, so no exponent is appended.
  exp.erase(0, std::min(exp.find_first_not_of('0'), exp.size()));
  // Seven or more exponent digits are cut down to 999999. from_chars then reports out of range,
  // and the branch below turns that into 0 or the largest double.
  if (exp.size() > 6) exp = "999999";  // far beyond any double either way
  std::string s = (neg ? "-" : "") + (mant.empty() ? std::string("0") : mant);
  if (!frac.empty()) s += "." + frac;
  if (!exp.empty()) s += std::string("e") + (exp_neg ? "-" : "") + exp;
  double v = 0;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  // from_chars leaves v untouched when the result is out of range, so the value is set here. A
  // negative exponent means the number was too small, anything else means it was too large.
  if (r.ec == std::errc::result_out_of_range) {
    // Underflow gives 0, overflow the largest finite value of the sign.
    v = (!exp.empty() && exp_neg) ? 0.0 : (neg ? -1.7976931348623157e308 : 1.7976931348623157e308);
  }
  return v;
}

NdxIndex::NdxIndex(DbState& state) : state_(&state), file_(state) {}
NdxIndex::~NdxIndex() { close(); }

// Records the error under the shown file name and marks the index unusable, so every later
// operation returns at once. It also drops the cursor path.
void NdxIndex::bad_file() {
  state_->record(kBadIndexFile, file_name_);
  usable_ = false;
  path_.clear();
}

// NAME gets ".NDX" appended for the host file. Error texts quote SHOWN (or NAME) with ".NDX". A
// file whose header page cannot be read in full, or whose header values fail the checks below, is
// closed and reported as a bad index.
bool NdxIndex::open(const std::string& name, const std::string& shown) {
  close();
  file_name_ = (shown.empty() ? name : shown) + ".NDX";
  file_.assign(name + ".NDX", 16384, file_name_);
  if (!file_.reset(1)) return false;
  uint8_t h[kNdxPageSize] = {};
  if (file_.read(0, h, kNdxPageSize) != kNdxPageSize) {
    bad_file();
    file_.close();
    return false;
  }
  root_ = get32(h);
  next_free_ = get32(h + 4);
  key_length_ = get16(h + 12);
  max_keys_ = get16(h + 14);
  key_type_ = get16(h + 16);
  entry_size_ = get16(h + 18);
  // The file's size counted in pages, with a partial last page counting as one.
  const uint64_t pages = (file_.size_records() + kNdxPageSize - 1) / kNdxPageSize;
  // The smallest entry that can hold a key plus the 4-byte child and record numbers, rounded up to
  // a multiple of 4. For example, a 10-byte key gives (10 + 8 + 3) / 4 * 4 = 20.
  const int es = (key_length_ + 8 + 3) / 4 * 4;
  // A numeric key must be 8 bytes. The entries must fit the 504 bytes of a page. The root must be
  // an existing page, and the next free page must lie behind the root.
  if (key_length_ < 1 || key_length_ > 488 || key_type_ > 1 || (key_type_ == 1 && key_length_ != 8) ||
      entry_size_ < es || entry_size_ > 504 || max_keys_ < 1 || max_keys_ > 504 / entry_size_ ||
      root_ < 1 || root_ >= pages || next_free_ <= root_) {
    bad_file();
    file_.close();
    return false;
  }
  // Pages that the header claims but the file lacks would be read as short.
  if (next_free_ > pages) next_free_ = static_cast<uint32_t>(pages);
  // The key expression is up to 100 bytes from offset 24, ending at the first zero byte, with
  // blanks trimmed.
  const char* e = reinterpret_cast<const char*>(h + 24);
  expression_ = trim(std::string_view(e, strnlen(e, 100)));
  usable_ = true;
  path_.clear();
  at_start_ = at_end_ = false;
  key_record_ = 0;
  current_key_.clear();
  // Opening an index puts the shared state back to full-length keys, which decides whether find
  // pads keys with blanks or matches a prefix.
  state_->full_length_keys = true;
  return true;
}

// Types N and D give 8-byte double keys; any other type gets a character key clamped to
// 1..kNdxMaxKeyLength. max_keys is 504 / entry size: a 10-byte key gives 20-byte entries and 25
// keys per page. Page 1 starts as an empty root leaf. The header is written at once, but the root
// page only when it is flushed or evicted.
bool NdxIndex::create(const std::string& name, std::string_view expression, int key_length, char type,
                      const std::string& shown) {
  close();
  file_name_ = (shown.empty() ? name : shown) + ".NDX";
  file_.assign(name + ".NDX", 16384, file_name_);
  if (!file_.rewrite(1)) return false;
  const bool num = type == 'N' || type == 'D';
  key_type_ = num ? 1 : 0;
  key_length_ = num ? 8 : std::clamp(key_length, 1, kNdxMaxKeyLength);
  entry_size_ = (key_length_ + 8 + 3) / 4 * 4;
  max_keys_ = 504 / entry_size_;
  root_ = 1;
  next_free_ = 2;
  expression_ = trim(expression.substr(0, 100));
  usable_ = true;
  write_header();
  add_page(1, Node{})->dirty = true;
  path_.clear();
  at_start_ = at_end_ = false;
  key_record_ = 0;
  current_key_.clear();
  return true;
}

// Header layout: root page at 0, next free page at 4, key length at 12, keys per page at 14, key
// type at 16, entry size at 18, expression at 24.
void NdxIndex::write_header() {
  uint8_t h[kNdxPageSize] = {};
  put32(h, root_);
  put32(h + 4, next_free_);
  put16(h + 12, uint16_t(key_length_));
  put16(h + 14, uint16_t(max_keys_));
  put16(h + 16, uint16_t(key_type_));
  put16(h + 18, uint16_t(entry_size_));
  std::memcpy(h + 24, expression_.data(), std::min<size_t>(expression_.size(), 100));
  if (file_.write(0, h, kNdxPageSize) != kNdxPageSize) state_->record(kIoReadError, "Ndx_Put");
  header_dirty_ = false;
}

// A page starts with its key count, then holds entries of entry_size_ bytes each: child page,
// record number, key. Leaf entries carry child 0, which is how get later tells a leaf apart.
void NdxIndex::write_page(uint32_t page, const Node& node) {
  uint8_t b[kNdxPageSize] = {};
  put32(b, static_cast<uint32_t>(node.keys()));
  size_t off = 4;
  for (const Entry& e : node.entries) {
    if (off + 4 > kNdxPageSize) break;
    put32(b + off, e.child);
    if (off + 8 + key_length_ <= kNdxPageSize) {
      put32(b + off + 4, e.record);
      std::memcpy(b + off + 8, e.key.data(), std::min<size_t>(e.key.size(), key_length_));
    }
    off += entry_size_;
  }
  if (file_.write(int64_t(page) * kNdxPageSize, b, kNdxPageSize) != kNdxPageSize)
    state_->record(kIoReadError, "Ndx_Get/Put");
}

// Writes every dirty cached page and, when it changed, the header. The pages stay cached.
void NdxIndex::flush() {
  if (!file_.is_open()) return;
  for (auto& [page, node] : cache_) {
    if (node.dirty) write_page(page, node);
    node.dirty = false;
  }
  if (header_dirty_) write_header();
}

// An index marked unusable is not flushed, so pages of a file found bad are never written back.
void NdxIndex::close() {
  if (usable_) flush();
  file_.close();
  cache_.clear();
  lru_.clear();
  path_.clear();
  usable_ = false;
}

// The back of lru_ is the page used least recently. A dirty page is written before it leaves the
// cache.
void NdxIndex::trim_cache() {
  while (cache_.size() > kCachePages) {
    const uint32_t page = lru_.back();
    auto it = cache_.find(page);
    if (it->second.dirty) write_page(page, it->second);
    lru_.pop_back();
    cache_.erase(it);
  }
}

// The node keeps its own position in lru_, so get can move it to the front in constant time with
// splice.
NdxIndex::Node* NdxIndex::add_page(uint32_t page, Node&& node) {
  lru_.push_front(page);
  node.lru = lru_.begin();
  auto [it, _] = cache_.insert_or_assign(page, std::move(node));
  return &it->second;
}

// A cached page only moves to the front of the LRU list. A page read from the file must lie in
// 1..next_free_-1, because page 0 is the header.
NdxIndex::Node* NdxIndex::get(uint32_t page) {
  if (!usable_) return nullptr;
  if (auto it = cache_.find(page); it != cache_.end()) {
    lru_.splice(lru_.begin(), lru_, it->second.lru);
    return &it->second;
  }
  if (page < 1 || page >= next_free_) {
    bad_file();
    return nullptr;
  }
  uint8_t b[kNdxPageSize];
  ++page_reads_;
  if (file_.read(int64_t(page) * kNdxPageSize, b, kNdxPageSize) != kNdxPageSize) {
    state_->record(kIoReadError, "Ndx_Get");
    usable_ = false;
    path_.clear();
    return nullptr;
  }
  const uint32_t n = get32(b);
  Node node;
  // A page is a leaf exactly when its first entry's child pointer is 0.
  node.leaf = get32(b + 4) == 0;
  // A page must hold its entries (and an interior page its last pointer).
  if (n > uint32_t(max_keys_) ||
      4 + uint64_t(n) * entry_size_ + (node.leaf ? 0 : 4) > kNdxPageSize) {
    bad_file();
    return nullptr;
  }
  // An interior page holds n keyed entries plus one trailing entry with only a child pointer, for
  // keys above all of the page's keys. That entry's key is filled with zeros.
  const uint32_t count = node.leaf ? n : n + 1;
  node.entries.resize(count);
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* e = b + 4 + size_t(i) * entry_size_;
    Entry& en = node.entries[i];
    en.child = get32(e);
    // A child of zero, of the page itself, or beyond the last page would make descend loop or read
    // outside the file.
    if (!node.leaf && (en.child == 0 || en.child == page || en.child >= next_free_)) {
      bad_file();
      return nullptr;
    }
    if (i < n) {
      en.record = get32(e + 4);
      en.key.assign(reinterpret_cast<const char*>(e + 8), key_length_);
    } else {
      en.key.assign(key_length_, '\0');
    }
  }
  return add_page(page, std::move(node));
}

// A text that does not parse as a number is reported, but its parsed value is still used. For
// character keys with key length 10, "AB" becomes "AB" plus 8 blanks when full_length is set;
// otherwise it stays "AB" and later matches as a prefix. Longer text is cut either way.
std::string NdxIndex::make_key(std::string_view text, bool full_length) {
  if (key_type_ == 1) {
    bool ok = true;
    const double v = parse_key_number(text, ok);
    if (!ok) state_->record(kBadNumericKey, text);
    std::string k(8, '\0');
    std::memcpy(k.data(), &v, 8);
    return k;
  }
  std::string k(text);
  if (full_length) k.resize(key_length_, ' ');
  else if (k.size() > size_t(key_length_)) k.resize(key_length_);
  return k;
}

// Numeric keys compare by value. Character keys compare bytes over the shorter length. With prefix
// set, "SMITH" plus blanks against "SMI" gives 0; without it, the longer stored key is greater and
// gives 1.
int NdxIndex::compare(const std::string& stored, const std::string& key, bool prefix) const {
  if (key_type_ == 1) {
    const double a = key_double(stored), b = key_double(key);
    return a < b ? -1 : (a > b ? 1 : 0);
  }
  const size_t n = prefix ? std::min(stored.size(), key.size()) : std::max(stored.size(), key.size());
  const int c = std::memcmp(stored.data(), key.data(), std::min({n, stored.size(), key.size()}));
  if (c != 0) return c < 0 ? -1 : 1;
  if (prefix) return 0;
  return stored.size() < key.size() ? -1 : (stored.size() > key.size() ? 1 : 0);
}

// From the root down to a leaf: at each page the first entry whose key is not
// smaller (upper: greater) than the key.
bool NdxIndex::descend(const std::string& key, bool prefix, bool upper) {
  // path_ gets one (page, position) level per page, from the root to the leaf.
  path_.clear();
  uint32_t page = root_;
  for (int depth = 0; depth < kNdxMaxDepth; ++depth) {
    Node* node = get(page);
    if (!node) return false;
    const size_t n = node->keys();
    size_t i = 0;
    // Binary search over the keyed entries.
    size_t lo = 0, hi = n;
    while (lo < hi) {
      const size_t mid = (lo + hi) / 2;
      const int c = compare(node->entries[mid].key, key, prefix);
      // With upper, equal keys are passed over. In the keys B, D, D, F, a search for D stops at
      // position 1, an upper search at 3. That is why insert puts a new key behind its duplicates.
      if (upper ? c <= 0 : c < 0) lo = mid + 1;
      else hi = mid;
    }
    // i may equal n. On an interior page that selects the trailing pointer entry; on a leaf it
    // means behind the last key, which settle_forward resolves.
    i = lo;
    path_.push_back({page, uint32_t(i)});
    if (node->leaf) return true;
    page = node->entries[i].child;
  }
  // More levels than kNdxMaxDepth means the pages form a cycle, so the file is reported as bad.
  bad_file();
  return false;
}

// From `page` down along the first (or last) entries to a leaf.
bool NdxIndex::descend_edge(uint32_t page, bool last) {
  // Levels are appended to the existing path_, so the whole path, not just this walk, is held
  // under kNdxMaxDepth.
  while (path_.size() < kNdxMaxDepth) {
    Node* node = get(page);
    if (!node) return false;
    // For the last edge on an interior page this picks the trailing pointer entry; on a leaf, the
    // last key. An empty page gives position 0.
    const uint32_t pos = last ? uint32_t(node->entries.size() == 0 ? 0 : node->entries.size() - 1) : 0;
    path_.push_back({page, pos});
    if (node->leaf) return true;
    page = node->entries[pos].child;
  }
  bad_file();
  return false;
}

// One entry forward or back across page borders; false at either end (the
// cursor then stays where it was).
bool NdxIndex::step(bool forward) {
  if (path_.empty()) return false;
  // Kept so that a step past either end leaves the cursor where it was.
  const std::vector<Level> saved = path_;
  // Leave the leaf and climb until a level has a further entry. Pages shared
  // by several parents in a damaged file could make this walk endless: it may
  // visit each page slot of the file once.
  uint64_t budget = uint64_t(next_free_) * (max_keys_ + 2) + 64;
  while (!path_.empty()) {
    if (budget-- == 0) {
      bad_file();
      return false;
    }
    Level& lv = path_.back();
    Node* node = get(lv.page);
    if (!node) return false;
    const size_t count = node->entries.size();
    // Going back needs a position above 0 whose predecessor still exists on the page.
    if (forward ? lv.pos + 1 < count : (lv.pos > 0 && lv.pos - 1 < count)) {
      lv.pos = forward ? lv.pos + 1 : lv.pos - 1;
      // On an interior page the new child is entered at its near edge: its first entry going
      // forward, its last going back.
      if (node->leaf) return true;
      const uint32_t child = node->entries[lv.pos].child;
      if (!descend_edge(child, !forward)) return false;
      // An empty page on the way (written by other software) is skipped.
      Node* leaf = get(path_.back().page);
      if (!leaf) return false;
      if (!leaf->entries.empty()) return true;
      continue;
    }
    // This level has no further entry, so the parent is tried next.
    path_.pop_back();
  }
  path_ = saved;
  return false;
}

// After a search: when the cursor is behind the last entry of its leaf, move
// it to the next entry; false when there is none.
bool NdxIndex::settle_forward() {
  // Needs a non-empty path, as left by a successful descend. A key larger than all keys of its
  // leaf leaves the cursor behind the end; moving to the last entry and stepping gives the first
  // key of the next leaf.
  Node* leaf = get(path_.back().page);
  if (!leaf) return false;
  if (path_.back().pos < leaf->entries.size()) return true;
  path_.back().pos = leaf->entries.empty() ? 0 : uint32_t(leaf->entries.size() - 1);
  return step(true);
}

// With no entry under the cursor, both the record and the key are left empty.
void NdxIndex::load_current() {
  key_record_ = 0;
  current_key_.clear();
  if (path_.empty()) return;
  Node* leaf = get(path_.back().page);
  if (!leaf || path_.back().pos >= leaf->entries.size()) return;
  const Entry& e = leaf->entries[path_.back().pos];
  key_record_ = e.record;
  current_key_ = e.key;
}

// Returns the record of the first key equal to TEXT, or 0. With full-length keys, a search for
// "SMI" lands on "SMITH" plus blanks but returns 0, and the cursor stays there. Without
// full-length keys, a character key matches as a prefix and returns SMITH's record. at_end_ is set
// only when no key is at least as large.
uint32_t NdxIndex::find(std::string_view text) {
  at_end_ = at_start_ = false;
  key_record_ = 0;
  current_key_.clear();
  if (!usable_) return 0;
  trim_cache();
  const bool full = state_->full_length_keys;
  const std::string key = make_key(text, full);
  const bool prefix = !full && key_type_ == 0;
  if (!descend(key, prefix, false)) return 0;
  if (!settle_forward()) {
    at_end_ = true;
    return 0;
  }
  load_current();
  // The cursor stays on the next larger entry even when 0 is returned, so skip can go on from
  // there.
  if (key_record_ != 0 && compare(current_key_, key, prefix) != 0) key_record_ = 0;
  return key_record_;
}

// Without a cursor, kNext and kPrevious start at the first entry. At either end the cursor stays
// put and load_current loads the same entry again, so callers must test at_end_ rather than the
// returned record.
uint32_t NdxIndex::skip(int32_t code) {
  at_start_ = at_end_ = false;
  if (!usable_) {
    at_end_ = true;
    return 0;
  }
  trim_cache();
  if (path_.empty() && (code == kNext || code == kPrevious)) code = kFirst;
  if (code == kFirst || code == kLast) {
    path_.clear();
    if (!descend_edge(root_, code == kLast)) {
      at_end_ = true;
      return 0;
    }
    Node* leaf = get(path_.back().page);
    if (!leaf) {
      at_end_ = true;
      return 0;
    }
    // An empty edge leaf, which other software may write, is stepped over to reach the first real
    // entry.
    if (leaf->entries.empty() && !step(code == kFirst)) {
      path_.clear();
      at_end_ = true;
      key_record_ = 0;
      current_key_.clear();
      return 0;
    }
  } else if (!step(code == kNext)) {
    (code == kNext ? at_end_ : at_start_) = true;
  }
  load_current();
  return key_record_;
}

// Puts the cursor on the entry of RECORD. It first searches with full-length keys, restoring the
// caller's mode afterwards, and walks forward over entries with the same key. When the key does
// not lead to the record, it scans the whole index. Both walks are bounded by the most entries the
// pages could hold.
bool NdxIndex::go_record(uint32_t record, std::string_view key_text) {
  if (!usable_) return false;
  if (key_record_ == record && record != 0 && !path_.empty()) return true;
  const bool saved_full = state_->full_length_keys;
  state_->full_length_keys = true;
  uint32_t r = find(key_text);
  state_->full_length_keys = saved_full;
  // No genuine index holds more entries than its pages have room for.
  const uint64_t most = uint64_t(next_free_) * max_keys_ + 1;
  uint64_t budget = most;
  if (r != 0) {
    const std::string key = current_key_;
    // Duplicates of a key are told apart only by record number, so equal keys are walked until the
    // record appears or the key changes.
    while (!at_end_ && key_record_ != record && compare(current_key_, key, false) == 0 && budget-- > 0)
      skip(kNext);
    if (!at_end_ && key_record_ == record) return true;
  }
  // The key did not lead to the record: scan the whole index.
  budget = most;
  for (r = skip(kFirst); !at_end_ && r != 0 && budget-- > 0; r = skip(kNext))
    if (r == record) return true;
  return false;
}

// The key is padded to full length, and the upper search places it behind equal keys. The cursor
// is dropped afterwards, because a split may have moved the entries it pointed to.
void NdxIndex::insert(std::string_view key_text, uint32_t record) {
  if (!usable_) return;
  trim_cache();
  const std::string key = make_key(key_text, true);
  if (!descend(key, false, true)) return;
  Node* leaf = get(path_.back().page);
  if (!leaf) return;
  const uint32_t pos = path_.back().pos;
  leaf->entries.insert(leaf->entries.begin() + pos, Entry{0, record, key});
  leaf->dirty = true;
  if (leaf->keys() > size_t(max_keys_)) split(path_.size() - 1);
  path_.clear();
  key_record_ = 0;
}

// Splits the overfull page at path level `level`: its first half moves to a
// new page, which the parent (or a new root) gets an entry for.
void NdxIndex::split(size_t level) {
  // The first half moves to the new page, and the old page keeps the upper half, so the parent's
  // pointer to the old page stays correct. For example, 26 entries give 13 on the new page and 13
  // left behind. The largest key of the moved half goes up as the separator.
  while (true) {
    const uint32_t old_page = path_[level].page;
    Node* node = get(old_page);
    if (!node) return;
    const size_t c = node->entries.size();
    const size_t h = c / 2;
    Node left;
    left.leaf = node->leaf;
    left.entries.assign(std::make_move_iterator(node->entries.begin()),
                        std::make_move_iterator(node->entries.begin() + h));
    node->entries.erase(node->entries.begin(), node->entries.begin() + h);
    node->dirty = true;
    const std::string separator = left.entries.back().key;
    // New pages are always taken at the end of the file, which moves next_free_ and so changes the
    // header.
    const uint32_t new_page = next_free_++;
    left.dirty = true;
    add_page(new_page, std::move(left));
    header_dirty_ = true;
    // Splitting the root makes a new root with two entries: the new lower page under the
    // separator, and the old page as the trailing pointer.
    if (level == 0) {
      Node root;
      root.leaf = false;
      root.entries.push_back(Entry{new_page, 0, separator});
      root.entries.push_back(Entry{old_page, 0, std::string(key_length_, '\0')});
      root.dirty = true;
      root_ = next_free_++;
      add_page(root_, std::move(root));
      return;
    }
    Node* parent = get(path_[level - 1].page);
    if (!parent) return;
    // The parent's entry at this position points to the old page. The new entry goes in front of
    // it, so the lower half comes first.
    parent->entries.insert(parent->entries.begin() + path_[level - 1].pos, Entry{new_page, 0, separator});
    parent->dirty = true;
    if (parent->keys() <= size_t(max_keys_)) return;
    --level;
  }
}

// The entry is found by key and record number, so only that record's entry among equal keys is
// removed. Returns false when the index does not hold it.
bool NdxIndex::remove(std::string_view key_text, uint32_t record) {
  if (!usable_) return false;
  trim_cache();
  if (!go_record(record, key_text)) return false;
  size_t level = path_.size() - 1;
  Node* node = get(path_[level].page);
  if (!node) return false;
  const uint32_t pos = path_[level].pos;
  node->entries.erase(node->entries.begin() + pos);
  node->dirty = true;
  // Tested after the erase, so this is true when the removed entry was the leaf's last one.
  const bool was_last = pos == node->entries.size();
  // Emptied pages leave their parents (pages are not reused).
  while (node->entries.empty() && level > 0) {
    --level;
    node = get(path_[level].page);
    if (!node) return false;
    node->entries.erase(node->entries.begin() + path_[level].pos);
    node->dirty = true;
  }
  if (node->entries.empty()) {
    // The whole tree is empty, so the root becomes an empty leaf again.
    node->leaf = true;  // the root lost its last page
  } else if (!node->leaf && node->entries.size() == 1) {
    // An interior page left with its last pointer alone has no keys, and
    // readers that go by the key count would lose its subtree: the pointer
    // takes the page's place in its parent (or becomes the root).
    const uint32_t only = node->entries[0].child;
    if (level == 0) {
      root_ = only;
      header_dirty_ = true;
    } else {
      Node* parent = get(path_[level - 1].page);
      if (!parent) return false;
      parent->entries[path_[level - 1].pos].child = only;
      parent->dirty = true;
    }
  } else if (level == path_.size() - 1 && was_last) {
    // The leaf's largest key changed: correct the separator above it.
    const std::string largest = node->entries.back().key;
    for (size_t l = level; l-- > 0;) {
      Node* up = get(path_[l].page);
      if (!up) return false;
      if (path_[l].pos + 1 < up->entries.size()) {
        up->entries[path_[l].pos].key = largest;
        up->dirty = true;
        break;
      }
    }
  }
  path_.clear();
  key_record_ = 0;
  return true;
}

}  // namespace vk::db

// --- Index operations of a table -------------------------------------------

namespace vk::db {

namespace {

// Splits a key expression at "+" into its parts, blanks around each removed.
std::vector<std::string> expression_parts(std::string_view expression) {
  // "NAME + CITY" gives NAME and CITY. An empty expression gives one empty part, and "A++B" gives
  // an empty middle part.
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    const size_t plus = expression.find('+', start);
    parts.push_back(trim(expression.substr(start, plus == std::string_view::npos ? std::string_view::npos
                                                                                   : plus - start)));
    if (plus == std::string_view::npos) break;
    start = plus + 1;
  }
  return parts;
}

}  // namespace

// RECORD defaults to the table's record buffer. Field names match without regard to ASCII case,
// and the first match wins. Each field adds its raw bytes at full length, untrimmed. A quoted part
// adds its text up to the next quote, empty parts add nothing, and anything else records an error
// and gives an empty key. For example, NAME (C 10) + "-" gives 11 bytes.
std::string DbfTable::build_key(std::string_view expression, const uint8_t* record) {
  if (record == nullptr) record = record_.data();
  std::string key;
  for (const std::string& part : expression_parts(expression)) {
    std::string name = part;
    for (char& c : name)
      if (c >= 'a' && c <= 'z') c = char(c - 32);
    int field = 0;
    for (size_t i = 0; i < fields_.size() && field == 0; ++i) {
      std::string f = fields_[i].name;
      for (char& c : f)
        if (c >= 'a' && c <= 'z') c = char(c - 32);
      if (f == name) field = int(i) + 1;
    }
    if (field != 0) {
      key.append(reinterpret_cast<const char*>(record) + offsets_[size_t(field - 1)],
                 size_t(fields_[size_t(field - 1)].length));
    } else if (!part.empty() && part[0] == '"') {
      const size_t close = part.find('"', 1);
      key += part.substr(1, close == std::string::npos ? std::string::npos : close - 1);
    } else if (!part.empty()) {
      db_->record(kBadKeyExpression, std::string(expression) + " (" + part + ")");
      return {};
    }
  }
  return key;
}

// Only field names count; a quoted constant or an unknown name gives length 0. Several parts make
// a character key of the summed length: NAME (C 20) + CITY (C 15) gives ('C', 35). A single N or D
// field keeps its type.
std::pair<char, int> DbfTable::key_shape(std::string_view expression) {
  char type = 'C';
  int length = 0, count = 0;
  for (const std::string& part : expression_parts(expression)) {
    std::string name = part;
    for (char& c : name)
      if (c >= 'a' && c <= 'z') c = char(c - 32);
    bool found_field = false;
    for (const FieldDef& f : fields_) {
      std::string fname = f.name;
      for (char& c : fname)
        if (c >= 'a' && c <= 'z') c = char(c - 32);
      if (fname == name) {
        type = f.type;
        length += f.length;
        found_field = true;
        break;
      }
    }
    if (!found_field) return {'C', 0};
    ++count;
  }
  if (count > 1) type = 'C';
  // Longer keys do not leave room for a useful number of entries per page.
  if (type != 'N' && type != 'D' && length > kNdxMaxKeyLength) length = 0;
  return {type, length};
}

// Every open index is closed first. On success the new index is the only one open, in slot 1, and
// controls the order. Records are inserted by number until the first one that cannot be read; then
// the table moves to its first record.
void DbfTable::create_index(std::string_view expression, const std::string& name, const std::string& shown) {
  close_indexes();
  if (trim(expression).empty() || fields_.empty()) return;
  const auto [type, length] = key_shape(expression);
  if (length == 0) {
    db_->record(kBadKeyExpression, expression);
    return;
  }
  db_->clear();
  auto ix = std::make_unique<NdxIndex>(*db_);
  if (!ix->create(name, expression, length, type, shown)) return;
  prepare();
  for (int32_t i = 1; i <= record_count_; ++i) {
    if (!read_record(i, record_.data())) break;
    ix->insert(build_key(ix->expression(), record_.data()), uint32_t(i));
  }
  indexes_[0] = std::move(ix);
  index_active_ = true;
  go(kFirst);
}

// For example, "A, B  C" gives A, B and C in slots 1 to 3. With no shown names, error texts quote
// the names as given.
void DbfTable::set_indexes(std::string_view list) {
  // Names separated by "," and blanks go into slots 1, 2, ... in order; a
  // run of separators counts as one, so no slot stays empty between names.
  std::vector<IndexFile> names;
  size_t i = 0;
  while (i < list.size()) {
    while (i < list.size() && (list[i] == ',' || list[i] == ' ')) ++i;
    const size_t start = i;
    while (i < list.size() && list[i] != ',' && list[i] != ' ') ++i;
    if (i == start) break;
    names.push_back({std::string(list.substr(start, i - start)), {}});
  }
  set_index_files(names);
}

// Names past kIndexSlots are ignored. An index that fails to open still takes its slot, unusable,
// so slot numbers keep following the list.
void DbfTable::set_index_files(const std::vector<IndexFile>& files) {
  close_indexes();
  int slot = 0;
  for (const IndexFile& file : files) {
    if (slot == kIndexSlots) break;
    auto ix = std::make_unique<NdxIndex>(*db_);
    ix->open(file.path, file.shown);
    indexes_[size_t(slot++)] = std::move(ix);
  }
  index_active_ = slot > 0;
}

// Slot 1 controls the order. found_ is set only when go actually lands on the record the index
// named; record numbers above the int32 range are clamped first.
bool DbfTable::seek(std::string_view key_text) {
  found_ = false;
  if (!indexed()) return false;
  const uint32_t r = indexes_[0]->find(key_text);
  if (r > 0) {
    go(int32_t(std::min<uint32_t>(r, 0x7FFFFFFF)));
    found_ = current_record_ == int32_t(r);
  }
  return found_;
}

// After record `number` was written: every open index drops the record's old
// key (`old` holds the record as it was; empty for a new record) and takes the
// new one; the controlling index's cursor goes to the record.
void DbfTable::update_indexes(int32_t number, const std::vector<uint8_t>& old) {
  if (!index_active_) return;
  for (size_t s = 0; s < indexes_.size(); ++s) {
    NdxIndex* ix = indexes_[s].get();
    if (!ix || !ix->usable()) continue;
    const std::string key = build_key(ix->expression(), record_.data());
    bool unchanged = false;
    if (!old.empty()) {
      const std::string old_key = build_key(ix->expression(), old.data());
      unchanged = ix->make_key(old_key, true) == ix->make_key(key, true);
      if (!unchanged) ix->remove(old_key, uint32_t(number));
    }
    if (!unchanged) ix->insert(key, uint32_t(number));
    // The controlling index's cursor is put on the written record, so stepping goes on from there.
    if (s == 0) ix->go_record(uint32_t(number), key);
  }
}

}  // namespace vk::db
