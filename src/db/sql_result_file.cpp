// The query result file: buffered writes to a temporary file, forced to disk
// and renamed over the target at the end.
#include "db/sql_result_file.h"

#include "platform/dos/host_files.h"

namespace vk::sql {
namespace {

constexpr size_t kFlushAt = 1 << 16;

std::string folder_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

bool ResultFile::open(const std::string& host_path) {
  abandon();
  target_ = dos::find_existing(host_path);
  // A read-only file, or a folder or device of that name, is never replaced.
  if (dos::is_read_only_host(target_) || (dos::is_host_entry(target_) && !dos::is_host_file(target_))) return false;
  failed_ = false;
  pending_.clear();
  if (dos::create_temp(folder_of(target_), "SQL$", target_, file_, temp_) != 0) {
    temp_.clear();
    return false;
  }
  return true;
}

bool ResultFile::flush() {
  size_t put = 0;
  if (!failed_ && !pending_.empty() && (file_.write(pending_.data(), pending_.size(), put) != 0 || put != pending_.size()))
    failed_ = true;
  pending_.clear();
  return !failed_;
}

bool ResultFile::write_line(std::string_view line) {
  if (failed_ || temp_.empty()) return false;
  pending_.append(line);
  pending_.append("\r\n");
  return pending_.size() < kFlushAt || flush();
}

bool ResultFile::commit() {
  if (temp_.empty()) return false;
  const bool written = flush() && file_.sync() == 0 && file_.close() == 0;
  if (!written || dos::rename_host(temp_, target_) != 0) {
    abandon();
    return false;
  }
  temp_.clear();
  return true;
}

void ResultFile::abandon() {
  if (temp_.empty()) return;
  file_.close();
  dos::remove_host(temp_);
  temp_.clear();
  pending_.clear();
}

}  // namespace vk::sql
