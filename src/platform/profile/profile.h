// INI files with Windows profile semantics: sections and keys compared without
// regard to case, blanks around names and values trimmed, ";" comment lines,
// and the caller's default for a missing key. Texts are code page 1252 bytes,
// as the files hold them.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace vk::profile {

// The value of `key` in `section` of the file, or `fallback` when the file,
// the section or the key is missing.
std::string read(const std::string& path, std::string_view section, std::string_view key,
                 std::string_view fallback = {});

// Writes `key=value` into `section`, replacing the key's line or adding the key
// at the end of the section (the section at the end of the file when it is
// new). Other lines stay as they are. Returns false when the file cannot be
// written.
bool write(const std::string& path, std::string_view section, std::string_view key, std::string_view value);

// The keys of the first section of that name, in file order, each name once.
std::vector<std::string> keys(const std::string& path, std::string_view section);

// Removes the key's line from the section, or with an empty key the whole
// section (its header and its lines up to the next section). Other lines stay
// as they are; a missing file, section or key is left alone. Returns false
// when the file cannot be written.
bool remove(const std::string& path, std::string_view section, std::string_view key);

}  // namespace vk::profile
