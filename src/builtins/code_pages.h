// Conversion between the Windows character set (code page 1252) and the OEM
// character set of a German DOS (code page 850), as the Windows ANSI/OEM
// conversions do it. Used by @ANSITOOEM$ and @OEMTOANSI$ and by the table
// layer for field contents; depends on nothing but Text and Bytes.
//
// Bytes below 0x80 are the same in both code pages. Above it, every character
// that exists in both code pages maps to itself, so a text made of such
// characters survives a round trip either way. A character without a
// counterpart maps to its closest look-alike: typographic quotes to plain
// ones, dashes to "-", S/Z with caron to S/Z, the bullet to the black square
// (and back), box-drawing lines to "|", "-", "=" and corners to "+", shades and
// blocks to "#" (lower half "_", upper half "-"), dotless i to "i", the euro
// sign to "E"; the five bytes code page 1252 leaves undefined become "?".
#pragma once
#include <cstdint>

#include "interp/text.h"

namespace vk {

uint8_t ansi_to_oem_byte(uint8_t c);
uint8_t oem_to_ansi_byte(uint8_t c);

// `in` taken as a zero-terminated string (a byte 0 ends it), converted into
// `out`. `out` may share its bytes with `in`.
void ansi_to_oem(Text& out, Bytes in);
void oem_to_ansi(Text& out, Bytes in);

}  // namespace vk
