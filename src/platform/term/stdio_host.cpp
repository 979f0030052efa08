// Console output buffered onto standard output, line input from standard
// input, and message boxes on standard error.
#include "platform/term/stdio_host.h"

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/process/process.h"
#include "platform/text/cp1252.h"

namespace vk {
namespace {

constexpr size_t kFlushAt = 16 * 1024;

// The buttons of a message-box style, in German as Windows shows them.
const char* const* buttons_of(unsigned style, int& count) {
  static const char* const ok[] = {"OK"};
  static const char* const okcancel[] = {"OK", "Abbrechen"};
  static const char* const abortretryignore[] = {"Abbrechen", "Wiederholen", "Ignorieren"};
  static const char* const yesnocancel[] = {"Ja", "Nein", "Abbrechen"};
  static const char* const yesno[] = {"Ja", "Nein"};
  static const char* const retrycancel[] = {"Wiederholen", "Abbrechen"};
  switch (style & 0x0F) {
    case mb::OKCANCEL: count = 2; return okcancel;
    case mb::ABORTRETRYIGNORE: count = 3; return abortretryignore;
    case mb::YESNOCANCEL: count = 3; return yesnocancel;
    case mb::YESNO: count = 2; return yesno;
    case mb::RETRYCANCEL: count = 2; return retrycancel;
    default: count = 1; return ok;
  }
}

bool write_all(int fd, const char* p, size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

// Both descriptors are the same terminal device.
bool same_terminal(int a, int b) {
  struct stat sa {}, sb {};
  if (::isatty(a) != 1 || ::isatty(b) != 1 || ::fstat(a, &sa) != 0 || ::fstat(b, &sb) != 0) return false;
  return sa.st_rdev == sb.st_rdev;
}

// Line breaks in box texts are shown as one blank.
void append_box_text(std::string& out, std::string_view cp1252_text) {
  std::string flat;
  for (size_t i = 0; i < cp1252_text.size(); ++i) {
    const char c = cp1252_text[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < cp1252_text.size() && cp1252_text[i + 1] == '\n') ++i;
      flat += ' ';
    } else {
      flat += c;
    }
  }
  cp1252::append_utf8(out, flat);
}

}  // namespace

StdioHost::StdioHost() : interactive_(::isatty(1) == 1) { out_.reserve(kFlushAt + 1024); }

StdioHost::~StdioHost() { flush(); }

int StdioHost::console_write(const uint8_t* bytes, int count) {
  if (write_error_) return write_error_;
  for (int i = 0; i < count; ++i) {
    const uint8_t c = bytes[i];
    if (c == 13) continue;  // the console ignores carriage returns
    if (c < 0x80) out_ += static_cast<char>(c);
    else cp1252::append_utf8(out_, std::string_view(reinterpret_cast<const char*>(&c), 1));
  }
  if (interactive_ || out_.size() >= kFlushAt) flush();
  return write_error_;
}

void StdioHost::flush() {
  if (out_.empty() || write_error_) {
    out_.clear();
    return;
  }
  line_open_ = out_.back() != '\n';
  if (!write_all(1, out_.data(), out_.size())) write_error_ = 101;
  out_.clear();
}

bool StdioHost::next_line_piece() {
  const size_t nl = in_.find('\n', in_pos_);
  const size_t end = nl == std::string::npos ? in_.size() : nl;
  // Only what the program can receive is kept: no control characters (in
  // UTF-8 they are single bytes) and no more than the line can hold; the rest
  // of a longer line is read and dropped, so any line costs time in proportion.
  for (size_t i = in_pos_; i < end && line_.size() < line_limit_; ++i) {
    if (static_cast<uint8_t>(in_[i]) >= 32) line_ += in_[i];
  }
  if (nl == std::string::npos) {
    line_pending_ = line_pending_ || end > in_pos_;
    in_.clear();
    in_pos_ = 0;
    return false;
  }
  in_pos_ = nl + 1;
  line_pending_ = false;
  return true;
}

int StdioHost::console_read_line(uint8_t* buf, int capacity) {
  flush();
  // A character of code page 1252 takes at most three bytes of UTF-8.
  line_limit_ = 3 * static_cast<size_t>(capacity > 2 ? capacity - 2 : 0);
  for (;;) {
    if (next_line_piece()) break;
    if (process::interrupt_pending()) return kInterrupted;
    if (in_ended_) {
      if (line_.empty() && !line_pending_) return -1;
      break;
    }
    char chunk[64 * 1024];
    const ssize_t n = ::read(0, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      in_ended_ = true;
    } else {
      in_.assign(chunk, static_cast<size_t>(n));
      in_pos_ = 0;
    }
  }
  // Typed characters below 32 are ignored, as at the console (the line was
  // read without them); it keeps at most capacity - 2 characters and ends
  // with CR LF.
  const std::string line = cp1252::from_utf8(line_);
  line_.clear();
  line_pending_ = false;
  int n = 0;
  for (char ch : line) {
    const auto c = static_cast<uint8_t>(ch);
    if (c >= 32 && n < capacity - 2) buf[n++] = c;
  }
  console_write(buf, n);  // the echo
  buf[n++] = 13;
  buf[n++] = 10;
  return n;
}

std::string StdioHost::box_line(std::string_view text, std::string_view caption, unsigned style) {
  std::string line;
  append_box_text(line, caption);
  line += " | ";
  append_box_text(line, text);
  line += " | ";
  int count;
  const char* const* names = buttons_of(style, count);
  for (int i = 0; i < count; ++i) {
    if (i) line += '/';
    line += names[i];
  }
  return line;
}

int StdioHost::default_answer(unsigned style) {
  static const int ids[][3] = {
      {mb::IDOK, 0, 0},
      {mb::IDOK, mb::IDCANCEL, 0},
      {mb::IDABORT, mb::IDRETRY, mb::IDIGNORE},
      {mb::IDYES, mb::IDNO, mb::IDCANCEL},
      {mb::IDYES, mb::IDNO, 0},
      {mb::IDRETRY, mb::IDCANCEL, 0},
  };
  const unsigned kind = (style & 0x0F) <= mb::RETRYCANCEL ? (style & 0x0F) : 0;
  int count;
  buttons_of(kind, count);
  int index = static_cast<int>((style >> 8) & 0x0F);
  if (index >= count) index = 0;
  return ids[kind][index];
}

void StdioHost::report_box(std::string_view text, std::string_view caption, unsigned style) {
  flush();
  std::string line = box_line(text, caption, style) + "\n";
  if (line_open_ && same_terminal(1, 2)) line.insert(0, "\n");
  write_all(2, line.data(), line.size());
}

int StdioHost::message_box(std::string_view text, std::string_view caption, unsigned style, unsigned) {
  report_box(text, caption, style);
  return default_answer(style);
}

}  // namespace vk
