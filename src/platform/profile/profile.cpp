// Reading and writing keys of INI files, line by line, keeping every line the
// change does not touch byte for byte (line ends included). A write replaces
// the file at once: the new text goes to a temporary file in the same folder,
// which is then renamed over the old one.
#include "platform/profile/profile.h"

#include <vector>

#include "platform/dos/host_files.h"
#include "platform/text/cp1252.h"

namespace vk::profile {
namespace {

std::string_view trim(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
  return s;
}

// Names compare as Windows compares them: in the upper case of code page 1252.
bool same(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (cp1252::upper(static_cast<uint8_t>(a[i])) != cp1252::upper(static_cast<uint8_t>(b[i]))) return false;
  return true;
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

// One line of the file: its text and the line end it had ("\r\n", "\n", or
// nothing for a last line without one).
struct Line {
  std::string text;
  std::string end;
};

std::vector<Line> split_lines(const std::string& bytes) {
  std::vector<Line> lines;
  size_t start = 0;
  while (start < bytes.size()) {
    const size_t nl = bytes.find('\n', start);
    if (nl == std::string::npos) {
      lines.push_back({bytes.substr(start), ""});
      break;
    }
    const bool cr = nl > start && bytes[nl - 1] == '\r';
    lines.push_back({bytes.substr(start, nl - start - (cr ? 1 : 0)), cr ? "\r\n" : "\n"});
    start = nl + 1;
  }
  return lines;
}

std::vector<Line> read_lines(const std::string& path) {
  std::string bytes;
  if (!dos::read_host_file(path, bytes)) return {};
  return split_lines(bytes);
}

// The folder part of a path ("." when it has none).
std::string folder_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Replaces the file with `content` in one step; false when that fails (the
// old file is then left as it was).
bool replace_file(const std::string& path, const std::string& content) {
  dos::File f;
  std::string temp;
  const std::string folder = folder_of(path);
  if (dos::create_temp(folder, ".veskar-ini-", path, f, temp) != 0) return false;
  size_t put = 0;
  bool ok = f.write(content.data(), content.size(), put) == 0 && put == content.size();
  ok = ok && f.sync() == 0;
  ok = f.close() == 0 && ok;
  ok = ok && dos::rename_host(temp, path) == 0;
  if (!ok) dos::remove_host(temp);
  return ok;
}

}  // namespace

std::string read(const std::string& path, std::string_view section, std::string_view key, std::string_view fallback) {
  const std::vector<Line> lines = read_lines(dos::find_existing(path));
  bool inside = false;
  for (const Line& line : lines) {
    std::string_view name, k, v;
    if (section_of(line.text, name)) {
      if (inside) break;  // only the first section of that name counts
      inside = same(name, trim(section));
    } else if (inside && entry_of(line.text, k, v) && same(k, trim(key))) {
      return std::string(v);
    }
  }
  return std::string(fallback);
}

bool write(const std::string& given_path, std::string_view section, std::string_view key, std::string_view value) {
  const std::string path = dos::find_existing(given_path);
  std::vector<Line> lines = read_lines(path);
  // New lines end the way the file's lines do (CR LF for a new file).
  std::string eol = "\r\n";
  for (const Line& l : lines)
    if (!l.end.empty()) {
      eol = l.end;
      break;
    }
  const std::string entry = std::string(trim(key)) + "=" + std::string(trim(value));
  int section_line = -1, last_in_section = -1, key_line = -1;
  bool inside = false;
  for (size_t i = 0; i < lines.size() && key_line < 0; ++i) {
    std::string_view name, k, v;
    if (section_of(lines[i].text, name)) {
      if (inside) break;  // the section ended without the key
      inside = same(name, trim(section));
      if (inside) section_line = last_in_section = static_cast<int>(i);
    } else if (inside) {
      if (!trim(lines[i].text).empty()) last_in_section = static_cast<int>(i);
      if (entry_of(lines[i].text, k, v) && same(k, trim(key))) key_line = static_cast<int>(i);
    }
  }
  if (key_line >= 0) {
    lines[static_cast<size_t>(key_line)].text = entry;
  } else if (section_line >= 0) {
    Line& before = lines[static_cast<size_t>(last_in_section)];
    if (before.end.empty()) before.end = eol;
    lines.insert(lines.begin() + last_in_section + 1, Line{entry, eol});
  } else {
    if (!lines.empty() && lines.back().end.empty()) lines.back().end = eol;
    if (!lines.empty() && !trim(lines.back().text).empty()) lines.push_back({"", eol});
    lines.push_back({"[" + std::string(trim(section)) + "]", eol});
    lines.push_back({entry, eol});
  }
  std::string bytes;
  for (const Line& l : lines) bytes += l.text + l.end;
  return replace_file(path, bytes);
}

std::vector<std::string> keys(const std::string& path, std::string_view section) {
  const std::vector<Line> lines = read_lines(dos::find_existing(path));
  std::vector<std::string> out;
  bool inside = false;
  for (const Line& line : lines) {
    std::string_view name, k, v;
    if (section_of(line.text, name)) {
      if (inside) break;
      inside = same(name, trim(section));
    } else if (inside && entry_of(line.text, k, v)) {
      bool seen = false;
      for (const std::string& o : out) seen = seen || same(o, k);
      if (!seen) out.emplace_back(k);
    }
  }
  return out;
}

bool remove(const std::string& given_path, std::string_view section, std::string_view key) {
  const std::string path = dos::find_existing(given_path);
  std::vector<Line> lines = read_lines(path);
  size_t from = lines.size(), to = lines.size();  // the lines to drop: [from, to)
  bool inside = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string_view name, k, v;
    if (section_of(lines[i].text, name)) {
      if (inside) {
        if (key.empty()) to = i;
        break;
      }
      inside = same(name, trim(section));
      if (inside && key.empty()) from = i;
    } else if (inside && !key.empty() && entry_of(lines[i].text, k, v) && same(k, trim(key))) {
      from = i;
      to = i + 1;
      break;
    }
  }
  if (from >= lines.size()) return true;  // nothing to remove
  lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(from), lines.begin() + static_cast<std::ptrdiff_t>(to));
  std::string bytes;
  for (const Line& l : lines) bytes += l.text + l.end;
  return replace_file(path, bytes);
}

}  // namespace vk::profile
