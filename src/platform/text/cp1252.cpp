// Code page 1252 <-> UTF-8 conversion tables and routines.
#include "platform/text/cp1252.h"

namespace vk::cp1252 {
namespace {

// 0x80..0x9F of code page 1252; the undefined bytes keep their C1 control.
constexpr char32_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Writes one to three bytes and never the four-byte form. For example, 0xE9 gives 0xC0|(0xE9>>6) =
// 0xC3, then 0x80|(0xE9&0x3F) = 0xA9.
void put_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Decodes one UTF-8 sequence at s[i]; returns its length, 0 when invalid.
int decode_utf8(std::string_view s, size_t i, char32_t& cp) {
  // The lead byte decides the length and keeps its payload bits in cp. Each continuation byte then
  // shifts cp left by six and adds its low six bits.
  const auto b0 = static_cast<uint8_t>(s[i]);
  int len;
  if (b0 < 0x80) { cp = b0; return 1; }
  if ((b0 & 0xE0) == 0xC0) { cp = b0 & 0x1F; len = 2; }
  else if ((b0 & 0xF0) == 0xE0) { cp = b0 & 0x0F; len = 3; }
  else if ((b0 & 0xF8) == 0xF0) { cp = b0 & 0x07; len = 4; }
  else return 0;
  // A sequence cut short by the end of s is invalid, so the loop below never reads past s.
  if (i + len > s.size()) return 0;
  for (int k = 1; k < len; ++k) {
    const auto b = static_cast<uint8_t>(s[i + k]);
    if ((b & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b & 0x3F);
  }
  // Reject overlong forms and surrogates.
  if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) ||
      cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
    return 0;
  return len;
}

}  // namespace

// Only 0x80..0x9F go through kHigh; every other byte is the code point of the same number.
char32_t to_unicode(uint8_t byte) {
  return (byte >= 0x80 && byte < 0xA0) ? kHigh[byte - 0x80] : byte;
}

// The inverse of to_unicode. The table is searched linearly, so the undefined bytes find their C1
// code point again and round-trip.
int from_unicode(char32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
  for (int i = 0; i < 32; ++i)
    if (kHigh[i] == cp) return 0x80 + i;
  return -1;
}

void append_utf8(std::string& out, std::string_view bytes) {
  // Each byte becomes one to three UTF-8 bytes, appended in order.
  for (char c : bytes) put_utf8(out, to_unicode(static_cast<uint8_t>(c)));
}

std::string to_utf8(std::string_view bytes) {
  std::string out;
  // Exact for ASCII text; longer output makes the string grow.
  out.reserve(bytes.size());
  append_utf8(out, bytes);
  return out;
}

std::string from_utf8(std::string_view s, char replacement) {
  std::string out;
  out.reserve(s.size());
  // A valid sequence with no 1252 form becomes replacement. A byte that starts no valid sequence
  // is copied and skipping moves one byte on: "\xC3\xA9" gives 0xE9, a lone trailing 0xE9 stays
  // 0xE9.
  for (size_t i = 0; i < s.size();) {
    char32_t cp;
    const int len = decode_utf8(s, i, cp);
    if (len == 0) {  // not UTF-8: keep the byte as it stands
      out += s[i++];
      continue;
    }
    const int b = from_unicode(cp);
    out += b < 0 ? replacement : static_cast<char>(b);
    i += len;
  }
  return out;
}

// Any invalid sequence gives false at once. Empty or pure ASCII input also gives false, because
// multi stays false.
bool looks_like_utf8(std::string_view s) {
  bool multi = false;
  for (size_t i = 0; i < s.size();) {
    char32_t cp;
    const int len = decode_utf8(s, i, cp);
    if (len == 0) return false;
    multi |= len > 1;
    i += len;
  }
  return multi;
}

// Applies the one-byte rule to each byte of a copy.
std::string upper(std::string_view bytes) {
  std::string u(bytes);
  for (char& c : u) c = static_cast<char>(upper(static_cast<uint8_t>(c)));
  return u;
}

}  // namespace vk::cp1252
