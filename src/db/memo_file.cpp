// Memo files (.DBT): 512-byte blocks, block 0 holding the next free block;
// a memo is CR LF separated lines ending with one 0x1A, the rest of its last
// block zeros. Reading, writing and the copy of a record's memos while its
// table is packed.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "db/dbf_table.h"

namespace vk::db {

namespace {

void put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

// A memo field's text as a block number; blanks and anything that is not a
// whole number in range give 0.
uint32_t block_number(std::string_view text) {
  double v = 0;
  if (!parse_decimal(text, v) || !(v >= 0) || v >= 4294967295.0) return 0;
  return uint32_t(v);
}

// The number of blocks a memo file holds. A single byte behind the last
// whole block is the end mark of a new file, not a block.
uint64_t used_blocks(BlockFile& f) {
  const uint32_t rs = f.record_size();
  const uint64_t whole = f.size_records();
  // size_records counts whole records; look at the tail separately.
  uint8_t probe[2];
  const size_t tail = f.read_bytes(whole * rs, probe, 2);
  return whole + (tail > 1 ? 1 : 0);
}

}  // namespace

bool DbfTable::dbt_write_empty(BlockFile& f) {
  uint8_t b[kMemoBlock + 1] = {};
  b[0] = 1;
  b[kMemoBlock] = 0x1A;
  return f.write(0, b, sizeof b / f.record_size()) == sizeof b / f.record_size();
}

bool DbfTable::dbt_create(DbState& state, const std::string& base) {
  BlockFile f(state);
  f.assign(base + ".DBT", 2048);
  if (!f.rewrite(1)) return false;
  const bool ok = dbt_write_empty(f);
  f.close();
  return ok;
}

std::vector<std::string> DbfTable::memo_read(std::string_view field_text, size_t max_lines) {
  std::vector<std::string> lines;
  memo_block_ = block_number(field_text);
  memo_blocks_ = 0;
  if (memo_block_ == 0 || !has_memo_) return lines;
  auto add = [&](std::string s) {
    if (lines.size() < max_lines) lines.push_back(std::move(s));
  };
  std::string line;
  int end_at = 0;
  uint8_t block[kMemoBlock];
  const uint64_t file_blocks = dbt_.is_open() ? used_blocks(dbt_) : 0;
  while (end_at == 0) {
    const uint64_t at = uint64_t(memo_block_) + memo_blocks_;
    const size_t got = at < file_blocks ? dbt_.read_bytes(at * kMemoBlock, block, kMemoBlock) : 0;
    if (got == 0) {
      // The chain ran off the file without an end mark.
      db_->record(kIoReadError, memo_shown_);
      if (!line.empty()) add(std::move(line));
      break;
    }
    ++memo_blocks_;
    for (size_t i = 0; i < got; ++i) {
      const uint8_t c = block[i];
      if (c == 0x1A) {
        add(std::move(line));
        line.clear();
        end_at = int(i) + 1;
        break;
      }
      if (c == 0x0D) {
        add(std::move(line));
        line.clear();
      } else if (c == 0x0A) {
        continue;
      } else if (c == 0x8D) {
        if (!line.empty() && line.back() != '-' && line.back() != ' ') line += ' ';
      } else {
        line += char(c);
      }
      if (line.size() > size_t(kMemoWidth)) {
        const size_t sep = line.find_last_of("- ");
        const size_t cut = sep == std::string::npos ? size_t(kMemoWidth) : sep + 1;
        add(line.substr(0, cut));
        line.erase(0, cut);
      }
    }
    if (end_at == 0 && got < kMemoBlock) {
      db_->record(kIoReadError, memo_shown_);
      if (!line.empty()) add(std::move(line));
      break;
    }
  }
  if (end_at != 0) memo_result_ = int32_t(memo_blocks_) + end_at;
  memo_read_block_ = memo_block_;
  return lines;
}

std::string DbfTable::memo_write(std::string_view field_text, const std::vector<std::string>& lines) {
  memo_block_ = block_number(field_text);
  size_t total = 0;
  for (const std::string& l : lines) total += l.size() + 2;
  // Room for the text and its end mark: a 511-byte text fills one block.
  const uint32_t needed = uint32_t(total / kMemoBlock + 1);
  if (!has_memo_ || !dbt_.is_open()) {
    if (has_memo_) db_->record(103, memo_shown_);  // the memo file is not open
    return std::string(10, ' ');
  }
  const bool in_place = memo_block_ != 0 && memo_block_ == memo_read_block_ && memo_blocks_ >= needed;
  if (dbt_.read_only()) {
    db_->record(dos::kAccessDenied, memo_shown_);
    return std::string(field_text);
  }
  // New blocks are taken under the table's header lock, so that programs
  // sharing the table never get the same blocks.
  const bool locked = !in_place && dbf_.lock(0, 32);
  if (!in_place && !locked) return std::string(field_text);
  struct Unlock {
    BlockFile& f;
    bool locked;
    ~Unlock() {
      if (locked) f.unlock(0, 32);
    }
  } unlock{dbf_, locked};
  if (!in_place) {
    // A new memo goes behind the last block of the file, as the file is now
    // (re-read under the lock: other programs may have added memos). Block 0
    // names the same block in a sound file; a smaller number would overwrite
    // memos, a larger one leave a hole of up to two terabytes.
    dbt_.drop_window();
    const uint64_t next = std::max<uint64_t>(used_blocks(dbt_), 1);
    if (next + needed > 0xFFFFFFFFu) {
      db_->record(kIoWriteError, memo_shown_);
      return std::string(field_text);
    }
    memo_block_ = uint32_t(next);
  }
  memo_blocks_ = needed;
  std::vector<uint8_t> data;
  data.reserve(size_t(needed) * kMemoBlock);
  for (const std::string& l : lines) {
    data.insert(data.end(), l.begin(), l.end());
    data.push_back(0x0D);
    data.push_back(0x0A);
  }
  data.push_back(0x1A);
  data.resize(size_t(needed) * kMemoBlock, 0);
  if (dbt_.write(int64_t(memo_block_), data.data(), needed) != needed) {
    // Not stored: the field keeps its old memo, and nothing is known of the
    // blocks any more.
    memo_read_block_ = memo_blocks_ = 0;
    return std::string(field_text);
  }
  uint8_t block0[kMemoBlock] = {};
  put32(block0, uint32_t(used_blocks(dbt_)));
  if (dbt_.write(0, block0, 1) != 1) return std::string(field_text);
  memo_read_block_ = memo_block_;
  char buf[16];
  std::snprintf(buf, sizeof buf, "%10u", memo_block_);
  return buf;
}

bool DbfTable::memo_copy(BlockFile& target) {
  const uint64_t file_blocks = used_blocks(dbt_);
  for (int n = 1; n <= field_count(); ++n) {
    if (fields_[size_t(n - 1)].type != 'M') continue;
    memo_block_ = block_number(field_get(n));
    memo_blocks_ = 0;
    if (memo_block_ == 0) continue;
    const uint64_t first = target.size_records();
    number_put(n, double(first));
    uint8_t block[kMemoBlock];
    // Copies block by block up to the end mark; what follows the mark in its
    // block becomes zeros.
    while (true) {
      const uint64_t at = uint64_t(memo_block_) + memo_blocks_;
      const size_t got = at < file_blocks ? dbt_.read_bytes(at * kMemoBlock, block, kMemoBlock) : 0;
      std::memset(block + got, 0, kMemoBlock - got);
      size_t mark = kMemoBlock;
      if (const void* p = std::memchr(block, 0x1A, got)) mark = size_t(static_cast<const uint8_t*>(p) - block);
      if (mark == kMemoBlock && got < kMemoBlock) {
        // The chain runs off the file without an end mark: the copy gets one.
        db_->record(kIoReadError, memo_shown_);
        mark = got;
        block[mark] = 0x1A;
      }
      ++memo_blocks_;
      if (mark < kMemoBlock) std::memset(block + mark + 1, 0, kMemoBlock - mark - 1);
      if (target.write(int64_t(target.size_records()), block, 1) != 1) return false;
      if (mark < kMemoBlock) break;
    }
  }
  return true;
}

}  // namespace vk::db
