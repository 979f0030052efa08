// Mouse cursors of the cursor statements: which system cursor a number
// stands for, the runtime's own three cursors (own artwork), and icon-style
// pictures as cursor pictures.
#pragma once
#include <optional>

#include "gfx/icons.h"
#include "platform/gui/display.h"

namespace vk::gfx {

// SETCURSOR's numbers: 0..4 the system cursors 32512 + n, 5..10 32635 + n
// (32640..32645); 11, 12, 13 the runtime's cursors "DRUCKER", "SCHIEBEN",
// "GROESSE"; nothing for any other number.
std::optional<gui::Cursor> cursor_of_number(int n);

// A cursor picture from a colour picture and its mask with a hot spot:
// see-through where the mask is set and the picture black, black where the
// mask is set and the picture is not (a pixel the system would invert).
gui::Cursor cursor_picture(const Icon& icon, int hot_x, int hot_y);

}  // namespace vk::gfx
