// The result file of a query: written under a temporary name next to it and
// put in its place only when the whole result is there, so a failed query
// leaves the previous file as it was.
#pragma once
#include <string>
#include <string_view>

#include "platform/dos/dos_fs.h"

namespace vk::sql {

class ResultFile {
 public:
  ResultFile() = default;
  ResultFile(const ResultFile&) = delete;
  ResultFile& operator=(const ResultFile&) = delete;
  ~ResultFile() { abandon(); }

  // Starts a new file that will replace `host_path`; false when it cannot be
  // made.
  bool open(const std::string& host_path);
  // Adds a line and its CR LF; false once a write failed.
  bool write_line(std::string_view line);
  // Writes the rest to disk and renames the file into place; false when that
  // failed (the temporary file is removed then).
  bool commit();
  // Drops the temporary file, leaving the target alone.
  void abandon();

 private:
  bool flush();
  std::string target_, temp_, pending_;
  dos::File file_;
  bool failed_ = false;
};

}  // namespace vk::sql
