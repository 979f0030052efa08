// Text values (code page 1252 bytes, at most 255, cut and never overflowed),
// read-only byte views into program lines, and the small text routines that
// the scanner and many handlers share.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/text/cp1252.h"

namespace vk {

inline constexpr int kMaxText = 255;

// A view of bytes that stay put while it is used (program lines are never
// changed after loading, so the argument text is a view, not a copy).
struct Bytes {
  const uint8_t* p = nullptr;
  int n = 0;

  bool empty() const { return n <= 0; }
  uint8_t operator[](int i) const { return p[i]; }
  uint8_t front() const { return p[0]; }
  uint8_t back() const { return p[n - 1]; }
  Bytes drop(int k) const { return k >= n ? Bytes{p + n, 0} : Bytes{p + k, n - k}; }
  Bytes take(int k) const { return k >= n ? *this : Bytes{p, k < 0 ? 0 : k}; }
  std::string_view view() const { return {reinterpret_cast<const char*>(p), static_cast<size_t>(n)}; }
  static Bytes of(std::string_view s) { return Bytes{reinterpret_cast<const uint8_t*>(s.data()), static_cast<int>(s.size())}; }
};

// A text value: length byte plus up to 255 bytes.
struct Text {
  uint8_t len = 0;
  uint8_t b[kMaxText];

  Text() = default;
  explicit Text(std::string_view s) { set(s); }

  void clear() { len = 0; }
  void set(const uint8_t* p, int n) {
    if (n > kMaxText) n = kMaxText;
    if (n < 0) n = 0;
    if (n > 0) std::memmove(b, p, static_cast<size_t>(n));
    len = static_cast<uint8_t>(n);
  }
  void set(Bytes x) { set(x.p, x.n); }
  void set(std::string_view s) { set(reinterpret_cast<const uint8_t*>(s.data()), static_cast<int>(std::min<size_t>(s.size(), kMaxText))); }
  void append(const uint8_t* p, int n) {
    const int room = kMaxText - len;
    if (n > room) n = room;
    if (n <= 0) return;
    std::memmove(b + len, p, static_cast<size_t>(n));
    len = static_cast<uint8_t>(len + n);
  }
  void append(Bytes x) { append(x.p, x.n); }
  void append(std::string_view s) { append(reinterpret_cast<const uint8_t*>(s.data()), static_cast<int>(std::min<size_t>(s.size(), kMaxText))); }
  void append(const Text& t) { append(t.b, t.len); }
  void push(uint8_t c) { if (len < kMaxText) b[len++] = c; }

  Bytes bytes() const { return {b, len}; }
  std::string_view view() const { return {reinterpret_cast<const char*>(b), len}; }
  std::string str() const { return std::string(view()); }
  bool operator==(const Text& o) const { return len == o.len && std::memcmp(b, o.b, len) == 0; }
  bool equals(std::string_view s) const { return view() == s; }
};

// Upper case of one byte in code page 1252.
inline uint8_t upper_byte(uint8_t c) { return cp1252::upper(c); }

// Copies `src` into `dst` in upper case.
void upper_case(Text& dst, Bytes src);
inline void upper_case(Text& t) { upper_case(t, t.bytes()); }

// Removes trailing, then leading bytes with code 32 or below.
Bytes trim_blanks(Bytes x);
inline void trim_blanks(Text& t) {
  const Bytes r = trim_blanks(t.bytes());
  t.set(r);
}

// Position (1-based) of the first `c` at parenthesis depth 0 outside double
// quotes, or 0. An unmatched quote runs to the end of the text.
int find_separator(uint8_t c, Bytes t);

// Every non-overlapping occurrence of `pattern`, searched from the left, is
// replaced; inserted text is not searched again. An empty pattern changes
// nothing. Intermediate texts keep at most 255 bytes.
void replace_all(Text& out, Bytes text, Bytes pattern, Bytes replacement);

// Position (1-based) of the first occurrence of `needle` in `hay`, or 0.
int find_bytes(Bytes hay, Bytes needle);

}  // namespace vk
