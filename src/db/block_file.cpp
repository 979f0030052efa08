// Block files over the platform's host files: positioned transfers, one read
// window per file, DOS-style I/O result numbers in the error state.
#include "db/block_file.h"

#include <algorithm>
#include <cstring>

#include "platform/dos/file_locks.h"
#include "platform/dos/host_files.h"

namespace vk::db {

void BlockFile::assign(const std::string& name, size_t capacity, const std::string& shown) {
  close();
  name_ = name;
  shown_ = shown.empty() ? name : shown;
  window_.assign(capacity, 0);
  valid_ = 0;
  start_ = next_ = pos_ = 0;
}

// The error state gets the shown name, not the host name.
void BlockFile::fail(int io_result) {
  // The name as the error text: up to the first NUL, at most 64 characters.
  std::string shown = shown_.substr(0, shown_.find('\0'));
  if (shown.size() > 64) shown.resize(64);
  state_->record(io_result, shown);
}

bool BlockFile::open_with(bool create, uint32_t record_size) {
  // A record size of 0 acts as 1, so the divisions by record_size_ in read, write and size_records
  // never divide by zero.
  record_size_ = record_size == 0 ? 1 : record_size;
  valid_ = 0;
  start_ = next_ = pos_ = 0;
  read_only_ = false;
  uint16_t e = dos::open_host(name_, dos::Access::ReadWrite, create, file_);
  // The read-only retry happens only for an existing file that refused read-write access and that
  // the host marks read-only.
  if (e == dos::kAccessDenied && !create && dos::is_read_only_host(name_)) {
    // A read-only file is read; every write to it is refused.
    e = dos::open_host(name_, dos::Access::Read, false, file_);
    read_only_ = e == 0;
  }
  if (e != 0) {
    fail(e);
    return false;
  }
  return true;
}

bool BlockFile::refuse_read_only() {
  if (!read_only_) return false;
  fail(dos::kAccessDenied);
  return true;
}

bool BlockFile::reset(uint32_t record_size) { return open_with(false, record_size); }

bool BlockFile::rewrite(uint32_t record_size) { return open_with(true, record_size); }

uint32_t BlockFile::read(int64_t record, void* dest, uint32_t count) {
  const uint64_t rs = record_size_;
  // A negative record number continues at next_, which is where the last read ended.
  const uint64_t p = record < 0 ? next_ : static_cast<uint64_t>(record) * rs;
  const size_t got = read_bytes(p, dest, static_cast<size_t>(count) * rs);
  // Only whole records count. With a record size of 10, a request for 3 records that gets 25 bytes
  // answers 2.
  return static_cast<uint32_t>(got / rs);
}

size_t BlockFile::read_bytes(uint64_t p, void* dest, size_t bytes) {
  if (!file_.is_open()) {
    fail(103);
    return 0;
  }
  // Both positions move past the requested range even when fewer bytes arrive.
  next_ = pos_ = p + bytes;
  if (bytes == 0) return 0;
  auto* out = static_cast<uint8_t*>(dest);
  // The request is served from the window only when it lies wholly inside the window's valid
  // bytes.
  if (valid_ > 0 && start_ <= p && p + bytes <= start_ + valid_) {
    std::memcpy(out, window_.data() + (p - start_), bytes);
    return bytes;
  }
  size_t got = 0;
  if (bytes > window_.size()) {
    // Larger than the window: straight into the destination.
    if (const uint16_t e = file_.read_at(p, out, bytes, got)) {
      fail(e);
      return 0;
    }
    return got;
  }
  // A refill loads a full window starting at p, so that following sequential reads hit the window.
  // A failed refill empties the window.
  if (const uint16_t e = file_.read_at(p, window_.data(), window_.size(), got)) {
    valid_ = 0;
    fail(e);
    return 0;
  }
  valid_ = got;
  start_ = p;
  // At end of file the window holds fewer bytes than asked for, and the short count is returned.
  const size_t n = std::min(valid_, bytes);
  std::memcpy(out, window_.data(), n);
  return n;
}

uint32_t BlockFile::write(int64_t record, const void* src, uint32_t count) {
  if (!file_.is_open()) {
    fail(103);
    return 0;
  }
  if (refuse_read_only()) return 0;
  const uint64_t rs = record_size_;
  // A negative record number writes at pos_, which is the end of the last read or write.
  const uint64_t p = record < 0 ? pos_ : static_cast<uint64_t>(record) * rs;
  const uint64_t bytes = static_cast<uint64_t>(count) * rs;
  const auto* in = static_cast<const uint8_t*>(src);
  // Keep the window a true mirror of the file wherever the write touches it.
  if (valid_ > 0) {
    // Only the overlap is copied. With a window at 100 holding 50 valid bytes, a 100-byte write at
    // 120 copies its first 30 bytes to window offset 20.
    const uint64_t lo = std::max(p, start_), hi = std::min(p + bytes, start_ + valid_);
    if (lo < hi) std::memcpy(window_.data() + (lo - start_), in + (lo - p), hi - lo);
  }
  size_t done = 0;
  if (const uint16_t e = file_.write_at(p, in, bytes, done)) fail(e);
  // pos_ moves only by the bytes actually written.
  pos_ = p + done;
  return static_cast<uint32_t>(done / rs);
}

void BlockFile::close() {
  file_.close();
  valid_ = 0;
  read_only_ = false;
}

bool BlockFile::lock(uint64_t offset, uint64_t length) {
  if (!file_.is_open()) {
    fail(103);
    return false;
  }
  if (refuse_read_only()) return false;
  if (const uint16_t e = dos::lock_range(file_, offset, length)) {
    fail(e);
    return false;
  }
  // After a lock the window is dropped, so the next read comes from the file.
  valid_ = 0;
  return true;
}

void BlockFile::unlock(uint64_t offset, uint64_t length) {
  if (file_.is_open()) dos::unlock_range(file_, offset, length);
}

bool BlockFile::sync() {
  const uint16_t e = file_.is_open() ? file_.sync() : 103;
  if (e != 0) fail(e);
  return e == 0;
}

// A closed file answers 0 without recording an error. A trailing partial record is not counted.
uint64_t BlockFile::size_records() {
  if (!file_.is_open()) return 0;
  int64_t size = 0;
  if (const uint16_t e = file_.size(size)) {
    fail(e);
    return 0;
  }
  return static_cast<uint64_t>(size) / record_size_;
}

void BlockFile::truncate(int64_t record) {
  if (!file_.is_open()) {
    fail(103);
    return;
  }
  if (refuse_read_only()) return;
  const uint64_t p = record < 0 ? pos_ : static_cast<uint64_t>(record) * record_size_;
  if (const uint16_t e = file_.truncate(static_cast<int64_t>(p))) {
    fail(e);
    return;
  }
  // The window is trimmed to the new end. With a window at 100 holding 50 bytes, truncating at 120
  // leaves 20 valid bytes, and truncating at 80 leaves none.
  if (valid_ > 0 && start_ + valid_ > p) valid_ = p > start_ ? static_cast<size_t>(p - start_) : 0;
}

bool BlockFile::exists(const std::string& name) { return dos::is_host_file(name); }

bool BlockFile::erase() {
  close();
  if (const uint16_t e = dos::remove_host(name_)) {
    fail(e);
    return false;
  }
  return true;
}

bool BlockFile::rename_to(const std::string& new_name) {
  // The file is closed before the rename. name_ changes only on success, and shown_ keeps the old
  // display name.
  close();
  if (const uint16_t e = dos::rename_host(name_, new_name)) {
    fail(e);
    return false;
  }
  name_ = new_name;
  return true;
}

}  // namespace vk::db
