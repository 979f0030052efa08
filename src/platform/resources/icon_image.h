// Icon and cursor images: a DIB of twice the picture's height holding the
// colour (XOR) picture and below it the 1-bit transparency (AND) mask; a
// cursor image starts with its hot spot.
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/resources/dib.h"
#include "platform/resources/icon_group.h"
#include "platform/resources/module.h"

namespace vk::resources {

struct IconImage {
  Dib colour;                 // the XOR picture
  std::vector<uint8_t> mask;  // 1 where the picture is transparent; rows top-down
  int hot_x = 0;              // cursors only
  int hot_y = 0;

  bool transparent(int x, int y) const { return mask[static_cast<size_t>(y) * colour.width + x] != 0; }
};

std::optional<IconImage> decode_icon_image(std::string_view data, bool cursor);

// The icon (or cursor) group of a module by name or number, with the image
// that suits the display decoded.
std::optional<IconImage> load_icon(const Module& m, const ResId& name, DisplayFit display = {});
std::optional<IconImage> load_cursor(const Module& m, const ResId& name, DisplayFit display = {});

}  // namespace vk::resources
