// The 15 file handles: ASSIGN and the statements that open, close, erase and
// rename through them, the buffered text channel behind PRINT # and INPUT #,
// the byte channel (OPENRW, PUTBYTE, SEEK, @GETBYTE, @FILEPOS, @LOF), and the
// handle functions @EOF, @FILEATTR and @FILEDATE$.
#include "sys/files.h"

#include <algorithm>

#include "interp/errors.h"
#include "interp/handler_kit.h"
#include "interp/numbers.h"
#include "interp/scanner.h"
#include "interp/tokens.h"
#include "platform/dos/windows_dir.h"

namespace vk {
namespace {

// I/O errors of the channels besides the DOS codes.
constexpr uint16_t kIoReadPastEnd = 100;
constexpr uint16_t kIoNotAssigned = 102;
constexpr uint16_t kIoNotOpen = 103;
constexpr uint16_t kIoNotForReading = 104;
constexpr uint16_t kIoNotForWriting = 105;
constexpr uint16_t kIoSeekError = 25;  // DOS "seek error": a position before the start

constexpr size_t kTextBuffer = 4096;
constexpr uint8_t kEndOfText = 0x1A;

// The version the runtime reports (Windows 3.95) decides the long-name mode.
constexpr int kWindowsMajor = 3, kWindowsMinor = 95;

void store(Runtime& rt, uint16_t code) {
  if (code != 0) rt.io.pending_error = code;
}

// Writes out what the text channel holds; a failure becomes the pending error.
void flush_text(Runtime* rt, TextChannel& c) {
  if (c.mode != TextChannel::OUTPUT || c.len == 0) return;
  size_t put = 0;
  const uint16_t e = c.file.write(c.buf.data(), c.len, put);
  c.len = 0;
  if (rt) store(*rt, e);
}

void close_text(Runtime* rt, TextChannel& c) {
  flush_text(rt, c);
  c.file.close();
  c.mode = TextChannel::CLOSED;
  c.pos = c.len = 0;
}

// "#n" and the separator; 0 when error 104 or 210 was raised and the error
// mode lets the program go on.
int scan_handle(Runtime& rt, uint8_t separator) {
  Interp& in = rt.in;
  if (in.args.empty() || in.args.front() != '#') {
    raise_error(rt, 104);
    return 0;
  }
  in.args = trim_blanks(in.args.drop(1));
  scan_argument(rt, separator, EXPECT_ANY);
  const int h = in.r.int_value;
  if (h < 1 || h > kFileHandles) {
    raise_error(rt, 210);
    return 0;
  }
  return h;
}

// The handle argument of a function: "#" optional, ")" after it.
int scan_handle_argument(Runtime& rt) {
  Interp& in = rt.in;
  if (!in.args.empty() && in.args.front() == '#') {
    in.args = in.args.drop(1);
    while (!in.args.empty() && in.args.front() <= ' ') in.args = in.args.drop(1);
  }
  scan_argument(rt, ')', EXPECT_ANY);
  const int h = in.r.int_value;
  if (h < 1 || h > kFileHandles) {
    raise_error(rt, 210);
    return 0;
  }
  return h;
}

// Reading: the next byte of the text channel, or -1 at the end of the data.
int peek_text(Runtime& rt, TextChannel& c) {
  if (c.pos < c.len) return c.buf[c.pos];
  c.buf.resize(kTextBuffer);
  size_t got = 0;
  store(rt, c.file.read(c.buf.data(), kTextBuffer, got));
  c.pos = 0;
  c.len = got;
  return got > 0 ? c.buf[0] : -1;
}

bool text_at_end(Runtime& rt, TextChannel& c) {
  const int b = peek_text(rt, c);
  return b < 0 || b == kEndOfText;
}

// ---- statements ----

void stmt_assign(Runtime& rt) {
  const int h = scan_handle(rt, ',');
  if (h) {
    scan_argument(rt, SEP_REST, EXPECT_RAW_TEXT);
    FileRecord& f = files(rt).records[h];
    // Text still waiting in the buffer of a channel open for writing is
    // written out before the handle is bound anew.
    close_text(&rt, f.text);
    f.bytes.file.close();
    f.name = rt.in.r.text();
    // Linux keeps no 8.3 aliases: in both modes the channels are bound to the
    // name itself.
    f.text.bound = f.bytes.bound = f.name.str();
  }
}

enum class TextOpen { Read, Rewrite, Append };

void open_text(Runtime& rt, TextOpen how) {
  const int h = scan_handle(rt, SEP_REST);
  if (!h) return;
  Files& fs = files(rt);
  TextChannel& c = fs.records[h].text;
  close_text(&rt, c);
  if (c.bound.empty()) return store(rt, kIoNotAssigned);
  uint16_t e = 0;
  switch (how) {
    case TextOpen::Read:
      e = fs.fs.open(c.bound, dos::Access::Read, c.file);
      break;
    case TextOpen::Rewrite:
      e = fs.fs.create(c.bound, c.file);
      break;
    case TextOpen::Append: {
      // Writing continues at the end of the text: at the first 0x1A of the
      // last 128 bytes, where the end mark is cut off, or at the end.
      e = fs.fs.open(c.bound, dos::Access::ReadWrite, c.file);
      int64_t size = 0;
      if (!e) e = c.file.size(size);
      if (!e && size > 0) {
        const int64_t from = size > 128 ? size - 128 : 0;
        uint8_t tail[128];
        size_t got = 0;
        e = c.file.seek(from);
        if (!e) e = c.file.read(tail, static_cast<size_t>(size - from), got);
        for (size_t i = 0; !e && i < got; ++i)
          if (tail[i] == kEndOfText) {
            size = from + static_cast<int64_t>(i);
            e = c.file.truncate(size);
            break;
          }
      }
      if (!e) e = c.file.seek(size);
      break;
    }
  }
  if (e) {
    c.file.close();
    return store(rt, e);
  }
  c.mode = how == TextOpen::Read ? TextChannel::INPUT : TextChannel::OUTPUT;
  c.pos = c.len = 0;
}

void stmt_reset(Runtime& rt) { open_text(rt, TextOpen::Read); }
void stmt_rewrite(Runtime& rt) { open_text(rt, TextOpen::Rewrite); }
void stmt_append(Runtime& rt) { open_text(rt, TextOpen::Append); }

void stmt_close(Runtime& rt) {
  const int h = scan_handle(rt, SEP_REST);
  if (!h) return;
  TextChannel& c = files(rt).records[h].text;
  if (c.mode == TextChannel::CLOSED) return store(rt, kIoNotOpen);
  close_text(&rt, c);
}

void stmt_erase(Runtime& rt) {
  const int h = scan_handle(rt, SEP_REST);
  if (!h) return;
  Files& fs = files(rt);
  const TextChannel& c = fs.records[h].text;
  if (c.bound.empty()) return store(rt, kIoNotAssigned);
  store(rt, fs.fs.remove(c.bound));
}

void stmt_rename(Runtime& rt) {
  const int h = scan_handle(rt, ',');
  if (!h) return;
  scan_argument(rt, SEP_REST, EXPECT_TEXT);
  const Text to = rt.in.r.text();
  Files& fs = files(rt);
  FileRecord& f = fs.records[h];
  if (long_file_names_supported(rt)) {
    // The long-name service renames by name; the channels keep their binding.
    if (const uint16_t e = fs.fs.rename(f.name.str(), to.str())) rt.io.dos_error = e;
  } else if (f.text.bound.empty()) {
    store(rt, kIoNotAssigned);
  } else if (const uint16_t e = fs.fs.rename(f.text.bound, to.str())) {
    store(rt, e);
  } else {
    f.text.bound = to.str();
  }
  f.name = to;
}

void stmt_setattr(Runtime& rt) {
  const int h = scan_handle(rt, ',');
  if (!h) return;
  scan_argument(rt, SEP_REST, EXPECT_ANY);
  const uint8_t attr = static_cast<uint8_t>(rt.in.r.int_value);
  Files& fs = files(rt);
  if (const uint16_t e = fs.fs.set_attr(fs.records[h].text.bound, attr)) rt.io.dos_error = e;
}

void stmt_openrw(Runtime& rt) {
  const int h = scan_handle(rt, SEP_REST);
  if (!h) return;
  rt.io.pending_error = 0;
  Files& fs = files(rt);
  ByteChannel& c = fs.records[h].bytes;
  c.file.close();
  if (c.bound.empty()) return store(rt, kIoNotAssigned);
  const uint8_t mode = rt.start.file_open_mode & 3;
  const dos::Access access = mode == 0 ? dos::Access::Read : mode == 1 ? dos::Access::Write : dos::Access::ReadWrite;
  uint16_t e = fs.fs.open(c.bound, access, c.file);
  // Only a file that is not there is created; one that cannot be opened for
  // another reason (read-only, a folder, no access) keeps its data.
  if (e == dos::kFileNotFound) e = fs.fs.create(c.bound, c.file);
  store(rt, e);
}

ByteChannel* open_bytes(Runtime& rt, int h) {
  if (!h) return nullptr;
  ByteChannel& c = files(rt).records[h].bytes;
  if (!c.file.is_open()) {
    store(rt, kIoNotOpen);
    return nullptr;
  }
  return &c;
}

void stmt_closerw(Runtime& rt) {
  const int h = scan_handle(rt, SEP_REST);
  if (ByteChannel* c = open_bytes(rt, h)) store(rt, c->file.close());
}

void stmt_putbyte(Runtime& rt) {
  const int h = scan_handle(rt, ',');
  if (!h) return;
  scan_argument(rt, SEP_REST, EXPECT_ANY);
  const uint8_t b = static_cast<uint8_t>(rt.in.r.int_value);
  if (ByteChannel* c = open_bytes(rt, h)) {
    size_t put = 0;
    store(rt, c->file.write(&b, 1, put));
  }
}

void stmt_seek(Runtime& rt) {
  const int h = scan_handle(rt, ',');
  if (!h) return;
  scan_argument(rt, SEP_REST, EXPECT_ANY);
  const int32_t pos = rt.in.r.long_value;
  if (ByteChannel* c = open_bytes(rt, h)) store(rt, pos < 0 ? kIoSeekError : c->file.seek(pos));
}

void stmt_longnames(Runtime& rt) {
  scan_argument(rt, SEP_REST, EXPECT_ANY);
  rt.start.long_name_mode = rt.in.r.int_value;
}

// ---- functions ----

void fn_getbyte(Runtime& rt) {
  uint8_t b = 0;
  if (ByteChannel* c = open_bytes(rt, scan_handle_argument(rt))) {
    size_t got = 0;
    const uint16_t e = c->file.read(&b, 1, got);
    store(rt, e ? e : got == 1 ? 0 : kIoReadPastEnd);
    if (got != 1) b = 0;
  }
  set_int_result(rt, b);
}

void fn_filepos(Runtime& rt) {
  int64_t pos = 0;
  if (ByteChannel* c = open_bytes(rt, scan_handle_argument(rt))) store(rt, c->file.position(pos));
  set_long_result(rt, static_cast<int32_t>(pos));
}

void fn_lof(Runtime& rt) {
  int64_t size = 0;
  if (ByteChannel* c = open_bytes(rt, scan_handle_argument(rt))) store(rt, c->file.size(size));
  set_long_result(rt, static_cast<int32_t>(size > INT32_MAX ? INT32_MAX : size));
}

void fn_eof(Runtime& rt) {
  const int h = scan_handle_argument(rt);
  int32_t at_end = 1;
  if (h) {
    TextChannel& c = files(rt).records[h].text;
    if (c.mode == TextChannel::CLOSED) store(rt, kIoNotOpen);
    else if (c.mode == TextChannel::OUTPUT) store(rt, kIoNotForReading);
    else at_end = text_at_end(rt, c) ? 1 : 0;
  }
  set_int_result(rt, at_end);
}

void fn_fileattr(Runtime& rt) {
  const int h = scan_handle_argument(rt);
  int32_t attr = 0;
  if (h) {
    Files& fs = files(rt);
    dos::FileInfo info;
    if (const uint16_t e = fs.fs.get_info(fs.records[h].text.bound, info)) rt.io.dos_error = e;
    else attr = info.attr;
  }
  set_int_result(rt, attr);
}

void fn_filedate(Runtime& rt) {
  const int h = scan_handle_argument(rt);
  int year = 1980, month = 0, day = 0;
  if (h) {
    TextChannel& c = files(rt).records[h].text;
    dos::FileInfo info;
    if (const uint16_t e = c.file.info(info)) {
      rt.io.dos_error = e;
    } else {
      year = 1980 + (info.date >> 9);
      month = (info.date >> 5) & 15;
      day = info.date & 31;
    }
  }
  format_long(rt.in.r.new_text(), year * 10000 + month * 100 + day, 8);
  set_text_result(rt);
}

}  // namespace

Files::Files() : fs(dos::prefix_folder(), dos::host_start_folder()) {}

Files::~Files() {
  for (FileRecord& f : records) flush_text(nullptr, f.text);
}

Files& files(Runtime& rt) { return rt.subsystems.get<Files>(); }

bool configure_drives(Runtime& rt, const std::vector<std::pair<char, std::string>>& drives, std::string& error) {
  Files& fs = files(rt);
  for (const auto& [letter, dir] : drives)
    if (!fs.fs.map_drive(letter, dir)) {
      error = std::string("--drive ") + letter + "=" + dir + ": not a drive letter and a folder";
      return false;
    }
  return true;
}

bool confine_files(Runtime& rt, const std::string& host_dir) { return files(rt).fs.confine(host_dir); }

bool long_file_names_supported(const Runtime& rt) {
  if (rt.start.long_name_mode >= 0) return rt.start.long_name_mode != 0;
  return kWindowsMajor > 3 || kWindowsMinor * 256 + kWindowsMajor > 24319;
}

void file_write_text(Runtime& rt, int handle, const uint8_t* p, int n) {
  TextChannel& c = files(rt).records[handle].text;
  if (c.mode != TextChannel::OUTPUT) return store(rt, c.mode == TextChannel::CLOSED ? kIoNotOpen : kIoNotForWriting);
  if (c.buf.size() < kTextBuffer) c.buf.resize(kTextBuffer);
  while (n > 0) {
    const size_t room = kTextBuffer - c.len;
    const size_t k = static_cast<size_t>(n) < room ? static_cast<size_t>(n) : room;
    std::copy(p, p + k, c.buf.data() + c.len);
    c.len += k;
    p += k;
    n -= static_cast<int>(k);
    if (c.len == kTextBuffer) flush_text(&rt, c);
  }
}

void file_read_line(Runtime& rt, int handle, Text& line) {
  line.clear();
  TextChannel& c = files(rt).records[handle].text;
  if (c.mode != TextChannel::INPUT) return store(rt, c.mode == TextChannel::CLOSED ? kIoNotOpen : kIoNotForReading);
  // A line ends at CR LF, a lone CR or LF, or the end of the text; bytes past
  // the 255th are skipped.
  for (;;) {
    const int b = peek_text(rt, c);
    if (b < 0 || b == kEndOfText) return;
    ++c.pos;
    if (b == 13) {
      if (peek_text(rt, c) == 10) ++c.pos;
      return;
    }
    if (b == 10) return;
    line.push(static_cast<uint8_t>(b));
  }
}

size_t byte_channel_read(Runtime& rt, int handle, uint8_t* p, size_t n) {
  ByteChannel* c = open_bytes(rt, handle);
  size_t got = 0;
  if (c) store(rt, c->file.read(p, n, got));
  return got;
}

size_t byte_channel_write(Runtime& rt, int handle, const uint8_t* p, size_t n) {
  ByteChannel* c = open_bytes(rt, handle);
  size_t put = 0;
  if (c) store(rt, c->file.write(p, n, put));
  return put;
}

void install_file_handles(Dispatch& d) {
  d.statements[stmt::ASSIGN] = stmt_assign;
  d.statements[stmt::RESET] = stmt_reset;
  d.statements[stmt::REWRITE] = stmt_rewrite;
  d.statements[stmt::APPEND] = stmt_append;
  d.statements[stmt::CLOSE] = stmt_close;
  d.statements[stmt::ERASE] = stmt_erase;
  d.statements[stmt::RENAME] = stmt_rename;
  d.statements[stmt::SETATTR] = stmt_setattr;
  d.statements[stmt::OPENRW] = stmt_openrw;
  d.statements[stmt::CLOSERW] = stmt_closerw;
  d.statements[stmt::PUTBYTE] = stmt_putbyte;
  d.statements[stmt::SEEK] = stmt_seek;
  d.statements[stmt::LONGNAMES] = stmt_longnames;
  d.functions[fn::GETBYTE] = fn_getbyte;
  d.functions[fn::FILEPOS] = fn_filepos;
  d.functions[fn::LOF] = fn_lof;
  d.functions[fn::EOF_] = fn_eof;
  d.functions[fn::FILEATTR] = fn_fileattr;
  d.functions[fn::FILEDATE_TEXT] = fn_filedate;
}

}  // namespace vk
