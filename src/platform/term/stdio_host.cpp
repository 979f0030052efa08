// Console output buffered onto standard output, line input from standard
// input, and message boxes on standard error.
#include "platform/term/stdio_host.h"

#include <cerrno>
#include <unistd.h>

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
  if (!write_all(1, out_.data(), out_.size())) write_error_ = 101;
  out_.clear();
}

int StdioHost::console_read_line(uint8_t* buf, int capacity) {
  flush();
  std::string raw;
  for (;;) {
    const size_t nl = in_.find('\n');
    if (nl != std::string::npos) {
      raw = in_.substr(0, nl);
      in_.erase(0, nl + 1);
      break;
    }
    if (in_ended_) {
      if (in_.empty()) return -1;
      raw.swap(in_);
      break;
    }
    char chunk[4096];
    const ssize_t n = ::read(0, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) in_ended_ = true;
    else in_.append(chunk, static_cast<size_t>(n));
  }
  // Typed characters below 32 are ignored, as at the console; the line keeps
  // at most capacity - 2 characters and ends with CR LF.
  const std::string line = cp1252::from_utf8(raw);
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

int StdioHost::message_box(std::string_view text, std::string_view caption, unsigned style, unsigned) {
  flush();
  const std::string line = box_line(text, caption, style) + "\n";
  write_all(2, line.data(), line.size());
  return default_answer(style);
}

}  // namespace vk
