// Print job file names and the printer entry's parts.
#include "platform/print/job_files.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

namespace vk::print {
namespace {

// Makes the parents first, shortest path first: "a/b/c" makes "a", then "a/b", then "a/b/c". An
// existing folder is success and an empty path failure; EEXIST also counts as success.
bool make_folders(const std::string& path) {
  if (path.empty() || is_folder(path)) return !path.empty();
  const size_t slash = path.find_last_of('/');
  if (slash != std::string::npos && slash > 0 && !make_folders(path.substr(0, slash))) return false;
  return ::mkdir(path.c_str(), 0777) == 0 || errno == EEXIST;
}

std::string job_name(const std::string& folder, int n) {
  char name[32];
  // At least three digits: n = 7 gives job-007.pdf, n = 1234 gives job-1234.pdf.
  std::snprintf(name, sizeof name, "job-%03d.pdf", n);
  return folder + (folder.empty() || folder.back() == '/' ? "" : "/") + name;
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

}  // namespace

bool is_folder(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string numbered_job_file(const std::string& folder, int n) {
  std::string f = folder;
  while (f.size() > 1 && f.back() == '/') f.pop_back();
  if (!make_folders(f)) return {};
  return job_name(f, n);
}

int next_free_job_number(const std::string& folder) {
  struct stat st {};
  int n = 1;
  while (n < 100000 && ::stat(job_name(folder, n).c_str(), &st) == 0) ++n;
  return n;
}

// " LPT , pscript , FILE: " gives "LPT", "pscript" and "FILE:"; the port takes everything after
// the second comma, further commas included.
bool parse_device_entry(std::string_view value, DeviceEntry& out) {
  const size_t c1 = value.find(',');
  if (c1 == std::string_view::npos) return false;
  const size_t c2 = value.find(',', c1 + 1);
  if (c2 == std::string_view::npos) return false;
  out.name = std::string(trimmed(value.substr(0, c1)));
  out.driver = std::string(trimmed(value.substr(c1 + 1, c2 - c1 - 1)));
  out.port = std::string(trimmed(value.substr(c2 + 1)));
  return true;
}

}  // namespace vk::print
