// Parsing and writing .raw lines.
#include "veskar_asm/raw_line.h"

#include <cstdint>
#include <cstdio>

#include "veskar_asm/chars.h"
#include "veskar_asm/symbols.h"

namespace vk::vasm {
namespace {

// Gives 0..15 for 0-9, a-f and A-F, and -1 for any other character, which callers treat as "not a
// hex digit".
int hex_value(char c) {
  if (is_digit(c)) return c - '0';
  const char u = upper(c);
  if (u >= 'A' && u <= 'F') return u - 'A' + 10;
  return -1;
}

// A "0x" prefix means base 16 only when something follows it, so "0x" alone is read as decimal and
// fails on the 'x'. At most four digits are allowed, which keeps `value` far from overflow before
// the 255 check. For example, "0xA2" gives 162 and "0256" fails as 256. A bad digit adds 0 and
// only clears `ok`, so exactly one error is thrown after the loop.
uint8_t parse_token(std::string_view word) {
  const bool hex = word.size() > 2 && word[0] == '0' && upper(word[1]) == 'X';
  const std::string_view digits = hex ? word.substr(2) : word;
  unsigned value = 0;
  bool ok = !digits.empty() && digits.size() <= 4;
  for (char c : digits) {
    const int d = hex ? hex_value(c) : (is_digit(c) ? c - '0' : -1);
    if (d < 0) ok = false;
    value = value * (hex ? 16 : 10) + static_cast<unsigned>(d < 0 ? 0 : d);
  }
  if (!ok || value > 255)
    throw AsmError(".raw: token '" + std::string(word) + "' is not a number 0..255 (0xA2 or 162)");
  return static_cast<uint8_t>(value);
}

}  // namespace

// With no leading quote, the first blank-delimited word is the token byte, and then the text
// either ends or a quoted part must follow. With a leading quote, `i` stays 0, so the loop's first
// ++i skips that quote.
std::string parse_raw(std::string_view rest) {
  std::string out;
  size_t i = 0;
  if (rest.empty()) throw AsmError(".raw needs a token byte or quoted bytes");
  if (rest[0] != '"') {
    while (i < rest.size() && !is_blank(rest[i])) ++i;
    out += static_cast<char>(parse_token(rest.substr(0, i)));
    while (i < rest.size() && is_blank(rest[i])) ++i;
    if (i == rest.size()) return out;
    if (rest[i] != '"') throw AsmError(".raw: expected the line bytes in double quotes after the token");
  }
  for (++i;; ++i) {
    if (i >= rest.size()) throw AsmError(".raw: missing closing '\"'");
    const char c = rest[i];
    if (c == '"') break;
    if (c != '\\') {
      out += c;
      continue;
    }
    // A backslash at the very end reads as '\0' and so falls through to the unknown-escape error.
    const char e = i + 1 < rest.size() ? rest[i + 1] : '\0';
    if (e == '\\' || e == '"') {
      out += e;
      ++i;
    } else if (e == 'x' && i + 3 < rest.size() && hex_value(rest[i + 2]) >= 0 &&
               hex_value(rest[i + 3]) >= 0) {
      // Exactly two hex digits in either case are read; i += 3 and the loop's ++i together step
      // past "\xNN".
      out += static_cast<char>(hex_value(rest[i + 2]) * 16 + hex_value(rest[i + 3]));
      i += 3;
    } else {
      throw AsmError(".raw: unknown escape (use \\xNN, \\\\ or \\\")");
    }
  }
  // Only the closing quote may end the text, so even trailing blanks are rejected.
  if (i + 1 != rest.size()) throw AsmError(".raw: unexpected text after the closing '\"'");
  return out;
}

// A non-empty line starts with a two-digit hex token for its first byte, and the remaining bytes
// follow in quotes, so parse_raw of the text after ".raw " gives the same bytes back. For example,
// {0xA2, 'H', '"', 0x07} gives `.raw 0xA2 "H\"\x07"`, and an empty line gives `.raw ""`.
std::string format_raw(std::string_view bytes) {
  char buf[8];
  std::string out = ".raw ";
  if (!bytes.empty()) {
    std::snprintf(buf, sizeof buf, "0x%02X ", static_cast<uint8_t>(bytes[0]));
    out += buf;
    bytes.remove_prefix(1);
  }
  out += '"';
  for (char c : bytes) {
    const auto b = static_cast<uint8_t>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (b >= 0x20 && b < 0x7F) {
      out += c;
    } else {
      std::snprintf(buf, sizeof buf, "\\x%02X", b);
      out += buf;
    }
  }
  out += '"';
  return out;
}

}  // namespace vk::vasm
