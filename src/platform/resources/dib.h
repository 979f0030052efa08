// Device-independent bitmaps as resources hold them (an information header,
// a colour table, the pixel rows bottom-up): decoded to 32-bit pixels.
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/resources/module.h"

namespace vk::resources {

struct Dib {
  int width = 0;
  int height = 0;
  int bits = 0;                   // bits per pixel of the source: 1, 4, 8, 24 or 32
  std::vector<uint32_t> palette;  // 0x00RRGGBB, as many as the colour table holds
  std::vector<uint32_t> pixels;   // 0xFFRRGGBB, rows top-down

  uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// The layout of a DIB's header and pixel rows.
struct DibLayout {
  int width = 0;
  int height = 0;  // as the header says (icons: XOR and AND rows together)
  bool top_down = false;
  int bits = 0;
  std::vector<uint32_t> palette;
  size_t pixels_at = 0;  // offset of the first pixel row in the data
  size_t stride = 0;     // bytes per row, padded to 4
};

// Reads a 40-byte information header (or a 12-byte core header) and its
// colour table. Uncompressed 1, 4, 8, 24 and 32 bits per pixel only.
std::optional<DibLayout> read_dib_layout(std::string_view data);

// Decodes `rows` rows starting with pixel row `first_row` (counted in file
// order, bottom-up) as a top-down picture; nothing when the rows are not all
// in the data.
std::optional<Dib> decode_rows(std::string_view data, const DibLayout& l, int first_row, int rows);

// A whole bitmap resource.
std::optional<Dib> decode_dib(std::string_view data);

// The bitmap resource of a module by name or number.
std::optional<Dib> load_bitmap(const Module& m, const ResId& name);

}  // namespace vk::resources
