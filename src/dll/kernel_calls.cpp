// Provided KERNEL calls: profile files, the Windows folders, the module's
// file name, version and mode flags, free memory, and the lstr text calls.
#include <cstring>
#include <string>
#include <vector>

#include "builtins/system_variables.h"
#include "dll/provided_exports.h"
#include "mem/area_vocabulary.h"
#include "platform/dos/host_files.h"
#include "platform/profile/profile.h"
#include "sys/files.h"
#include "sys/modules.h"
#include "sys/profiles.h"

namespace vk {
namespace {

// What a missing key reads as, so that it can be told from an empty value.
constexpr std::string_view kMissing{"\x01", 1};

// The host path of a profile file named by the text at argument i (WIN.INI
// when `win_ini`); false when there is none.
bool profile_file(ApiCall& c, int i, bool win_ini, std::string& host) {
  std::string name = "WIN.INI";
  if (!win_ini && !c.text(i, name)) return false;
  return profile_host_path(c.rt, name, host);
}

// The keys of a section into the buffer of argument i: each ends with a
// zero, the list with another; a list that does not fit is cut and ends with
// two zeros. Answers the bytes copied without the last zero.
uint32_t key_list(ApiCall& c, int i, const std::vector<std::string>& keys, uint32_t size) {
  std::string list;
  for (const std::string& k : keys) list += k + '\0';
  if (size < 2) return 0;
  uint8_t* p = c.buffer(i, size);
  if (!p) return 0;
  if (list.size() + 1 <= size) {
    std::memcpy(p, list.data(), list.size());
    p[list.size()] = 0;
    if (list.empty()) p[1] = 0;
    return static_cast<uint32_t>(list.size());
  }
  std::memcpy(p, list.data(), size - 2);
  p[size - 2] = p[size - 1] = 0;
  return size - 2;
}

// GetPrivateProfileString and GetProfileString: section, key, default,
// buffer, size, [file]. The value (or the default, trailing blanks removed)
// cut to size - 1 bytes; answers the bytes copied. A null key lists the
// section's keys.
uint32_t profile_string(ApiCall& c, bool win_ini) {
  std::string section, key, fallback, host;
  bool no_key = false, no_default = false;
  const uint32_t size = c.word(5);
  if (!c.text(1, section)) return 0;
  if (!c.text(2, key, &no_key) && !no_key) return 0;
  if (!c.text(3, fallback, &no_default) && !no_default) return 0;
  while (!fallback.empty() && fallback.back() == ' ') fallback.pop_back();
  const bool found = profile_file(c, 6, win_ini, host);
  if (no_key) return key_list(c, 4, found ? profile::keys(host, section) : std::vector<std::string>(), size);
  const std::string value = found ? profile::read(host, section, key, fallback) : fallback;
  const int32_t n = c.put_text(4, value, size);
  return n < 0 ? 0 : static_cast<uint32_t>(n);
}

// GetPrivateProfileInt and GetProfileInt: section, key, default, [file]. The
// value's leading number (0 when it starts with none), else the default.
uint32_t profile_int(ApiCall& c, bool win_ini) {
  std::string section, key, host;
  const uint16_t fallback = c.word(3);
  if (!c.text(1, section) || !c.text(2, key) || !profile_file(c, 4, win_ini, host)) return fallback;
  const std::string value = profile::read(host, section, key, kMissing);
  if (value == kMissing) return fallback;
  size_t i = 0;
  const bool negative = !value.empty() && value[0] == '-';
  if (negative || (!value.empty() && value[0] == '+')) ++i;
  uint32_t v = 0;
  for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i) v = v * 10 + static_cast<uint32_t>(value[i] - '0');
  return static_cast<uint16_t>(negative ? 0u - v : v);
}

// WritePrivateProfileString and WriteProfileString: section, key, value,
// [file]. A null key removes the section, a null value the key.
uint32_t write_profile(ApiCall& c, bool win_ini) {
  std::string section, key, value, host;
  bool no_key = false, no_value = false;
  if (!c.text(1, section)) return 0;
  if (!c.text(2, key, &no_key) && !no_key) return 0;
  if (!no_key && !c.text(3, value, &no_value) && !no_value) return 0;
  if (!profile_file(c, 4, win_ini, host)) return 0;
  if (no_key || no_value) return profile::remove(host, section, no_key ? std::string() : key) ? 1 : 0;
  return profile::write(host, section, key, value) ? 1 : 0;
}

uint32_t get_private_profile_string(ApiCall& c) { return profile_string(c, false); }
uint32_t get_profile_string(ApiCall& c) { return profile_string(c, true); }
uint32_t get_private_profile_int(ApiCall& c) { return profile_int(c, false); }
uint32_t get_profile_int(ApiCall& c) { return profile_int(c, true); }
uint32_t write_private_profile_string(ApiCall& c) { return write_profile(c, false); }
uint32_t write_profile_string(ApiCall& c) { return write_profile(c, true); }

// A folder into buffer 1 of size 2: its length, or the size it needs when
// the buffer is too small.
uint32_t folder(ApiCall& c, std::string_view path) {
  const uint32_t size = c.word(2);
  if (size <= path.size()) return static_cast<uint32_t>(path.size() + 1);
  const int32_t n = c.put_text(1, path, size);
  return n < 0 ? 0 : static_cast<uint32_t>(n);
}
uint32_t get_windows_directory(ApiCall& c) { return folder(c, "C:\\WINDOWS"); }
uint32_t get_system_directory(ApiCall& c) { return folder(c, "C:\\WINDOWS\\SYSTEM"); }

// GetModuleFileName(module, buffer, size): the program's file as a DOS name
// for the runtime's module or instance handle.
uint32_t get_module_file_name(ApiCall& c) {
  const uint16_t h = c.word(1);
  if (h != kRuntimeModuleHandle && h != static_cast<uint16_t>(kInstanceHandle)) return 0;
  const std::string name = files(c.rt).fs.dos_name_of(dos::absolute_host_path(c.rt.start.program_path));
  const int32_t n = c.put_text(2, name, c.word(3));
  return n < 0 ? 0 : static_cast<uint32_t>(n);
}

uint32_t get_version(ApiCall&) { return kVersionWord; }
// Protected mode, 486, enhanced mode, coprocessor.
uint32_t get_win_flags(ApiCall&) { return 0x0001 | 0x0008 | 0x0020 | 0x0400; }
uint32_t get_free_space(ApiCall& c) { return areas(c.rt).table.free_space(); }

uint32_t lstrlen(ApiCall& c) {
  std::string s;
  return c.text(1, s) ? static_cast<uint32_t>(s.size()) : 0;
}

// lstrcpy(destination, source) and lstrcat: the destination's pointer, or 0
// when a pointer is refused (the destination must hold the whole result).
uint32_t copy_text(ApiCall& c, bool append) {
  std::string dst, src;
  if (!c.text(2, src)) return 0;
  if (append && !c.text(1, dst)) return 0;
  const std::string result = dst + src;
  uint8_t* p = c.buffer(1, static_cast<uint32_t>(result.size() + 1));
  if (!p) return 0;
  std::memcpy(p, result.c_str(), result.size() + 1);
  return c.arg(1);
}
uint32_t lstrcpy(ApiCall& c) { return copy_text(c, false); }
uint32_t lstrcat(ApiCall& c) { return copy_text(c, true); }

}  // namespace

void add_kernel_exports(std::vector<ProvidedExport>& out) {
  out.insert(out.end(), {
      {"KERNEL", "GetVersion", 3, get_version},
      {"KERNEL", "GetModuleFileName", 49, get_module_file_name},
      {"KERNEL", "GetProfileInt", 57, get_profile_int},
      {"KERNEL", "GetProfileString", 58, get_profile_string},
      {"KERNEL", "WriteProfileString", 59, write_profile_string},
      {"KERNEL", "lstrcpy", 88, lstrcpy},
      {"KERNEL", "lstrcat", 89, lstrcat},
      {"KERNEL", "lstrlen", 90, lstrlen},
      {"KERNEL", "GetPrivateProfileInt", 127, get_private_profile_int},
      {"KERNEL", "GetPrivateProfileString", 128, get_private_profile_string},
      {"KERNEL", "WritePrivateProfileString", 129, write_private_profile_string},
      {"KERNEL", "GetWinFlags", 132, get_win_flags},
      {"KERNEL", "GetWindowsDirectory", 134, get_windows_directory},
      {"KERNEL", "GetSystemDirectory", 135, get_system_directory},
      {"KERNEL", "GetFreeSpace", 169, get_free_space},
  });
}

}  // namespace vk
