// WRITEINI and @READINI$: keys of private profile files, with the names of
// files without a folder taken in the Windows folder of drive C:.
#include "sys/profiles.h"

#include "interp/errors.h"
#include "interp/handler_kit.h"
#include "interp/scanner.h"
#include "interp/tokens.h"
#include "platform/profile/profile.h"
#include "sys/files.h"

namespace vk {
namespace {

// A text handed to Windows as a zero-terminated string: a byte 0 ends it.
std::string c_string(std::string_view s) { return std::string(s.substr(0, s.find('\0'))); }

// The next argument as a zero-terminated string.
std::string scan_c_string(Runtime& rt, uint8_t separator, uint8_t expected) {
  scan_argument(rt, separator, expected);
  return c_string(rt.in.r.text().view());
}

void stmt_writeini(Runtime& rt) {
  const std::string file = scan_c_string(rt, ',', EXPECT_RAW_TEXT);
  const std::string section = scan_c_string(rt, ',', EXPECT_ANY);
  const std::string key = scan_c_string(rt, '=', EXPECT_ANY);
  const std::string value = scan_c_string(rt, SEP_REST, EXPECT_ANY);
  std::string host;
  if (!profile_host_path(rt, file, host) || !profile::write(host, section, key, value))
    raise_warning(rt, 303, Bytes::of(file));
}

void fn_readini(Runtime& rt) {
  const std::string file = scan_c_string(rt, ',', EXPECT_RAW_TEXT);
  const std::string section = scan_c_string(rt, ',', EXPECT_ANY);
  const std::string key = scan_c_string(rt, ')', EXPECT_ANY);
  std::string host, value;
  if (profile_host_path(rt, file, host)) value = c_string(profile::read(host, section, key));
  Text& t = rt.in.r.new_text();
  t.set(value);  // at most 255 bytes, as the buffer Windows fills
  trim_blanks(t);
  set_text_result(rt);
}

}  // namespace

bool profile_host_path(Runtime& rt, std::string_view name, std::string& host) {
  if (name.empty()) return false;
  const bool has_folder = name.find_first_of("\\/:") != std::string_view::npos;
  const std::string dos = has_folder ? std::string(name) : "C:\\WINDOWS\\" + std::string(name);
  return files(rt).fs.host_path(dos, host) == 0;
}

std::string win_ini_value(Runtime& rt, std::string_view section, std::string_view key) {
  std::string host;
  if (!profile_host_path(rt, "WIN.INI", host)) return {};
  return profile::read(host, section, key);
}

void install_profiles(Dispatch& d) {
  d.statements[stmt::WRITEINI] = stmt_writeini;
  d.functions[fn::READINI_TEXT] = fn_readini;
}

}  // namespace vk
