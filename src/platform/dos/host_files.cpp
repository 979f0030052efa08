// Host-path files over POSIX descriptors, with the DOS layer's error codes and
// its case-insensitive lookup.
#include "platform/dos/host_files.h"

#include "platform/dos/read_only.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <cstdlib>

#include "platform/text/cp1252.h"

namespace vk::dos {
namespace {

// The process's file creation mask, read without changing it.
mode_t current_umask() {
  // /proc files tell no size: read until the end.
  std::string status;
  // When the status file cannot be opened, `status` stays empty, the search below finds nothing
  // and the fallback mask is answered.
  const int fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    char buf[4096];
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) > 0) status.append(buf, static_cast<size_t>(n));
    ::close(fd);
  }
  // The octal value follows the six characters of "Umask:", and strtoul skips the tab before it. A
  // line "Umask:\t0027" gives 027; without such a line the usual 022 is answered.
  const size_t at = status.find("Umask:");
  if (at != std::string::npos) return static_cast<mode_t>(std::strtoul(status.c_str() + at + 6, nullptr, 8));
  return 022;
}

}  // namespace

std::string find_existing(const std::string& path) {
  struct stat st{};
  // An empty path, or one that stat finds as spelled, is answered unchanged without reading any
  // folder.
  if (path.empty() || ::stat(path.c_str(), &st) == 0) return path;
  const size_t slash = path.rfind('/');
  // The folder is "." for a bare name, "" for a name directly under the root, and otherwise
  // everything before the last slash. For example, "/data/Foo.DBF" gives the folder "/data" and
  // the base "Foo.DBF".
  const std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "" : path.substr(0, slash));
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string disk;
  // The base goes from UTF-8 to code page 1252 because lookup_entry compares in that code page. A
  // path ending in a slash, or one with no matching entry, comes back as given.
  if (base.empty() || !lookup_entry(dir, cp1252::from_utf8(base), disk)) return path;
  // Only the last component takes its on-disk spelling; the folder part keeps the caller's
  // spelling.
  return slash == std::string::npos ? disk : path.substr(0, slash + 1) + disk;
}

uint16_t open_host(const std::string& path, Access access, bool create, File& out) {
  out.close();
  // Writing is refused before open so that O_TRUNC never empties a read-only file, which root
  // could otherwise do.
  if (access != Access::Read && is_read_only_host(path)) return kAccessDenied;
  int flags = access == Access::Read ? O_RDONLY : access == Access::Write ? O_WRONLY : O_RDWR;
  if (create) flags |= O_CREAT | O_TRUNC;
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
  if (fd < 0) return error_from_errno(errno);
  struct stat st{};
  // The type is checked after opening, so a folder opened for reading is closed again and reported
  // as kAccessDenied rather than handed out.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return kAccessDenied;
  }
  out.fd_ = fd;
  return 0;
}

uint16_t create_temp(const std::string& folder, const std::string& stem, const std::string& like, File& out,
                     std::string& path) {
  out.close();
  // mkstemp rewrites the six trailing X characters inside this buffer, so on success `path` holds
  // the final unique name.
  path = folder + "/" + stem + "XXXXXX";
  const int fd = ::mkstemp(path.data());
  // A missing folder appears as ENOENT, which is mapped to kPathNotFound here instead of the
  // default kFileNotFound.
  if (fd < 0) return error_from_errno(errno, kPathNotFound);
  struct stat st{};
  // mkstemp creates the file for its owner alone. Copying the mode of `like`, or else 0666 less
  // the umask, lets a replacement keep the permissions of the file it replaces.
  if (!like.empty() && ::stat(like.c_str(), &st) == 0) ::fchmod(fd, st.st_mode & 07777);
  else ::fchmod(fd, 0666 & ~current_umask());  // as an ordinary new file
  out.fd_ = fd;
  return 0;
}

uint16_t remove_host(const std::string& path) { return ::unlink(path.c_str()) == 0 ? 0 : error_from_errno(errno); }

uint16_t rename_host(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : error_from_errno(errno);
}

bool is_host_file(const std::string& path) {
  struct stat st{};
  return ::stat(find_existing(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool is_host_entry(const std::string& path) {
  struct stat st{};
  return ::stat(find_existing(path).c_str(), &st) == 0;
}

bool is_read_only_host(const std::string& path) {
  struct stat st{};
  return ::stat(path.c_str(), &st) == 0 && read_only_entry(st);
}

bool read_host_file(const std::string& path, std::string& out) {
  File f;
  int64_t size = 0;
  // The size is read once. `out` is sized to it, and a single positioned read must fill it, so a
  // file that shrinks in between makes the call fail.
  if (open_host(path, Access::Read, false, f) != 0 || f.size(size) != 0) return false;
  out.resize(static_cast<size_t>(size));
  size_t got = 0;
  return f.read_at(0, out.data(), out.size(), got) == 0 && got == out.size();
}

bool write_host_file(const std::string& path, std::string_view content) {
  File f;
  size_t put = 0;
  // The close result counts too, so an error first reported when the descriptor is closed turns
  // the result false.
  return open_host(path, Access::Write, true, f) == 0 && f.write_at(0, content.data(), content.size(), put) == 0 &&
         f.close() == 0;
}

bool replace_host_file(const std::string& path, std::string_view content) {
  const size_t slash = path.rfind('/');
  // The folder of the target is "." for a bare name and "/" for a name directly under the root.
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  // The temporary is hidden and named after the target. For example, "/data/T.DBF" gives
  // "/data/.T.DBF." followed by six unique characters, in the same folder so that the rename stays
  // on one file system.
  const std::string stem = "." + (slash == std::string::npos ? path : path.substr(slash + 1)) + ".";
  if (is_read_only_host(path)) return false;
  File f;
  std::string temp;
  if (create_temp(folder, stem, path, f, temp) != 0) return false;
  size_t put = 0;
  // The steps stop at the first failure: every byte written, data synced, descriptor closed, and
  // only then the rename, which swaps the new content in under `path` in one step.
  const bool ok = f.write_at(0, content.data(), content.size(), put) == 0 && put == content.size() &&
                  f.sync() == 0 && f.close() == 0 && rename_host(temp, path) == 0;
  // `path` is untouched on this branch because the rename is the last step. Only the temporary is
  // closed and removed.
  if (!ok) {
    f.close();
    remove_host(temp);
  }
  return ok;
}

std::string absolute_host_path(const std::string& path) {
  std::error_code ec;
  const std::filesystem::path p = std::filesystem::absolute(path, ec);
  // When the absolute path cannot be formed, the input is answered unchanged, and it may still be
  // relative.
  return ec ? path : p.string();
}

}  // namespace vk::dos
