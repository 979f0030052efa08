// Colour numbers to RGB values.
#include "gfx/colour.h"

namespace vk::gfx {

gui::ColorRef colour_of_number(int32_t value) {
  // For example, 32767 splits into 31, 31, 31, each widened to 255, and 33 gives red 15, green 15,
  // blue 0.
  const int v = static_cast<int16_t>(value & 0xFFFF);
  const int blue = v / 1024, green = (v - blue * 1024) / 32, red = v - blue * 1024 - green * 32;
  auto widen = [](int p) { return static_cast<uint8_t>((p > 0 ? 8 * p + 7 : 8 * p) & 0xFF); };
  return gui::rgb(widen(red), widen(green), widen(blue));
}

}  // namespace vk::gfx
