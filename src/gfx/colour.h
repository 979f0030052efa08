// Colour numbers of the language: a 15-bit number split into five bits of
// red, green and blue, each widened to eight bits.
#pragma once
#include <cstdint>

#include "platform/gui/gui.h"

namespace vk::gfx {

// The RGB value of a colour number. The low 16 bits are taken as a signed
// number v and split as blue = v / 1024, green = (v - 1024 blue) / 32,
// red = the rest (divisions truncate toward zero); a part p > 0 becomes
// 8p + 7, any other 8p. A negative number gives negative parts: each part
// keeps the low eight bits of 8p, so -1 is (248, 0, 0) and -32768 black;
// the result is always a valid RGB value.
gui::ColorRef colour_of_number(int32_t value);

// A colour argument: an RGB value as it stands (its low 24 bits) when
// `raw` is set, else a colour number.
inline gui::ColorRef colour_argument(int32_t value, bool raw) {
  return raw ? static_cast<gui::ColorRef>(value) & 0xFFFFFFu : colour_of_number(value);
}

}  // namespace vk::gfx
