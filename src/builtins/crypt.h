// The scramble key set by CRYPTKEY and @CRYPT$, which exclusive-ors bits 6 and
// 7 of each character with the key (so applying it twice restores the text).
#pragma once
#include "interp/state.h"

namespace vk {

// Builds the key from `text`: every code k becomes (k * 64) mod 256, and the
// result is repeated up to exactly 255 bytes. An empty text leaves it empty.
void make_crypt_key(Text& key, Bytes text);

// Scrambles `t` in place when the key holds 255 bytes: character i (from 1)
// takes bits 6 and 7 of the key's byte 256 - i. Otherwise `t` stays.
void crypt_text(Text& t, const Text& key);

void stmt_cryptkey(Runtime& rt);
void fn_crypt(Runtime& rt);

}  // namespace vk
