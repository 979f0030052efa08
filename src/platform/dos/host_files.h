// Files named by host paths (UTF-8) for the engines that keep their own file
// names (tables, memos, indexes, program images): opening, temporary files,
// removing and renaming, found whatever their case by the DOS layer's rule.
#pragma once
#include <string>
#include <string_view>

#include "platform/dos/dos_fs.h"

namespace vk::dos {

// `path` when it exists; else the entry of its folder with the same name apart
// from case (the rule of `lookup_entry`); else `path` unchanged.
std::string find_existing(const std::string& path);

// The path made absolute against the current folder of the process (as it
// is now; later changes of folder do not move it).
std::string absolute_host_path(const std::string& path);

// Opens an existing regular file (`create` false), or creates or empties one
// (`create` true). A folder or other non-regular entry is refused with 5, and
// so is writing to a read-only file (even for root).
uint16_t open_host(const std::string& path, Access access, bool create, File& out);

// Creates a new empty file "<folder>/<stem>XXXXXX" with a unique ending, open
// for reading and writing, with the permissions of the file `like` when that
// exists; `path` receives its name.
uint16_t create_temp(const std::string& folder, const std::string& stem, const std::string& like, File& out,
                     std::string& path);

uint16_t remove_host(const std::string& path);
uint16_t rename_host(const std::string& from, const std::string& to);
// True when `path` is an existing read-only file (no write permission for its
// owner): the runtime does not write, empty or replace it, even as root.
bool is_read_only_host(const std::string& path);
// True when `path` (found whatever its case) is an existing regular file.
bool is_host_file(const std::string& path);
// True when `path` (found whatever its case) names an existing entry of any kind.
bool is_host_entry(const std::string& path);
// The whole content of a regular file; false when it cannot be read.
bool read_host_file(const std::string& path, std::string& out);
// Creates or replaces a file with `content`; false when that fails.
bool write_host_file(const std::string& path, std::string_view content);
// The same, never leaving a part-written file under `path`: the content goes
// into a temporary file of the same folder, forced to disk and renamed over
// `path` only when all of it was written; on failure the old file stays.
bool replace_host_file(const std::string& path, std::string_view content);

}  // namespace vk::dos
