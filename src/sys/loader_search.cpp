// The loader's search over the DOS names.
#include "sys/loader_search.h"

#include <algorithm>
#include <vector>

#include "platform/dos/host_files.h"
#include "platform/process/spawn.h"

namespace vk {

// Any backslash, slash or colon counts, so a bare drive name such as "C:PROG" also has a folder.
bool has_folder(std::string_view name) { return name.find_first_of("\\/:") != std::string_view::npos; }

uint16_t loader_search(dos::DosFs& fs, const std::string& name, bool exe_default, std::string& host) {
  // A name with a folder is tried only as given; a bare name is tried in the current folder, then
  // the two Windows folders.
  const std::vector<std::string> folders = has_folder(name) ? std::vector<std::string>{""}
                                                            : std::vector<std::string>{"", "C:\\WINDOWS\\",
                                                                                       "C:\\WINDOWS\\SYSTEM\\"};
  const size_t cut = name.find_last_of("\\/:");
  // Only a dot after the last separator counts, so "A.B\PROG" has no extension.
  const bool no_extension = name.find('.', cut == std::string::npos ? 0 : cut + 1) == std::string::npos;
  std::vector<std::string> candidates;
  for (const std::string& f : folders) {
    candidates.push_back(f + name);
    // In each folder the name as given is tried before the name with ".EXE".
    if (exe_default && no_extension) candidates.push_back(f + name + ".EXE");
  }
  // The answer starts at 2 and can only rise to 3; a later candidate never lowers it.
  uint16_t error = kLoaderFileNotFound;
  for (const std::string& c : candidates) {
    const uint16_t e = fs.host_path(c, host);
    if (e == 0) {
      host = dos::find_existing(host);
      const process::FileKind k = process::classify(host);
      if (k != process::FileKind::Missing && k != process::FileKind::Folder) return 0;
      const size_t slash = host.rfind('/');
      // A missing file whose parent is no folder gives 3; max with 1 keeps "/" when the slash is
      // the first character.
      if (has_folder(name) && slash != std::string::npos &&
          process::classify(host.substr(0, std::max<size_t>(slash, 1))) != process::FileKind::Folder)
        error = kLoaderPathNotFound;
    } else if (e == kLoaderPathNotFound && has_folder(name)) {
      error = kLoaderPathNotFound;
    }
  }
  return error;
}

}  // namespace vk
