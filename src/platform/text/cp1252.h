// Code page 1252 (the Windows ANSI character set) <-> UTF-8. Texts are
// code page 1252 bytes inside the runtime; the conversion happens only where
// text leaves or enters the process (terminal, file names, Qt).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace vk::cp1252 {

// Upper case of one byte: a-z and the accented small letters 0xE0..0xFE
// except 0xF7 move down by 0x20; 0xDF, 0xF7 and 0xFF stay. The one rule for
// names, keys and texts alike.
inline uint8_t upper(uint8_t c) {
  if ((c >= 0x61 && c <= 0x7A) || (c >= 0xE0 && c <= 0xF6) || (c >= 0xF8 && c <= 0xFE))
    return static_cast<uint8_t>(c - 0x20);
  return c;
}
std::string upper(std::string_view bytes);

// Unicode code point of a code page 1252 byte. The five bytes that the code
// page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 control
// of the same number, so every byte survives a round trip.
char32_t to_unicode(uint8_t byte);

// The byte for a code point, or -1 when code page 1252 has no such character.
int from_unicode(char32_t cp);

std::string to_utf8(std::string_view cp1252_bytes);
// Appends the UTF-8 form of the bytes to out (no allocation when out has room).
void append_utf8(std::string& out, std::string_view cp1252_bytes);

// Characters without a code page 1252 form become `replacement`; bytes that are
// not valid UTF-8 are taken as code page 1252 bytes as they stand.
std::string from_utf8(std::string_view utf8, char replacement = '?');

// True when the bytes are valid UTF-8 and contain at least one multi-byte
// sequence (used to tell UTF-8 listings from code page 1252 ones).
bool looks_like_utf8(std::string_view bytes);

}  // namespace vk::cp1252
