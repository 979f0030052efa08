// Work on names rather than handles: COPY, CHDIR, MKDIR, RMDIR, @FILESIZE,
// the directory search, the current directory, disk sizes, long and short
// names, and the system variables of files and drives (%IORESULT, $DRIVE,
// $WINDIR, $SYSDIR, %LONGNAMES).
#include <cstdint>
#include <vector>

#include "interp/errors.h"
#include "interp/handler_kit.h"
#include "interp/scanner.h"
#include "interp/tokens.h"
#include "sys/files.h"

namespace vk {
namespace {

constexpr size_t kCopyBuffer = 16384;
constexpr uint8_t kSearchAttributes = 0x37;
constexpr int kMaxDirName = 79;

// The text register as a name (the register may change while it is used).
std::string scan_name(Runtime& rt, uint8_t separator, uint8_t expected) {
  scan_argument(rt, separator, expected);
  return rt.in.r.text().str();
}

void stmt_copy(Runtime& rt) {
  rt.io.pending_error = 0;
  Files& fs = files(rt);
  const std::string from = scan_name(rt, '>', EXPECT_RAW_TEXT);
  const Text from_text(from);
  if (long_file_names_supported(rt) && !fs.fs.exists(from)) {
    rt.io.pending_error = dos::kFileNotFound;  // kept for %IORESULT as in the other failures
    return raise_error(rt, 300, from_text);
  }
  const std::string to = scan_name(rt, SEP_REST, EXPECT_RAW_TEXT);
  const Text to_text(to);
  dos::File src, dst;
  if (const uint16_t e = fs.fs.open(from, dos::Access::Read, src)) {
    rt.io.pending_error = e;
    return raise_error(rt, 300, from_text);
  }
  // Creating the destination would empty the source when both are one file.
  if (fs.fs.same_file(from, to)) return raise_error(rt, 301, to_text);
  if (const uint16_t e = fs.fs.create(to, dst)) {
    rt.io.pending_error = e;
    return raise_error(rt, 301, to_text);
  }
  std::vector<uint8_t> buf(kCopyBuffer);
  for (;;) {
    size_t got = 0, put = 0;
    if (const uint16_t e = src.read(buf.data(), buf.size(), got)) {
      rt.io.pending_error = e;
      return raise_error(rt, 302, from_text);
    }
    if (got == 0) break;
    if (const uint16_t e = dst.write(buf.data(), got, put)) {
      rt.io.pending_error = e;
      // A full disk leaves a shorter file and the error for %IORESULT; other
      // write failures are fatal.
      if (e != dos::kDiskFull) raise_error(rt, 303, to_text);
      return;
    }
  }
  if (const uint16_t e = dst.close()) rt.io.pending_error = e;
}

// The directory name of CHDIR, MKDIR and RMDIR: one trailing backslash is
// dropped unless the name is a root like "C:\".
std::string scan_dir_name(Runtime& rt) {
  std::string n = scan_name(rt, SEP_REST, EXPECT_RAW_TEXT);
  if (n.size() > 3 && n.back() == '\\') n.pop_back();
  if (n.size() > kMaxDirName) n.resize(kMaxDirName);
  return n;
}

void stmt_chdir(Runtime& rt) {
  const std::string n = scan_dir_name(rt);
  dos::DosFs& fs = files(rt).fs;
  rt.io.dos_error = 0;
  if (n.empty()) return;
  if (n.size() >= 2 && n[1] == ':') {
    if (fs.set_current_drive(n[0]) != 0) {
      rt.io.dos_error = dos::kInvalidDrive;
      return;
    }
    if (n.size() == 2) return;
  }
  rt.io.dos_error = fs.change_dir(n);
}

void stmt_mkdir(Runtime& rt) {
  const std::string n = scan_dir_name(rt);
  rt.io.dos_error = files(rt).fs.make_dir(n);
}

void stmt_rmdir(Runtime& rt) {
  const std::string n = scan_dir_name(rt);
  rt.io.dos_error = files(rt).fs.remove_dir(n);
}

void fn_filesize(Runtime& rt) {
  const std::string n = scan_name(rt, ')', EXPECT_RAW_TEXT);
  Files& fs = files(rt);
  dos::File f;
  int64_t size = 0;
  if (n.empty() || (long_file_names_supported(rt) && !fs.fs.exists(n))) {
    raise_warning(rt, 209, Text(n));
  } else if (const uint16_t e = fs.fs.open(n, dos::Access::Read, f)) {
    rt.io.pending_error = e;
    raise_warning(rt, 209, Text(n));
  } else {
    f.size(size);
  }
  set_long_result(rt, static_cast<int32_t>(size > INT32_MAX ? INT32_MAX : size));
}

// A found entry as the program sees it: directories in square brackets.
void found_result(Runtime& rt, uint16_t e, const dos::FoundEntry& f) {
  rt.io.dos_error = e;
  if (e) return set_text_result(rt, "");
  if (f.info.attr & dos::ATTR_DIRECTORY) set_text_result(rt, "[" + f.name + "]");
  else set_text_result(rt, f.name);
}

void fn_findfirst(Runtime& rt) {
  const std::string mask = scan_name(rt, ')', EXPECT_TEXT);
  Files& fs = files(rt);
  dos::FoundEntry f;
  const uint16_t e = fs.fs.find_first(mask, kSearchAttributes, fs.search, f);
  fs.searched = true;
  found_result(rt, e, f);
}

void fn_findnext(Runtime& rt) {
  Files& fs = files(rt);
  dos::FoundEntry f;
  found_result(rt, fs.searched ? dos::DosFs::find_next(fs.search, f) : dos::kNoMoreFiles, f);
}

// Drive argument: the first character in upper case; "@" or nothing is the
// current drive.
char scan_drive(Runtime& rt) {
  scan_argument(rt, ')', EXPECT_TEXT);
  const Text& t = rt.in.r.text();
  const uint8_t c = t.len ? upper_byte(t.b[0]) : '@';
  return c == '@' ? 0 : static_cast<char>(c);
}

void fn_getdir(Runtime& rt) {
  const char drive = scan_drive(rt);
  std::string dir;
  if (const uint16_t e = files(rt).fs.current_dir(drive, dir)) rt.io.dos_error = e;
  set_text_result(rt, dir);
}

void disk_result(Runtime& rt, bool total_size) {
  const char drive = scan_drive(rt);
  uint64_t total = 0, free = 0;
  int32_t v = -1;
  if (files(rt).fs.disk_space(drive, total, free) == 0) {
    const uint64_t n = total_size ? total : free;
    v = n > INT32_MAX ? INT32_MAX : static_cast<int32_t>(n);  // no wrap above 2 GiB
  }
  set_long_result(rt, v);
}

void fn_disksize(Runtime& rt) { disk_result(rt, true); }
void fn_diskfree(Runtime& rt) { disk_result(rt, false); }

// Linux keeps no 8.3 aliases, so a name is its own short name; what remains
// of the short-name query is that it is empty for a name that does not exist.
void fn_shortname(Runtime& rt) {
  const std::string n = scan_name(rt, ')', EXPECT_TEXT);
  if (long_file_names_supported(rt) && !files(rt).fs.exists(n)) return set_text_result(rt, "");
  set_text_result(rt, n);
}

void fn_longname(Runtime& rt) {
  const std::string n = scan_name(rt, ')', EXPECT_TEXT);
  set_text_result(rt, long_file_names_supported(rt) ? files(rt).fs.long_name(n) : n);
}

// ---- system variables ----

bool sv_ioresult(Runtime& rt) {
  rt.in.r.int_value = static_cast<int16_t>(rt.io.pending_error | rt.io.dos_error);
  rt.io.pending_error = 0;
  rt.io.dos_error = 0;
  rt.in.r.value_kind = KIND_TEXT;
  return true;
}

bool sv_drive(Runtime& rt) {
  std::string dir;
  files(rt).fs.current_dir(0, dir);
  set_text_result(rt, dir.substr(0, 2));
  return true;
}

// The Windows folders live on drive C:, made on first use.
bool windows_folder(Runtime& rt, std::string_view dir) {
  files(rt).fs.exists(dir);
  set_text_result(rt, dir);
  return true;
}

bool sv_windir(Runtime& rt) { return windows_folder(rt, "C:\\WINDOWS"); }
bool sv_sysdir(Runtime& rt) { return windows_folder(rt, "C:\\WINDOWS\\SYSTEM"); }

bool sv_longnames(Runtime& rt) {
  rt.in.r.int_value = long_file_names_supported(rt) ? 1 : 0;
  return true;
}

}  // namespace

void install_directories(Dispatch& d) {
  d.statements[stmt::COPY] = stmt_copy;
  d.statements[stmt::CHDIR] = stmt_chdir;
  d.statements[stmt::MKDIR] = stmt_mkdir;
  d.statements[stmt::RMDIR] = stmt_rmdir;
  d.functions[fn::FILESIZE] = fn_filesize;
  d.functions[fn::FINDFIRST_TEXT] = fn_findfirst;
  d.functions[fn::FINDNEXT_TEXT] = fn_findnext;
  d.functions[fn::GETDIR_TEXT] = fn_getdir;
  d.functions[fn::DISKSIZE] = fn_disksize;
  d.functions[fn::DISKFREE] = fn_diskfree;
  d.functions[fn::SHORTNAME_TEXT] = fn_shortname;
  d.functions[fn::LONGNAME_TEXT] = fn_longname;
  d.sysvars[sysv::IORESULT] = sv_ioresult;
  d.sysvars[sysv::DRIVE] = sv_drive;
  d.sysvars[sysv::WINDIR] = sv_windir;
  d.sysvars[sysv::SYSDIR] = sv_sysdir;
  d.sysvars[sysv::LONGNAMES] = sv_longnames;
}

}  // namespace vk
