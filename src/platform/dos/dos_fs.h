// DOS names on a Linux file system: drive letters mapped to host folders, a
// current directory per drive, names with backslashes found whatever their
// case, DOS error codes, attributes and packed dates, directory searches with
// DOS wildcards, disk sizes. Names are code page 1252 bytes on this side and
// UTF-8 on disk.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vk::dos {

// DOS error codes the layer answers with (0: success).
inline constexpr uint16_t kFileNotFound = 2;
inline constexpr uint16_t kPathNotFound = 3;
inline constexpr uint16_t kTooManyOpenFiles = 4;
inline constexpr uint16_t kAccessDenied = 5;
inline constexpr uint16_t kInvalidHandle = 6;
inline constexpr uint16_t kInvalidDrive = 15;
inline constexpr uint16_t kRemoveCurrentDir = 16;
inline constexpr uint16_t kNotSameDevice = 17;
inline constexpr uint16_t kNoMoreFiles = 18;
inline constexpr uint16_t kDiskFull = 101;  // as the runtime library reports a full disk

// The DOS error code for an errno value (`missing`: the code for ENOENT).
// The one map from host errors to what programs see.
uint16_t error_from_errno(int err, uint16_t missing = kFileNotFound);

// The one rule for finding an existing name whatever its case: the entry of
// host folder `dir` (UTF-8) named `name` (code page 1252) — the exact spelling
// first, else the first in byte order whose code page 1252 upper case matches.
// `disk` receives the entry's name as it is on disk (UTF-8).
bool lookup_entry(const std::string& dir, const std::string& name, std::string& disk);

// Attribute bits.
inline constexpr uint8_t ATTR_READONLY = 0x01, ATTR_HIDDEN = 0x02, ATTR_SYSTEM = 0x04,
                         ATTR_VOLUME = 0x08, ATTR_DIRECTORY = 0x10, ATTR_ARCHIVE = 0x20;

// What a directory entry or open file looks like to DOS.
struct FileInfo {
  uint8_t attr = 0;
  int64_t size = 0;
  uint16_t date = 0;  // (year - 1980) << 9 | month << 5 | day
  uint16_t time = 0;  // hour << 11 | minute << 5 | seconds / 2
};

struct FoundEntry {
  std::string name;  // code page 1252
  FileInfo info;
};

// Access asked for when opening: the low bits of the DOS open mode.
enum class Access : uint8_t { Read = 0, Write = 1, ReadWrite = 2 };

// An open file; closed when destroyed.
class File {
 public:
  File() = default;
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  File(File&& o) noexcept : fd_(o.fd_) { o.fd_ = -1; }
  File& operator=(File&& o) noexcept;
  ~File() { close(); }

  bool is_open() const { return fd_ >= 0; }
  uint16_t close();
  // Reads up to n bytes at the position; `got` < n only at the end of the file.
  uint16_t read(void* p, size_t n, size_t& got);
  // Writes n bytes at the position; a full disk gives a short `put` and kDiskFull.
  uint16_t write(const void* p, size_t n, size_t& put);
  uint16_t seek(int64_t pos);
  uint16_t position(int64_t& pos) const;
  uint16_t size(int64_t& size) const;
  uint16_t truncate(int64_t size);
  uint16_t info(FileInfo& out) const;
  // Positioned transfers that leave the position alone; short only at the
  // end of the file (reading) or on an error (writing).
  uint16_t read_at(uint64_t offset, void* p, size_t n, size_t& got);
  uint16_t write_at(uint64_t offset, const void* p, size_t n, size_t& put);
  // Forces the written data to the disk.
  uint16_t sync();

 private:
  friend class DosFs;
  friend uint16_t open_host(const std::string&, Access, bool, File&);
  friend uint16_t create_temp(const std::string&, const std::string&, const std::string&, File&, std::string&);
  friend uint16_t lock_range(File&, uint64_t, uint64_t);
  friend uint16_t unlock_range(File&, uint64_t, uint64_t);
  int fd_ = -1;
};

// One directory search: the matching entries, in the order they are returned
// ("." and ".." first, then by upper-case name).
struct Search {
  std::vector<FoundEntry> entries;
  size_t next = 0;
};

// Packs a host modification time (seconds since 1970, local time) into the
// DOS date and time words; years before 1980 give 1980-01-01.
void pack_time(int64_t seconds, uint16_t& date, uint16_t& time);

// True when `name` (code page 1252) matches the DOS wildcard `pattern`: case
// is ignored, "*" any run, "?" one character (or none at the end of the name
// or before its extension); "X.*" also matches X without an extension, and
// "X." only names without one.
bool wildcard_match(std::string_view pattern, std::string_view name);

// The host's current folder when the process started (UTF-8).
std::string host_start_folder();

class DosFs {
 public:
  // Drive C: is `prefix` (created with WINDOWS\WIN.INI and WINDOWS\SYSTEM on
  // first use), Z: the host root; the current drive and directory are
  // `host_cwd` as seen through the mapping.
  DosFs(std::string prefix, const std::string& host_cwd);

  // Maps drive `letter` to an existing host folder; false when it is none.
  // The current drive and directory are found again from the start folder.
  bool map_drive(char letter, const std::string& host_dir);
  bool is_mapped(char drive) const;
  // Forgets every drive: C: becomes `host_dir` and the current directory its
  // root (for runs that must not reach the rest of the host).
  bool confine(const std::string& host_dir);

  char current_drive() const { return current_; }
  uint16_t set_current_drive(char drive);
  // "X:\PATH" of the current directory of `drive` (0: the current drive).
  uint16_t current_dir(char drive, std::string& out) const;

  uint16_t change_dir(std::string_view name);
  uint16_t make_dir(std::string_view name);
  uint16_t remove_dir(std::string_view name);

  uint16_t open(std::string_view name, Access access, File& out);
  // Creates the file, or empties an existing one; open for reading and writing.
  uint16_t create(std::string_view name, File& out);
  uint16_t remove(std::string_view name);
  uint16_t rename(std::string_view from, std::string_view to);
  uint16_t get_info(std::string_view name, FileInfo& out);
  // Only the read-only bit can be kept on Linux (as the write permission);
  // the other bits are accepted and forgotten.
  uint16_t set_attr(std::string_view name, uint8_t attr);
  bool exists(std::string_view name);
  // The name with every component in the case it has on disk, or empty when
  // the name does not exist.
  std::string long_name(std::string_view name);
  // True when both names exist and are the same file.
  bool same_file(std::string_view a, std::string_view b);

  uint16_t find_first(std::string_view mask, uint8_t attr, Search& s, FoundEntry& out);
  static uint16_t find_next(Search& s, FoundEntry& out);

  // Total and free bytes of the drive (0: the current drive).
  uint16_t disk_space(char drive, uint64_t& total, uint64_t& free);

  // The host path (UTF-8) a name stands for.
  uint16_t host_path(std::string_view name, std::string& out);
  // The DOS name (X:\A\B, code page 1252) of an absolute host path, through
  // the drive whose folder holds it most closely; empty when none does.
  std::string dos_name_of(const std::string& host_path) const;

 private:
  struct Resolved {
    std::string host;  // UTF-8 path on disk
    std::string dos;   // "X:\A\B" with the components as found
    char drive = 0;
    std::vector<std::string> parts;  // components, on-disk case where they exist
    bool exists = false;             // the whole path exists
    bool parent_exists = false;      // every component but the last exists as a folder
  };
  struct Drive {
    std::string host;                // real host folder, no trailing slash ("" for "/")
    std::vector<std::string> cwd;    // components of the current directory (cp1252)
    bool mapped = false;
  };

  uint16_t resolve(std::string_view name, Resolved& out);
  // The mapped drive (0..25) whose folder holds `host_path` most closely, or -1.
  int drive_holding(const std::string& host_path) const;
  uint16_t missing_error(const Resolved& r) const;
  void ensure_prefix();
  void start_in(const std::string& host_cwd);

  Drive drives_[26];
  char current_ = 'C';
  std::string start_cwd_;
  bool prefix_ready_ = false;
};

}  // namespace vk::dos
