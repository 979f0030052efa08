// CRYPTKEY and @CRYPT$.
#include "builtins/crypt.h"

#include "interp/handler_kit.h"
#include "interp/scanner.h"

namespace vk {

// Each code is shifted left by six, so only its two low bits survive, landing in bits 6 and 7; 'A'
// (65, binary 01000001) becomes 64. The run is repeated until the key reaches kMaxText bytes.
void make_crypt_key(Text& key, Bytes text) {
  key.clear();
  if (text.empty()) return;
  uint8_t moved[kMaxText];
  const int n = text.n < kMaxText ? text.n : kMaxText;
  for (int i = 0; i < n; ++i) moved[i] = static_cast<uint8_t>(text.p[i] << 6);
  while (key.len < kMaxText) key.append(moved, n);
}

void crypt_text(Text& t, const Text& key) {
  // A key of any other length, including the empty one an empty CRYPTKEY text leaves, makes
  // @CRYPT$ return its text unchanged.
  if (key.len != kMaxText) return;
  // Position i counts from 1 and takes key byte 256 - i (also from 1).
  for (int i = 1; i <= t.len; ++i) t.b[i - 1] ^= static_cast<uint8_t>(key.b[kMaxText - i] & 0xC0);
}

void stmt_cryptkey(Runtime& rt) {
  // The old key is dropped before the argument is scanned.
  rt.fn.crypt_key.clear();
  scan_argument(rt, SEP_REST, EXPECT_RAW_TEXT);
  make_crypt_key(rt.fn.crypt_key, rt.in.r.text().bytes());
}

void fn_crypt(Runtime& rt) {
  Registers& r = rt.in.r;
  scan_argument(rt, ')', EXPECT_TEXT);
  crypt_text(r.text(), rt.fn.crypt_key);
  set_text_result(rt);
}

}  // namespace vk
