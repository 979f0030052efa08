// Shared text routines: upper case, blank trimming, separator search and
// replace-all over code page 1252 text values.
#include "interp/text.h"

#include <algorithm>

namespace vk {

void upper_case(Text& dst, Bytes src) {
  const int n = std::min(src.n, kMaxText);
  for (int i = 0; i < n; ++i) dst.b[i] = upper_byte(src.p[i]);
  dst.len = static_cast<uint8_t>(n);
}

Bytes trim_blanks(Bytes x) {
  int end = x.n;
  while (end > 0 && x.p[end - 1] <= 32) --end;
  int start = 0;
  while (start < end && x.p[start] <= 32) ++start;
  return Bytes{x.p + start, end - start};
}

int find_separator(uint8_t c, Bytes t) {
  int depth = 0;
  for (int i = 0; i < t.n; ++i) {
    const uint8_t ch = t.p[i];
    if (ch == c && depth == 0) return i + 1;
    if (ch == '"') {
      // Skip to the closing quote; an unmatched one runs to the end.
      ++i;
      while (i < t.n && t.p[i] != '"') ++i;
      if (i >= t.n) return 0;
      continue;  // the closing quote itself is neither "(" nor ")"
    }
    if (ch == '(') ++depth;
    else if (ch == ')') --depth;
  }
  return 0;
}

int find_bytes(Bytes hay, Bytes needle) {
  if (needle.n == 0) return 0;
  const auto pos = hay.view().find(needle.view());
  return pos == std::string_view::npos ? 0 : static_cast<int>(pos) + 1;
}

void replace_all(Text& out, Bytes text, Bytes pattern, Bytes replacement) {
  Text result;
  if (pattern.n == 0) {
    out.set(text);
    return;
  }
  Bytes rest = text.take(kMaxText);
  for (;;) {
    const int p = find_bytes(rest, pattern);
    if (p == 0) {
      result.append(rest);
      break;
    }
    result.append(rest.take(p - 1));
    result.append(replacement);
    rest = rest.drop(p - 1 + pattern.n);
    if (rest.empty()) break;
  }
  out = result;
}

}  // namespace vk
