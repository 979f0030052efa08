// Block files over POSIX descriptors: positioned transfers (pread/pwrite), one
// read window per file, DOS-style I/O result numbers in the error state.
#include "db/block_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace vk::db {

int io_result_for_errno(int err, bool writing) {
  switch (err) {
    case ENOENT: return 2;
    case ENOTDIR: return 3;
    case EMFILE: case ENFILE: return 4;
    case EACCES: case EPERM: case EROFS: case EISDIR: return 5;
    case EBADF: return 103;
    case ENOSPC: return 101;
    default: return writing ? 101 : 100;
  }
}

static bool ascii_iequal(const std::string& a, const char* b) {
  const size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'a' && x <= 'z') x -= 32;
    if (y >= 'a' && y <= 'z') y -= 32;
    if (x != y) return false;
  }
  return true;
}

std::string find_existing_path(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) == 0) return path;
  const size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  DIR* d = ::opendir(dir.c_str());
  if (!d) return path;
  std::string found;
  while (const dirent* e = ::readdir(d)) {
    if (ascii_iequal(base, e->d_name)) {
      found = slash == std::string::npos ? std::string(e->d_name) : path.substr(0, slash + 1) + e->d_name;
      break;
    }
  }
  ::closedir(d);
  return found.empty() ? path : found;
}

void BlockFile::assign(const std::string& name, size_t capacity) {
  close();
  name_ = name;
  window_.assign(capacity, 0);
  valid_ = 0;
  start_ = next_ = pos_ = 0;
}

void BlockFile::fail(int io_result) {
  // The name as the error text: up to the first NUL, at most 64 characters.
  std::string shown = name_.substr(0, name_.find('\0'));
  if (shown.size() > 64) shown.resize(64);
  state_->record(io_result, shown);
}

bool BlockFile::open_with(int flags, uint32_t record_size) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = ::open(name_.c_str(), flags | O_CLOEXEC, 0644);
  record_size_ = record_size == 0 ? 1 : record_size;
  valid_ = 0;
  start_ = next_ = pos_ = 0;
  if (fd_ < 0) {
    fail(io_result_for_errno(errno, (flags & O_CREAT) != 0));
    return false;
  }
  struct stat st;
  if (::fstat(fd_, &st) == 0 && !S_ISREG(st.st_mode)) {
    ::close(fd_);
    fd_ = -1;
    fail(5);
    return false;
  }
  return true;
}

bool BlockFile::reset(uint32_t record_size) {
  name_ = find_existing_path(name_);
  return open_with(O_RDWR, record_size);
}

bool BlockFile::rewrite(uint32_t record_size) {
  return open_with(O_RDWR | O_CREAT | O_TRUNC, record_size);
}

// Reads up to n bytes at offset, retrying partial transfers; -1 on error.
static ssize_t read_fully(int fd, uint8_t* dest, size_t n, uint64_t offset) {
  size_t done = 0;
  while (done < n) {
    const ssize_t r = ::pread(fd, dest + done, n - done, static_cast<off_t>(offset + done));
    if (r < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (r == 0) break;
    done += static_cast<size_t>(r);
  }
  return static_cast<ssize_t>(done);
}

uint32_t BlockFile::read(int64_t record, void* dest, uint32_t count) {
  const uint64_t rs = record_size_;
  const uint64_t p = record < 0 ? next_ : static_cast<uint64_t>(record) * rs;
  const size_t got = read_bytes(p, dest, static_cast<size_t>(count) * rs);
  return static_cast<uint32_t>(got / rs);
}

size_t BlockFile::read_bytes(uint64_t p, void* dest, size_t bytes) {
  if (fd_ < 0) {
    fail(103);
    return 0;
  }
  next_ = pos_ = p + bytes;
  if (bytes == 0) return 0;
  auto* out = static_cast<uint8_t*>(dest);
  if (valid_ > 0 && start_ <= p && p + bytes <= start_ + valid_) {
    std::memcpy(out, window_.data() + (p - start_), bytes);
    return bytes;
  }
  if (bytes > window_.size()) {
    // Larger than the window: straight into the destination.
    const ssize_t r = read_fully(fd_, out, bytes, p);
    if (r < 0) {
      fail(io_result_for_errno(errno, false));
      return 0;
    }
    return static_cast<size_t>(r);
  }
  const ssize_t r = read_fully(fd_, window_.data(), window_.size(), p);
  if (r < 0) {
    valid_ = 0;
    fail(io_result_for_errno(errno, false));
    return 0;
  }
  valid_ = static_cast<size_t>(r);
  start_ = p;
  const size_t got = std::min(valid_, bytes);
  std::memcpy(out, window_.data(), got);
  return got;
}

uint32_t BlockFile::write(int64_t record, const void* src, uint32_t count) {
  if (fd_ < 0) {
    fail(103);
    return 0;
  }
  const uint64_t rs = record_size_;
  const uint64_t p = record < 0 ? pos_ : static_cast<uint64_t>(record) * rs;
  const uint64_t bytes = static_cast<uint64_t>(count) * rs;
  const auto* in = static_cast<const uint8_t*>(src);
  // Keep the window a true mirror of the file wherever the write touches it.
  if (valid_ > 0) {
    const uint64_t lo = std::max(p, start_), hi = std::min(p + bytes, start_ + valid_);
    if (lo < hi) std::memcpy(window_.data() + (lo - start_), in + (lo - p), hi - lo);
  }
  uint64_t done = 0;
  while (done < bytes) {
    const ssize_t w = ::pwrite(fd_, in + done, bytes - done, static_cast<off_t>(p + done));
    if (w < 0) {
      if (errno == EINTR) continue;
      fail(io_result_for_errno(errno, true));
      break;
    }
    done += static_cast<uint64_t>(w);
  }
  pos_ = p + done;
  return static_cast<uint32_t>(done / rs);
}

void BlockFile::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  valid_ = 0;
}

bool BlockFile::sync() {
  if (fd_ < 0 || ::fsync(fd_) != 0) {
    fail(fd_ < 0 ? 103 : io_result_for_errno(errno, true));
    return false;
  }
  return true;
}

uint64_t BlockFile::size_records() {
  if (fd_ < 0) return 0;
  struct stat st;
  if (::fstat(fd_, &st) != 0) {
    fail(io_result_for_errno(errno, false));
    return 0;
  }
  return static_cast<uint64_t>(st.st_size) / record_size_;
}

void BlockFile::truncate(int64_t record) {
  if (fd_ < 0) {
    fail(103);
    return;
  }
  const uint64_t p = record < 0 ? pos_ : static_cast<uint64_t>(record) * record_size_;
  if (::ftruncate(fd_, static_cast<off_t>(p)) != 0) {
    fail(io_result_for_errno(errno, true));
    return;
  }
  if (valid_ > 0 && start_ + valid_ > p) valid_ = p > start_ ? static_cast<size_t>(p - start_) : 0;
}

bool BlockFile::exists(const std::string& name) {
  struct stat st;
  return ::stat(find_existing_path(name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool BlockFile::erase() {
  close();
  if (::unlink(name_.c_str()) != 0) {
    fail(io_result_for_errno(errno, true));
    return false;
  }
  return true;
}

bool BlockFile::rename_to(const std::string& new_name) {
  close();
  if (::rename(name_.c_str(), new_name.c_str()) != 0) {
    fail(io_result_for_errno(errno, true));
    return false;
  }
  name_ = new_name;
  return true;
}

}  // namespace vk::db
