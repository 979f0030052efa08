// The DOS name layer over POSIX: name resolution through the drive table with
// case-insensitive lookup, errno to DOS error codes, open files, attributes,
// searches and disk space.
#include "platform/dos/dos_fs.h"
#include "platform/dos/read_only.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/text/cp1252.h"

namespace vk::dos {
namespace {

using cp1252::upper;

// Drives mapped to the host root store an empty host string, so every system call goes through
// this to turn that into "/".
const char* host_c(const std::string& host) { return host.empty() ? "/" : host.c_str(); }

// stat follows links; the lstat fallback lets a link whose target is gone still count as an entry.
bool host_stat(const std::string& host, struct stat& st) {
  if (::stat(host_c(host), &st) == 0) return true;
  return ::lstat(host_c(host), &st) == 0;  // a dangling link still counts as an entry
}

bool read_only(const struct stat& st) { return read_only_entry(st); }

// DOS attributes from POSIX data: a directory or an archive file, read-only by read_only_entry,
// hidden for dot names except "." (too short) and "..", and size 0 for directories.
void fill_info(const struct stat& st, std::string_view name, FileInfo& out) {
  out.attr = S_ISDIR(st.st_mode) ? ATTR_DIRECTORY : ATTR_ARCHIVE;
  if (read_only(st)) out.attr |= ATTR_READONLY;
  if (name.size() > 1 && name[0] == '.' && name != "..") out.attr |= ATTR_HIDDEN;
  out.size = S_ISDIR(st.st_mode) ? 0 : static_cast<int64_t>(st.st_size);
  pack_time(static_cast<int64_t>(st.st_mtime), out.date, out.time);
}

// Empty pieces are dropped, so "/a//b/" gives {"a","b"}; the loop runs through start == size so
// the last piece is taken.
std::vector<std::string> split(std::string_view s, char sep) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= s.size()) {
    const size_t end = std::min(s.find(sep, start), s.size());
    if (end > start) parts.emplace_back(s.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// Recursive, case-insensitive DOS match: '*' tries every remaining suffix including the empty one;
// '?' takes one character other than '.', or matches nothing at the end or before a dot, so
// "AB?.TXT" matches "AB.TXT".
bool glob(const char* p, const char* pe, const char* n, const char* ne) {
  while (p < pe) {
    if (*p == '*') {
      ++p;
      for (const char* k = n;; ++k) {
        if (glob(p, pe, k, ne)) return true;
        if (k == ne) return false;
      }
    }
    if (*p == '?') {
      if (n < ne && *n != '.' && glob(p + 1, pe, n + 1, ne)) return true;
      if (n == ne || *n == '.') {
        ++p;
        continue;
      }
      return false;
    }
    // A literal pattern character needs a name character equal to it after cp1252 upper-casing.
    if (n == ne || upper(static_cast<uint8_t>(*p)) != upper(static_cast<uint8_t>(*n))) return false;
    ++p;
    ++n;
  }
  // The pattern is used up; the match holds only if the whole name was consumed too.
  return n == ne;
}

bool glob(std::string_view p, std::string_view n) {
  return glob(p.data(), p.data() + p.size(), n.data(), n.data() + n.size());
}

// Names are cut at the first NUL and '/' becomes '\', so the rest of the layer only has to split
// on backslashes.
std::string normalise(std::string_view name) {
  std::string n(name.substr(0, name.find('\0')));
  std::replace(n.begin(), n.end(), '/', '\\');
  return n;
}

}  // namespace

// ENOENT becomes the caller's missing code, which is why the directory-making, removing, creating
// and renaming calls pass kPathNotFound.
uint16_t error_from_errno(int e, uint16_t missing) {
  switch (e) {
    case ENOENT: return missing;
    case ENOTDIR: case ENAMETOOLONG: case ELOOP: return kPathNotFound;
    case EMFILE: case ENFILE: return kTooManyOpenFiles;
    case EBADF: return kInvalidHandle;
    case EXDEV: return kNotSameDevice;
    case ENOSPC: case EDQUOT: return kDiskFull;
    default: return kAccessDenied;  // EACCES, EPERM, EROFS, EISDIR, EEXIST, ENOTEMPTY, EBUSY ...
  }
}

// Exact spelling first; otherwise the folder is scanned for a name equal after upper-casing, and
// among several case variants the byte-smallest wins, so the choice does not depend on readdir
// order. disk receives the on-disk (UTF-8) name.
bool lookup_entry(const std::string& dir, const std::string& name, std::string& disk) {
  const std::string exact = cp1252::to_utf8(name);
  struct stat st{};
  if (host_stat(dir + "/" + exact, st)) {
    disk = exact;
    return true;
  }
  DIR* d = ::opendir(host_c(dir));
  if (!d) return false;
  const std::string want = upper(name);
  bool found = false;
  while (const dirent* e = ::readdir(d)) {
    const std::string_view n = e->d_name;
    if (n == "." || n == "..") continue;
    if (upper(cp1252::from_utf8(n)) == want && (!found || n < disk)) {
      disk = n;
      found = true;
    }
  }
  ::closedir(d);
  return found;
}

// DOS packing: date = (year-1980)<<9 | month<<5 | day, time = hour<<11 | minute<<5 | second/2;
// 14:30:59 gives 28672+960+29 = 29661. A failed conversion or a year before 1980 gives year offset
// 0, month 1, day 1, time 0.
void pack_time(int64_t seconds, uint16_t& date, uint16_t& time) {
  const time_t t = static_cast<time_t>(seconds);
  struct tm lt{};
  if (!::localtime_r(&t, &lt) || lt.tm_year < 80) {
    date = (1 << 5) | 1;
    time = 0;
    return;
  }
  // The year field has 7 bits, so offsets stop at 127.
  const int year = std::min(lt.tm_year + 1900, 2107);
  date = static_cast<uint16_t>((year - 1980) << 9 | (lt.tm_mon + 1) << 5 | lt.tm_mday);
  time = static_cast<uint16_t>(lt.tm_hour << 11 | lt.tm_min << 5 | lt.tm_sec / 2);
}

// Beyond the plain match, "NAME.*" and "NAME." also match names without any dot, as "READ*.*"
// matches "README"; ".." is kept out of the trailing-dot rule.
bool wildcard_match(std::string_view pattern, std::string_view name) {
  if (glob(pattern, name)) return true;
  const bool has_dot = name.find('.') != std::string_view::npos;
  if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*")
    return !has_dot && glob(pattern.substr(0, pattern.size() - 2), name);
  if (pattern.size() >= 2 && pattern.back() == '.' && pattern != "..")
    return !has_dot && glob(pattern.substr(0, pattern.size() - 1), name);
  return false;
}

std::string host_start_folder() {
  // getcwd with a null buffer allocates the string, freed below; on failure the host root is used.
  char* cwd = ::getcwd(nullptr, 0);
  if (!cwd) return "/";
  std::string s = cwd;
  std::free(cwd);
  return s;
}

// ---- File ----

File& File::operator=(File&& o) noexcept {
  // The own descriptor is closed first, and the source is left at -1 so only one object ever
  // closes the descriptor.
  if (this != &o) {
    close();
    fd_ = o.fd_;
    o.fd_ = -1;
  }
  return *this;
}

uint16_t File::close() {
  // Closing an unopened file reports an invalid handle; the descriptor is cleared even when close
  // fails.
  if (fd_ < 0) return kInvalidHandle;
  const int rc = ::close(fd_);
  fd_ = -1;
  return rc == 0 ? 0 : error_from_errno(errno);
}

// Reads until n bytes or end of file, retrying EINTR; a short count at end of file is still
// success, so callers must check got. EBADF here means the file is not open for reading and is
// reported as access denied.
uint16_t File::read(void* p, size_t n, size_t& got) {
  got = 0;
  if (fd_ < 0) return kInvalidHandle;
  while (got < n) {
    const ssize_t r = ::read(fd_, static_cast<char*>(p) + got, n - got);
    if (r < 0) {
      if (errno == EINTR) continue;
      return errno == EBADF ? kAccessDenied : error_from_errno(errno);
    }
    if (r == 0) break;
    got += static_cast<size_t>(r);
  }
  return 0;
}

uint16_t File::write(const void* p, size_t n, size_t& put) {
  put = 0;
  if (fd_ < 0) return kInvalidHandle;
  while (put < n) {
    const ssize_t w = ::write(fd_, static_cast<const char*>(p) + put, n - put);
    if (w < 0) {
      if (errno == EINTR) continue;
      return errno == EBADF ? kAccessDenied : error_from_errno(errno);
    }
    // A write that stores nothing is treated as a full disk, so the loop cannot spin forever.
    if (w == 0) return kDiskFull;
    put += static_cast<size_t>(w);
  }
  return 0;
}

uint16_t File::seek(int64_t pos) {
  if (fd_ < 0) return kInvalidHandle;
  return ::lseek(fd_, static_cast<off_t>(pos), SEEK_SET) < 0 ? error_from_errno(errno) : 0;
}

uint16_t File::position(int64_t& pos) const {
  pos = 0;
  if (fd_ < 0) return kInvalidHandle;
  const off_t p = ::lseek(fd_, 0, SEEK_CUR);
  if (p < 0) return error_from_errno(errno);
  pos = p;
  return 0;
}

uint16_t File::size(int64_t& size) const {
  size = 0;
  if (fd_ < 0) return kInvalidHandle;
  struct stat st{};
  if (::fstat(fd_, &st) != 0) return error_from_errno(errno);
  size = st.st_size;
  return 0;
}

uint16_t File::truncate(int64_t size) {
  if (fd_ < 0) return kInvalidHandle;
  return ::ftruncate(fd_, static_cast<off_t>(size)) == 0 ? 0 : error_from_errno(errno);
}

uint16_t File::info(FileInfo& out) const {
  out = {};
  if (fd_ < 0) return kInvalidHandle;
  struct stat st{};
  if (::fstat(fd_, &st) != 0) return error_from_errno(errno);
  fill_info(st, {}, out);
  return 0;
}

// pread at offset+got leaves the file position untouched, unlike read().
uint16_t File::read_at(uint64_t offset, void* p, size_t n, size_t& got) {
  got = 0;
  if (fd_ < 0) return kInvalidHandle;
  while (got < n) {
    const ssize_t r = ::pread(fd_, static_cast<char*>(p) + got, n - got, static_cast<off_t>(offset + got));
    if (r < 0) {
      if (errno == EINTR) continue;
      return error_from_errno(errno);
    }
    if (r == 0) break;
    got += static_cast<size_t>(r);
  }
  return 0;
}

// pwrite at offset+put; like write(), a zero-byte write is taken as a full disk.
uint16_t File::write_at(uint64_t offset, const void* p, size_t n, size_t& put) {
  put = 0;
  if (fd_ < 0) return kInvalidHandle;
  while (put < n) {
    const ssize_t w = ::pwrite(fd_, static_cast<const char*>(p) + put, n - put, static_cast<off_t>(offset + put));
    if (w < 0) {
      if (errno == EINTR) continue;
      return error_from_errno(errno);
    }
    if (w == 0) return kDiskFull;
    put += static_cast<size_t>(w);
  }
  return 0;
}

uint16_t File::sync() {
  if (fd_ < 0) return kInvalidHandle;
  return ::fsync(fd_) == 0 ? 0 : error_from_errno(errno);
}

// ---- DosFs ----

DosFs::DosFs(std::string prefix, const std::string& host_cwd) : start_cwd_(host_cwd) {
  // A relative prefix is taken from the host start folder; realpath only succeeds when the folder
  // exists, else the text is kept and ensure_prefix creates it on first use of C.
  if (!prefix.empty() && prefix[0] != '/') prefix = host_cwd + "/" + prefix;
  if (char* real = ::realpath(prefix.c_str(), nullptr)) {
    prefix = real;
    std::free(real);
  }
  while (prefix.size() > 1 && prefix.back() == '/') prefix.pop_back();
  // C is the prefix and Z the whole host root (empty host); both start with no current folder
  // until start_in.
  drives_['C' - 'A'] = Drive{prefix == "/" ? std::string() : prefix, {}, true};
  drives_['Z' - 'A'] = Drive{std::string(), {}, true};
  start_in(host_cwd);
}

bool DosFs::map_drive(char letter, const std::string& host_dir) {
  const uint8_t d = upper(static_cast<uint8_t>(letter));
  if (d < 'A' || d > 'Z') return false;
  char* real = ::realpath(host_dir.c_str(), nullptr);
  if (!real) return false;
  std::string h = real;
  std::free(real);
  struct stat st{};
  if (::stat(h.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  // A user folder mapped as C must not receive the WINDOWS tree, so ensure_prefix is switched off.
  if (d == 'C') prefix_ready_ = true;  // a folder of the user's: nothing is added to it
  drives_[d - 'A'] = Drive{h == "/" ? std::string() : h, {}, true};
  // The new drive may hold the start folder more closely than the old one, so the current drive
  // and folders are worked out again.
  start_in(start_cwd_);
  return true;
}

// Every drive is unmapped first; if the folder does not resolve, false is returned and no drive
// stays mapped.
bool DosFs::confine(const std::string& host_dir) {
  for (Drive& d : drives_) d = Drive{};
  char* real = ::realpath(host_dir.c_str(), nullptr);
  if (!real) return false;
  start_cwd_ = real;
  std::free(real);
  return map_drive('C', start_cwd_);
}

bool DosFs::is_mapped(char drive) const {
  const uint8_t d = upper(static_cast<uint8_t>(drive));
  return d >= 'A' && d <= 'Z' && drives_[d - 'A'].mapped;
}

// The mapped drive with the longest folder holding the path wins; a match needs equality or a '/'
// right after the folder, so "/data2" is not inside "/data". The root drive's empty host holds
// every absolute path with length 0, so any closer drive wins over it.
int DosFs::drive_holding(const std::string& host_path) const {
  int best = -1;
  size_t best_len = 0;
  for (int i = 0; i < 26; ++i) {
    const Drive& d = drives_[i];
    if (!d.mapped) continue;
    const std::string& h = d.host;
    const bool inside = host_path == h || (host_path.size() > h.size() &&
                                           host_path.compare(0, h.size(), h) == 0 && host_path[h.size()] == '/');
    if (inside && (best < 0 || h.size() > best_len)) {
      best = i;
      best_len = h.size();
    }
  }
  return best;
}

// Folders of all drives are cleared; the holder becomes current with its folder set to the
// components below its host folder. With no holder the current drive stays as it was.
void DosFs::start_in(const std::string& host_cwd) {
  for (Drive& d : drives_) d.cwd.clear();
  const int best = drive_holding(host_cwd);
  if (best < 0) return;
  current_ = static_cast<char>('A' + best);
  for (const std::string& p : split(std::string_view(host_cwd).substr(drives_[best].host.size()), '/'))
    drives_[best].cwd.push_back(cp1252::from_utf8(p));
}

// With C at "/home/u/c", "/home/u/c/Docs/a.txt" gives "C:\Docs\a.txt"; a path on no drive gives an
// empty string.
std::string DosFs::dos_name_of(const std::string& host_path) const {
  const int d = drive_holding(host_path);
  if (d < 0) return {};
  std::string name(1, static_cast<char>('A' + d));
  name += ":\\";
  bool first = true;
  for (const std::string& p : split(std::string_view(host_path).substr(drives_[d].host.size()), '/')) {
    if (!first) name += '\\';
    name += cp1252::from_utf8(p);
    first = false;
  }
  return name;
}

// Runs once; every ancestor of the prefix is made with errors ignored, since most already exist,
// then WINDOWS, SYSTEM and WIN.INI are added only where lookup_entry finds no spelling of them.
void DosFs::ensure_prefix() {
  if (prefix_ready_) return;
  prefix_ready_ = true;
  std::string path;
  for (const std::string& p : split(drives_['C' - 'A'].host, '/')) {
    path += "/" + p;
    ::mkdir(path.c_str(), 0777);
  }
  const std::string& root = drives_['C' - 'A'].host;
  std::string windows, system, ini;
  if (!lookup_entry(root, "WINDOWS", windows)) {
    windows = "WINDOWS";
    ::mkdir((root + "/" + windows).c_str(), 0777);
  }
  // SYSTEM goes under whatever spelling of WINDOWS was found or made.
  if (!lookup_entry(root + "/" + windows, "SYSTEM", system)) ::mkdir((root + "/" + windows + "/SYSTEM").c_str(), 0777);
  if (!lookup_entry(root + "/" + windows, "WIN.INI", ini)) {
    // A new WIN.INI names the PDF printer, so printing works out of the box
    // (numbered PDF files in C:\DRUCK).
    const int fd = ::open((root + "/" + windows + "/WIN.INI").c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    // O_EXCL above keeps an existing WIN.INI from ever being overwritten.
    if (fd >= 0) {
      static const char kFirstUse[] = "[windows]\r\ndevice=PDF,PDF,C:\\DRUCK\\\r\n";
      const ssize_t n = ::write(fd, kFirstUse, sizeof kFirstUse - 1);
      (void)n;  // an empty WIN.INI is still a WIN.INI
      ::close(fd);
    }
  }
}

// The drive comes from "X:" or the current drive; names without a leading '\' start from that
// drive's folder, "." is dropped and ".." pops but never past the root. Missing files are not
// errors here: only bad or unmapped drives return nonzero, and the rest is reported through exists
// and parent_exists.
uint16_t DosFs::resolve(std::string_view name, Resolved& r) {
  r = Resolved{};
  const std::string n = normalise(name);
  char drive = current_;
  std::string_view rest = n;
  if (n.size() >= 2 && n[1] == ':') {
    const uint8_t d = upper(static_cast<uint8_t>(n[0]));
    if (d < 'A' || d > 'Z') return kInvalidDrive;
    drive = static_cast<char>(d);
    rest.remove_prefix(2);
  }
  Drive& dr = drives_[drive - 'A'];
  if (!dr.mapped) return kInvalidDrive;
  // C is created lazily, at the first name that touches it.
  if (drive == 'C') ensure_prefix();
  std::vector<std::string> parts;
  if (rest.empty() || rest[0] != '\\') parts = dr.cwd;
  for (std::string& p : split(rest, '\\')) {
    if (p == ".") continue;
    if (p == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(std::move(p));
  }
  r.drive = drive;
  r.host = dr.host;
  bool found = true;
  r.parent_exists = true;
  // Each part takes its on-disk spelling; after the first miss the rest are appended converted.
  // With folder {"DOCS"}, "..\Mail\x.txt" gives {"Mail","x.txt"}; if "mail" exists on disk
  // parts[0] becomes "mail", and a missing x.txt leaves exists false with parent_exists true.
  for (size_t k = 0; k < parts.size(); ++k) {
    std::string disk;
    if (found && lookup_entry(r.host, parts[k], disk)) {
      parts[k] = cp1252::from_utf8(disk);
      r.host += "/" + disk;
      if (k + 1 < parts.size()) {
        struct stat st{};
        // A component found on disk that is not a directory cannot hold the next one, so the
        // parent counts as missing.
        if (::stat(r.host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
          found = false;
          r.parent_exists = false;
        }
      }
    } else {
      if (k + 1 < parts.size()) r.parent_exists = false;
      found = false;
      r.host += "/" + cp1252::to_utf8(parts[k]);
    }
  }
  r.exists = found;
  r.dos = std::string(1, drive) + ":\\";
  for (size_t k = 0; k < parts.size(); ++k) r.dos += (k ? "\\" : "") + parts[k];
  r.parts = std::move(parts);
  return 0;
}

// A missing file in an existing folder is file-not-found; a missing folder on the way is
// path-not-found.
uint16_t DosFs::missing_error(const Resolved& r) const { return r.parent_exists ? kFileNotFound : kPathNotFound; }

uint16_t DosFs::host_path(std::string_view name, std::string& out) {
  Resolved r;
  if (const uint16_t e = resolve(name, r)) return e;
  out = r.host.empty() ? "/" : r.host;
  return 0;
}

uint16_t DosFs::set_current_drive(char drive) {
  const uint8_t d = upper(static_cast<uint8_t>(drive));
  if (!is_mapped(static_cast<char>(d))) return kInvalidDrive;
  current_ = static_cast<char>(d);
  return 0;
}

uint16_t DosFs::current_dir(char drive, std::string& out) const {
  // Drive 0 means the current drive; out still receives "X:\" when the drive turns out unmapped.
  const uint8_t d = drive == 0 ? static_cast<uint8_t>(current_) : upper(static_cast<uint8_t>(drive));
  out = std::string(1, static_cast<char>(d)) + ":\\";
  if (!is_mapped(static_cast<char>(d))) return kInvalidDrive;
  const Drive& dr = drives_[d - 'A'];
  for (size_t k = 0; k < dr.cwd.size(); ++k) out += (k ? "\\" : "") + dr.cwd[k];
  return 0;
}

uint16_t DosFs::change_dir(std::string_view name) {
  Resolved r;
  if (const uint16_t e = resolve(name, r)) return e;
  struct stat st{};
  // The resolved parts carry the on-disk spelling, so later relative names start from the real
  // folder names.
  if (!r.exists || ::stat(host_c(r.host), &st) != 0 || !S_ISDIR(st.st_mode)) return kPathNotFound;
  drives_[r.drive - 'A'].cwd = r.parts;
  return 0;
}

uint16_t DosFs::make_dir(std::string_view name) {
  Resolved r;
  if (const uint16_t e = resolve(name, r)) return e;
  // An existing entry of any kind makes directory creation fail with access denied.
  if (r.exists) return kAccessDenied;
  if (!r.parent_exists) return kPathNotFound;
  return ::mkdir(r.host.c_str(), 0777) == 0 ? 0 : error_from_errno(errno, kPathNotFound);
}

uint16_t DosFs::remove_dir(std::string_view name) {
  Resolved r;
  if (const uint16_t e = resolve(name, r)) return e;
  struct stat st{};
  if (!r.exists || ::stat(host_c(r.host), &st) != 0 || !S_ISDIR(st.st_mode)) return kPathNotFound;
  // A drive root can never be removed, nor the folder that is current on its own drive.
  if (r.parts.empty()) return kAccessDenied;
  if (drives_[r.drive - 'A'].cwd == r.parts) return kRemoveCurrentDir;
  return ::rmdir(r.host.c_str()) == 0 ? 0 : error_from_errno(errno, kPathNotFound);
}

uint16_t DosFs::open(std::string_view name, Access access, File& out) {
  out.close();
  Resolved r;
  if (const uint16_t e = resolve(name, r)) return e;
  // An empty name or a bare drive root is no file that can be opened.
  if (r.parts.empty() || normalise(name).empty()) return kFileNotFound;
  if (!r.exists) return missing_error(r);
  struct stat st{};
  if (::stat(r.host.c_str(), &st) != 0) return error_from_errno(errno);
  if (S_ISDIR(st.st_mode)) return kAccessDenied;
  // Read-only entries are refused for writing before any open is tried.
  if (access != Access::Read && read_only(st)) return kAccessDenied;
  const int flags = access == Access::Read ? O_RDONLY : access == Access::Write ? O_WRONLY : O_RDWR;
  const int fd = ::open(r.host.c_str(), flags | O_CLOEXEC);
  if (fd < 0) return error_from_errno(errno);
  out.fd_ = fd;
  return 0;
}

uint16_t DosFs::create(std::string_view name, File& out) {
  out.close();
  Resolved r;
  if (const uint16_t e = resolve(name, r)) return e;
  // Create truncates an existing file but refuses directories and read-only entries; the root is
  // refused as a name.
  if (r.parts.empty()) return kAccessDenied;
  if (!r.exists && !r.parent_exists) return kPathNotFound;
  if (r.exists) {
    struct stat st{};
    if (::stat(r.host.c_str(), &st) == 0 && (S_ISDIR(st.st_mode) || read_only(st))) return kAccessDenied;
  }
  const int fd = ::open(r.host.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return error_from_errno(errno, kPathNotFound);
  out.fd_ = fd;
  return 0;
}

uint16_t DosFs::remove(std::string_view name) {
  Resolved r;
  if (const uint16_t e = resolve(name, r)) return e;
  if (r.parts.empty()) return kAccessDenied;
  if (!r.exists) return missing_error(r);
  struct stat st{};
  // lstat judges a link itself rather than its target, so a dangling link can still be removed.
  if (::lstat(r.host.c_str(), &st) != 0) return error_from_errno(errno);
  if (S_ISDIR(st.st_mode) || read_only(st)) return kAccessDenied;
  return ::unlink(r.host.c_str()) == 0 ? 0 : error_from_errno(errno);
}

uint16_t DosFs::rename(std::string_view from, std::string_view to) {
  Resolved a, b;
  if (const uint16_t e = resolve(from, a)) return e;
  if (const uint16_t e = resolve(to, b)) return e;
  if (a.parts.empty() || b.parts.empty()) return kAccessDenied;
  if (!a.exists) return missing_error(a);
  if (!b.exists && !b.parent_exists) return kPathNotFound;
  // Different drive letters are allowed only when they map the same host folder.
  if (a.drive != b.drive && drives_[a.drive - 'A'].host != drives_[b.drive - 'A'].host) return kNotSameDevice;
  // The new name as written: a rename that only changes the case of the name
  // finds the file itself as the destination.
  std::string target = b.host.substr(0, b.host.rfind('/') + 1);
  // The last component is taken as the caller wrote it, not in its disk spelling, so renaming
  // "a.txt" to "A.TXT" changes the case; only with no written component does the resolved name
  // stand in.
  const std::vector<std::string> written = split(normalise(to).substr(normalise(to).find(':') == 1 ? 2 : 0), '\\');
  target += cp1252::to_utf8(written.empty() ? b.parts.back() : written.back());
  // An existing destination is allowed only when it is the source itself (a case-only rename), so
  // a rename never replaces another file.
  if (b.exists) {
    struct stat sa{}, sb{};
    const bool same = ::stat(a.host.c_str(), &sa) == 0 && ::stat(b.host.c_str(), &sb) == 0 &&
                      sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    if (!same) return kAccessDenied;
  }
  return ::rename(a.host.c_str(), target.c_str()) == 0 ? 0 : error_from_errno(errno, kPathNotFound);
}

uint16_t DosFs::get_info(std::string_view name, FileInfo& out) {
  out = {};
  if (normalise(name).empty()) return kFileNotFound;
  Resolved r;
  if (const uint16_t e = resolve(name, r)) return e;
  if (!r.exists) return missing_error(r);
  struct stat st{};
  if (!host_stat(r.host, st)) return error_from_errno(errno);
  // The root passes an empty name, so it is never marked hidden.
  fill_info(st, r.parts.empty() ? std::string_view() : std::string_view(r.parts.back()), out);
  return 0;
}

uint16_t DosFs::set_attr(std::string_view name, uint8_t attr) {
  if (normalise(name).empty()) return kFileNotFound;
  Resolved r;
  if (const uint16_t e = resolve(name, r)) return e;
  if (!r.exists) return missing_error(r);
  struct stat st{};
  if (::stat(host_c(r.host), &st) != 0) return error_from_errno(errno);
  // Directory and volume bits, and directories, are refused; read-only clears every write bit,
  // otherwise only owner write is added, and only permission bits reach chmod.
  if ((attr & (ATTR_DIRECTORY | ATTR_VOLUME)) || S_ISDIR(st.st_mode)) return kAccessDenied;
  const mode_t mode = (attr & ATTR_READONLY) ? (st.st_mode & ~mode_t{0222}) : (st.st_mode | S_IWUSR);
  return ::chmod(r.host.c_str(), mode & 07777) == 0 ? 0 : error_from_errno(errno);
}

bool DosFs::exists(std::string_view name) {
  Resolved r;
  // An empty name would resolve to the current folder, which must not count as an existing file.
  return resolve(name, r) == 0 && r.exists && !normalise(name).empty();
}

// The caller's text is rebuilt with its drive prefix and separators as written, each real
// component swapped for the disk spelling found by resolving the name up to it: "c:\docs\A.TXT"
// may come back as "c:\Docs\a.txt".
std::string DosFs::long_name(std::string_view name) {
  const std::string n = normalise(name);
  if (n.empty() || !exists(n)) return {};
  const size_t start = n.size() >= 2 && n[1] == ':' ? 2 : 0;
  std::string out = n.substr(0, start);
  size_t pos = start;
  while (pos <= n.size()) {
    const size_t end = std::min(n.find('\\', pos), n.size());
    const std::string comp = n.substr(pos, end - pos);
    if (comp.empty() || comp == "." || comp == "..") {
      out += comp;
    } else {
      Resolved r;
      resolve(n.substr(0, end), r);
      out += r.parts.empty() ? comp : r.parts.back();
    }
    if (end < n.size()) out += '\\';
    pos = end + 1;
  }
  return out;
}

bool DosFs::same_file(std::string_view a, std::string_view b) {
  Resolved ra, rb;
  if (resolve(a, ra) || resolve(b, rb) || !ra.exists || !rb.exists) return false;
  struct stat sa{}, sb{};
  return ::stat(host_c(ra.host), &sa) == 0 && ::stat(host_c(rb.host), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

uint16_t DosFs::find_first(std::string_view mask, uint8_t attr, Search& s, FoundEntry& out) {
  s = Search{};
  out = FoundEntry{};
  const std::string m = normalise(mask);
  // The mask splits after its last '\' or ':'; an empty folder part resolves to the current
  // folder, and an empty pattern finds nothing.
  const size_t cut = m.find_last_of("\\:");
  const std::string dir = cut == std::string::npos ? std::string() : m.substr(0, cut + 1);
  const std::string pattern = cut == std::string::npos ? m : m.substr(cut + 1);
  Resolved r;
  if (const uint16_t e = resolve(dir, r)) return e;
  struct stat st{};
  if (!r.exists || ::stat(host_c(r.host), &st) != 0 || !S_ISDIR(st.st_mode)) return kPathNotFound;
  if (pattern.empty()) return kNoMoreFiles;
  // Every match is collected now, so later changes to the folder are not seen by find_next.
  DIR* d = ::opendir(host_c(r.host));
  if (!d) return error_from_errno(errno, kPathNotFound);
  while (const dirent* e = ::readdir(d)) {
    const std::string_view n = e->d_name;
    const bool dots = n == "." || n == "..";
    if (dots && r.parts.empty()) continue;  // the root of a drive has no "." and ".."
    FoundEntry f;
    f.name = cp1252::from_utf8(n);
    if (!wildcard_match(pattern, f.name)) continue;
    struct stat est{};
    if (!host_stat(r.host + "/" + std::string(n), est)) continue;
    fill_info(est, f.name, f.info);
    // Hidden, system and directory entries appear only when attr asks for them; other attribute
    // bits never exclude an entry.
    if (f.info.attr & (ATTR_HIDDEN | ATTR_SYSTEM | ATTR_DIRECTORY) & ~attr) continue;
    s.entries.push_back(std::move(f));
  }
  ::closedir(d);
  // "." and ".." come first, then names compared upper-cased, with ties broken by bytes, so the
  // order is the same on every run.
  auto rank = [](const std::string& n) { return n == "." ? 0 : n == ".." ? 1 : 2; };
  std::sort(s.entries.begin(), s.entries.end(), [&](const FoundEntry& a, const FoundEntry& b) {
    if (rank(a.name) != rank(b.name)) return rank(a.name) < rank(b.name);
    const std::string ua = upper(a.name), ub = upper(b.name);
    return ua != ub ? ua < ub : a.name < b.name;
  });
  return find_next(s, out);
}

uint16_t DosFs::find_next(Search& s, FoundEntry& out) {
  // Past the last entry the output is cleared and no-more-files is returned on every further call.
  if (s.next >= s.entries.size()) {
    out = FoundEntry{};
    return kNoMoreFiles;
  }
  out = s.entries[s.next++];
  return 0;
}

uint16_t DosFs::disk_space(char drive, uint64_t& total, uint64_t& free) {
  total = free = 0;
  const char d = drive == 0 ? current_ : static_cast<char>(upper(static_cast<uint8_t>(drive)));
  if (!is_mapped(d)) return kInvalidDrive;
  if (d == 'C') ensure_prefix();
  struct statvfs vs{};
  // A failed statvfs is reported as an invalid drive; free space counts the blocks available to
  // unprivileged users, times the fragment size.
  if (::statvfs(host_c(drives_[d - 'A'].host), &vs) != 0) return kInvalidDrive;
  total = static_cast<uint64_t>(vs.f_blocks) * vs.f_frsize;
  free = static_cast<uint64_t>(vs.f_bavail) * vs.f_frsize;
  return 0;
}

}  // namespace vk::dos
