// Writing BMP files, and the palettes of the screen depths.
#include <map>

#include "gfx/bmp_file.h"

namespace vk::gfx {
namespace {

// Little-endian, low byte first, as the BMP fields are stored.
void put16(std::string& s, uint16_t v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>(v >> 8);
}
void put32(std::string& s, uint32_t v) {
  put16(s, static_cast<uint16_t>(v & 0xFFFF));
  put16(s, static_cast<uint16_t>(v >> 16));
}

// Squared distance in RGB; at most 3 * 255^2 = 195075, which fits an int.
int distance(uint32_t a, uint32_t b) {
  const int dr = static_cast<int>((a >> 16) & 255) - static_cast<int>((b >> 16) & 255);
  const int dg = static_cast<int>((a >> 8) & 255) - static_cast<int>((b >> 8) & 255);
  const int db = static_cast<int>(a & 255) - static_cast<int>(b & 255);
  return dr * dr + dg * dg + db * db;
}

}  // namespace

// Any other depth, such as 24, gets an empty palette.
std::vector<uint32_t> standard_palette(int bits) {
  std::vector<uint32_t> p;
  if (bits == 1) {
    p = {0x000000u, 0xFFFFFFu};
  } else if (bits == 4) {
    p = {0x000000u, 0x800000u, 0x008000u, 0x808000u, 0x000080u, 0x800080u, 0x008080u, 0xC0C0C0u,
         0x808080u, 0xFF0000u, 0x00FF00u, 0xFFFF00u, 0x0000FFu, 0xFF00FFu, 0x00FFFFu, 0xFFFFFFu};
  } else if (bits == 8) {
    // Six levels 0, 51, ..., 255 per channel give 216 entries at index 36r + 6g + b.
    for (int r = 0; r < 6; ++r)
      for (int g = 0; g < 6; ++g)
        for (int b = 0; b < 6; ++b) p.push_back(static_cast<uint32_t>(r * 51 << 16 | g * 51 << 8 | b * 51));
    // The 40 greys run from 0 to 255 (i = 1 gives 6), bringing the total to 256; black and white
    // appear in both parts.
    for (int i = 0; i < 40; ++i) {
      const uint32_t v = static_cast<uint32_t>(i * 255 / 39);
      p.push_back(v << 16 | v << 8 | v);
    }
  }
  return p;
}

std::string encode_bmp(const Picture& pic, int bits, const std::vector<uint32_t>& palette) {
  // Only the palettised depths get a table; 24 bits gets none, and index_of is then never called.
  const uint32_t entries = bits <= 8 ? 1u << bits : 0u;
  std::vector<uint32_t> table(entries, 0);
  // A short palette leaves the rest black, extra entries are ignored, and each entry's top byte is
  // cleared.
  for (size_t i = 0; i < entries && i < palette.size(); ++i) table[i] = palette[i] & 0xFFFFFFu;
  // Rows are padded to 4 bytes: width 10 at 4 bits is (40 + 31) / 32 * 4 = 8 bytes.
  const uint32_t stride = (static_cast<uint32_t>(pic.width) * static_cast<uint32_t>(bits) + 31) / 32 * 4;
  const uint32_t image = stride * static_cast<uint32_t>(pic.height);
  // 14 + 40 header bytes plus the 4-byte gap give 58, and the table follows.
  const uint32_t offset = 58 + 4 * entries;
  std::string s;
  s.reserve(offset + image);
  s += "BM";
  put32(s, offset + image);
  put32(s, 0);
  put32(s, offset);
  put32(s, 40);
  put32(s, static_cast<uint32_t>(pic.width));
  put32(s, static_cast<uint32_t>(pic.height));
  put16(s, 1);
  put16(s, static_cast<uint16_t>(bits));
  // Compression 0 means uncompressed, the only form written; the image size follows.
  put32(s, 0);
  put32(s, image);
  // The resolutions and the two colour counts are all zero.
  for (int i = 0; i < 4; ++i) put32(s, 0);
  for (const uint32_t e : table) put32(s, e);  // blue, green, red, 0
  put32(s, 0);                                 // the gap before the pixels
  // Each distinct colour is searched once. The strict < keeps the lowest index on ties.
  std::map<uint32_t, uint8_t> nearest;
  auto index_of = [&](uint32_t px) -> uint8_t {
    px &= 0xFFFFFFu;
    const auto it = nearest.find(px);
    if (it != nearest.end()) return it->second;
    uint8_t best = 0;
    for (uint32_t i = 1; i < entries; ++i)
      if (distance(table[i], px) < distance(table[best], px)) best = static_cast<uint8_t>(i);
    nearest.emplace(px, best);
    return best;
  };
  std::string row(stride, '\0');
  for (int y = pic.height - 1; y >= 0; --y) {
    // Cleared each row because the 1- and 4-bit cases OR their bits into place.
    std::fill(row.begin(), row.end(), '\0');
    for (int x = 0; x < pic.width; ++x) {
      const uint32_t px = pic.at(x, y);
      auto* b = reinterpret_cast<uint8_t*>(row.data());
      switch (bits) {
        case 1: b[x >> 3] = static_cast<uint8_t>(b[x >> 3] | (index_of(px) & 1u) << (7 - (x & 7))); break;
        case 4: b[x >> 1] = static_cast<uint8_t>(b[x >> 1] | (index_of(px) & 15u) << ((x & 1) ? 0 : 4)); break;
        case 8: b[x] = index_of(px); break;
        default:
          // The file stores blue, green, red in that order, and alpha is dropped.
          b[3 * x] = static_cast<uint8_t>(px);
          b[3 * x + 1] = static_cast<uint8_t>(px >> 8);
          b[3 * x + 2] = static_cast<uint8_t>(px >> 16);
      }
    }
    s += row;
  }
  return s;
}

}  // namespace vk::gfx
