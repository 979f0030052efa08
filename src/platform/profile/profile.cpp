// Reading and writing keys of INI files, line by line, keeping every line the
// change does not touch.
#include "platform/profile/profile.h"

#include <strings.h>

#include <fstream>
#include <sstream>
#include <vector>

namespace vk::profile {
namespace {

std::string_view trim(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
  return s;
}

bool same(std::string_view a, std::string_view b) {
  return a.size() == b.size() && ::strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// The section name of a "[name]" line, or false.
bool section_of(std::string_view line, std::string_view& name) {
  line = trim(line);
  if (line.size() < 2 || line.front() != '[') return false;
  const size_t close = line.find(']');
  if (close == std::string_view::npos) return false;
  name = trim(line.substr(1, close - 1));
  return true;
}

// Key and value of a "key=value" line, or false (comments, blank lines).
bool entry_of(std::string_view line, std::string_view& key, std::string_view& value) {
  const std::string_view t = trim(line);
  if (t.empty() || t.front() == ';') return false;
  const size_t eq = line.find('=');
  if (eq == std::string_view::npos) return false;
  key = trim(line.substr(0, eq));
  value = trim(line.substr(eq + 1));
  return true;
}

std::vector<std::string> read_lines(const std::string& path, bool& exists) {
  std::vector<std::string> lines;
  std::ifstream in(path, std::ios::binary);
  exists = static_cast<bool>(in);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

}  // namespace

std::string read(const std::string& path, std::string_view section, std::string_view key, std::string_view fallback) {
  bool exists;
  const std::vector<std::string> lines = read_lines(path, exists);
  bool inside = false;
  for (const std::string& line : lines) {
    std::string_view name, k, v;
    if (section_of(line, name)) {
      inside = same(name, trim(section));
    } else if (inside && entry_of(line, k, v) && same(k, trim(key))) {
      return std::string(v);
    }
  }
  return std::string(fallback);
}

bool write(const std::string& path, std::string_view section, std::string_view key, std::string_view value) {
  bool exists;
  std::vector<std::string> lines = read_lines(path, exists);
  const std::string entry = std::string(trim(key)) + "=" + std::string(value);
  int section_line = -1, last_in_section = -1, key_line = -1;
  bool inside = false;
  for (size_t i = 0; i < lines.size() && key_line < 0; ++i) {
    std::string_view name, k, v;
    if (section_of(lines[i], name)) {
      if (inside) break;  // the section ended without the key
      inside = same(name, trim(section));
      if (inside) section_line = last_in_section = static_cast<int>(i);
    } else if (inside) {
      if (!trim(lines[i]).empty()) last_in_section = static_cast<int>(i);
      if (entry_of(lines[i], k, v) && same(k, trim(key))) key_line = static_cast<int>(i);
    }
  }
  if (key_line >= 0) {
    lines[static_cast<size_t>(key_line)] = entry;
  } else if (section_line >= 0) {
    lines.insert(lines.begin() + last_in_section + 1, entry);
  } else {
    if (!lines.empty() && !trim(lines.back()).empty()) lines.emplace_back();
    lines.push_back("[" + std::string(trim(section)) + "]");
    lines.push_back(entry);
  }
  std::ostringstream text;
  for (const std::string& l : lines) text << l << "\r\n";
  const std::string bytes = text.str();
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  return static_cast<bool>(out);
}

}  // namespace vk::profile
