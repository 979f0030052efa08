// Group directories (a 6-byte header: reserved, type 1 icon / 2 cursor,
// count; then 14-byte entries) and the choice of the best image.
#include "platform/resources/icon_group.h"

#include <cstdlib>

#include "platform/resources/byte_view.h"

namespace vk::resources {

// The type must match the kind asked for (1 icon, 2 cursor), and the whole directory of 14-byte
// entries must lie in the data.
std::optional<Group> read_group(std::string_view data, bool cursor) {
  const ByteView v(data);
  uint16_t reserved = 0, type = 0, count = 0;
  if (!v.u16(0, reserved) || !v.u16(2, type) || !v.u16(4, count) || reserved != 0) return std::nullopt;
  if (type != (cursor ? 2 : 1) || !v.has(6, 14u * count)) return std::nullopt;
  Group g;
  g.cursor = cursor;
  for (uint16_t i = 0; i < count; ++i) {
    const size_t at = 6 + 14u * i;
    GroupEntry e;
    uint16_t planes = 0, bits = 0, id = 0;
    uint32_t size = 0;
    if (cursor) {
      uint16_t w = 0, h = 0;
      // Cursor entries hold 16-bit sizes, and the height counts XOR and AND rows together, so 32
      // by 64 gives 32 by 32.
      v.u16(at, w), v.u16(at + 2, h);
      e.width = w;
      e.height = h / 2;
    } else {
      uint8_t w = 0, h = 0, colours = 0;
      v.u8(at, w), v.u8(at + 1, h), v.u8(at + 2, colours);
      // A size byte of 0 stands for 256.
      e.width = w ? w : 256;
      e.height = h ? h : 256;
      e.colours = colours;
    }
    // These reads cannot fail, because has() above covered every entry.
    v.u16(at + 4, planes), v.u16(at + 6, bits), v.u32(at + 8, size), v.u16(at + 12, id);
    // An impossible depth (more than 32 bits) is no depth: the colour count
    // decides then.
    const uint32_t depth = uint32_t(planes) * bits;
    e.bits = depth <= 32 ? int(depth) : 0;
    e.size = size;
    e.id = id;
    g.entries.push_back(e);
  }
  return g;
}

// The depth is taken from the colour count when the entry gives none: 16 colours gives 4 bits (16,
// 8, 4, 2), 2 gives 1, and 0 or 1 gives 8.
int entry_bits(const GroupEntry& e) {
  if (e.bits > 0) return e.bits;
  int bits = 0;
  for (int c = e.colours; c > 1; c >>= 1) ++bits;
  return bits ? bits : 8;
}

// Picks the entry whose width plus height differs least from the display's; ties go to an entry
// whose depth fits display.bits, the deeper among fitting ones and the shallower among ones that
// do not fit; -1 for an empty group.
int choose_image(const Group& g, DisplayFit display) {
  int best = -1;
  long best_size = 0;
  int best_bits = 0;
  for (size_t i = 0; i < g.entries.size(); ++i) {
    const GroupEntry& e = g.entries[i];
    const long size_off = std::labs(e.width - display.width) + std::labs(e.height - display.height);
    const int bits = entry_bits(e);
    bool better = best < 0 || size_off < best_size;
    if (!better && size_off == best_size) {
      const bool fits = bits <= display.bits, best_fits = best_bits <= display.bits;
      // With a 32 by 32 display at 8 bits and 32 by 32 entries of 4, 8 and 32 bits, the 8-bit
      // entry wins; equal depths keep the earlier entry.
      better = fits ? (!best_fits || bits > best_bits) : (!best_fits && bits < best_bits);
    }
    if (better) {
      best = static_cast<int>(i);
      best_size = size_off;
      best_bits = bits;
    }
  }
  return best;
}

}  // namespace vk::resources
