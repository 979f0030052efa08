// Block files: an operating-system file read and written in fixed-size
// records through one read window. Writes go straight to the file and update
// the window where they overlap it; failures go to the database error state
// under the file's name as the program gave it. A read-only file is opened
// for reading only and refuses writes with DOS error 5.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "db/db_error.h"
#include "platform/dos/dos_fs.h"

namespace vk::db {

class BlockFile {
 public:
  explicit BlockFile(DbState& state) : state_(&state) {}
  ~BlockFile() { close(); }
  BlockFile(const BlockFile&) = delete;
  BlockFile& operator=(const BlockFile&) = delete;

  // Sets the host path and the window size; does not open. `shown` is the
  // name errors are recorded with (the program's name of the file; the host
  // path when empty).
  void assign(const std::string& name, size_t capacity, const std::string& shown = {});
  // Opens the existing file for reading and writing, or for reading only
  // when it is read-only (records the I/O error).
  bool reset(uint32_t record_size);
  // Creates or truncates the file and opens it.
  bool rewrite(uint32_t record_size);
  // Reads count records from record number `record` (0-based, -1 = behind the
  // last read) into dest; returns the number of whole records read.
  uint32_t read(int64_t record, void* dest, uint32_t count);
  // Reads up to n bytes at a byte offset through the window; returns the
  // number of bytes read (fewer at the end of the file).
  size_t read_bytes(uint64_t offset, void* dest, size_t n);
  // Writes count records at `record` (-1 = behind the last transfer).
  uint32_t write(int64_t record, const void* src, uint32_t count);
  void close();
  // Forces the written data to the disk.
  bool sync();
  // The file's size in whole records (0 when not open).
  uint64_t size_records();
  // Cuts the file at `record` (-1 = behind the last transfer).
  void truncate(int64_t record);
  static bool exists(const std::string& name);
  bool erase();
  bool rename_to(const std::string& new_name);
  // Waits for the bytes [offset, offset + length) to be locked for this
  // process alone; then the window is dropped, so that what other processes
  // wrote is read from the file. False (recorded) when the lock failed.
  bool lock(uint64_t offset, uint64_t length);
  void unlock(uint64_t offset, uint64_t length);
  // Forgets the window: the next read goes to the file.
  void drop_window() { valid_ = 0; }

  bool is_open() const { return file_.is_open(); }
  bool read_only() const { return read_only_; }
  const std::string& name() const { return name_; }
  const std::string& shown_name() const { return shown_; }
  uint32_t record_size() const { return record_size_; }
  size_t capacity() const { return window_.size(); }
  // Window bookkeeping, visible for tests.
  uint64_t window_start() const { return start_; }
  size_t window_valid() const { return valid_; }

 private:
  void fail(int io_result);
  bool refuse_read_only();
  bool open_with(bool create, uint32_t record_size);

  DbState* state_;
  std::string name_, shown_;
  dos::File file_;
  bool read_only_ = false;
  uint32_t record_size_ = 1;
  std::vector<uint8_t> window_;
  size_t valid_ = 0;
  uint64_t start_ = 0;
  uint64_t next_ = 0;  // behind the last read
  uint64_t pos_ = 0;   // behind the last transfer
};

}  // namespace vk::db
