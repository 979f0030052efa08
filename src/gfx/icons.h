// Icons on surfaces: an icon is a colour picture and a mask (1 where the
// picture lets the surface through); and the five system icons, drawn by
// the project itself.
#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "gfx/bmp_file.h"
#include "platform/gui/surface.h"

namespace vk::gfx {

struct Icon {
  Picture colour;
  std::vector<uint8_t> mask;  // per pixel, rows top-down
};

// Draws an icon at (x, y) as the system does: the surface ANDed with the
// mask, then XORed with the picture (so a masked-out pixel of a non-black
// colour inverts what lies under it). Clipped to the surface.
void draw_icon(gui::Surface& s, int x, int y, const Icon& icon);

// System icon 0 application, 1 hand (stop), 2 question mark, 3 exclamation
// mark, 4 asterisk (information), 32 x 32; nothing for other numbers.
std::optional<Icon> system_icon(int n);

}  // namespace vk::gfx
