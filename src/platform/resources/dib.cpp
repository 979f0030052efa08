// DIB decoding: header checks, the colour table (4-byte quads after a 40-byte
// header, 3-byte triples after a core header), and rows of 1, 4, 8, 24 or 32
// bits per pixel padded to 4 bytes. Indexes beyond the table are black.
#include "platform/resources/dib.h"

#include "platform/resources/byte_view.h"

namespace vk::resources {
namespace {

// The largest width accepted; a layout's height may be twice this (icon XOR and AND rows), but a
// whole bitmap may not exceed it.
constexpr int kMaxSide = 0x7FFF;
// 16 × 2^20 pixels, the most that one decode_rows call converts.
constexpr uint64_t kMaxPixels = 16u << 20;

}  // namespace

std::optional<DibLayout> read_dib_layout(std::string_view data) {
  const ByteView v(data);
  uint32_t header = 0;
  if (!v.u32(0, header)) return std::nullopt;
  DibLayout l;
  uint16_t planes = 0, bits = 0;
  uint32_t used = 0;
  size_t entry = 4;
  // A 12-byte core header holds 16-bit unsigned sizes, and its colour entries are 3 bytes long.
  if (header == 12) {
    uint16_t w = 0, h = 0;
    if (!v.u16(4, w) || !v.u16(6, h) || !v.u16(8, planes) || !v.u16(10, bits)) return std::nullopt;
    l.width = w;
    l.height = h;
    entry = 3;
  } else if (header >= 40) {
    int32_t w = 0, h = 0;
    uint32_t compression = 0;
    if (!v.i32(4, w) || !v.i32(8, h) || !v.u16(12, planes) || !v.u16(14, bits) || !v.u32(16, compression) ||
        !v.u32(32, used))
      return std::nullopt;
    // Only uncompressed data is accepted; INT32_MIN is refused because negating it overflows
    // int32_t.
    if (compression != 0 || h == INT32_MIN) return std::nullopt;
    l.width = w;
    // A negative height marks rows stored top-down.
    l.top_down = h < 0;
    l.height = h < 0 ? -h : h;
  } else {
    return std::nullopt;
  }
  if (planes != 1 || l.width <= 0 || l.height <= 0 || l.width > kMaxSide || l.height > 2 * kMaxSide) return std::nullopt;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return std::nullopt;
  l.bits = bits;
  // Indexed depths get a full table of 2^bits entries unless the header names fewer: at 8 bits
  // with a count of 16, 16 entries are read; a count above 2^bits is ignored.
  size_t colours = bits <= 8 ? (1u << bits) : 0;
  if (used != 0 && bits <= 8 && used < colours) colours = used;
  // The colour table follows the header directly, at an offset equal to the header's size.
  const size_t table = header;
  if (!v.has(table, colours * entry)) return std::nullopt;
  for (size_t i = 0; i < colours; ++i) {
    uint8_t b = 0, g = 0, r = 0;
    // These reads cannot fail, because has() above covered the whole table; entries are stored
    // blue, green, red.
    v.u8(table + i * entry, b), v.u8(table + i * entry + 1, g), v.u8(table + i * entry + 2, r);
    l.palette.push_back(uint32_t{r} << 16 | uint32_t{g} << 8 | b);
  }
  l.pixels_at = table + colours * entry;
  // Rows are padded to 4 bytes: 3 pixels at 24 bits need 9 bytes but take (72+31)/32*4 = 12; 10
  // pixels at 1 bit take 4.
  l.stride = (static_cast<size_t>(l.width) * bits + 31) / 32 * 4;
  return l;
}

std::optional<Dib> decode_rows(std::string_view data, const DibLayout& l, int first_row, int rows) {
  if (first_row < 0 || rows <= 0 || first_row + rows > l.height) return std::nullopt;
  // The 64-bit product keeps a wide width times many rows from overflowing before the check.
  if (static_cast<uint64_t>(l.width) * rows > kMaxPixels) return std::nullopt;
  const ByteView v(data);
  // The check covers file rows 0 through first_row+rows-1, all measured from the first pixel row.
  if (!v.has(l.pixels_at, l.stride * (first_row + rows))) return std::nullopt;
  Dib d;
  d.width = l.width;
  d.height = rows;
  d.bits = l.bits;
  d.palette = l.palette;
  d.pixels.resize(static_cast<size_t>(l.width) * rows);
  for (int y = 0; y < rows; ++y) {
    // File row r of the part; a bottom-up picture has its last row first.
    const int r = first_row + (l.top_down ? y : rows - 1 - y);
    const auto* row = reinterpret_cast<const uint8_t*>(data.data() + l.pixels_at + l.stride * r);
    uint32_t* out = &d.pixels[static_cast<size_t>(y) * l.width];
    for (int x = 0; x < l.width; ++x) {
      uint32_t rgb = 0;
      if (l.bits <= 8) {
        const size_t bit = static_cast<size_t>(x) * l.bits;
        // Pixels are packed from the high bit: at 4 bits, pixel 0 is the high nibble (shift 4) and
        // pixel 1 the low one (shift 0); at 1 bit, pixel 3 uses shift 4.
        const unsigned index = (row[bit / 8] >> (8 - l.bits - bit % 8)) & ((1u << l.bits) - 1);
        rgb = index < l.palette.size() ? l.palette[index] : 0;
      } else {
        // Bytes are blue, green, red; at 32 bits the fourth byte is skipped.
        const uint8_t* p = row + static_cast<size_t>(x) * (l.bits / 8);
        rgb = uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
      }
      // Every output pixel is made fully opaque.
      out[x] = 0xFF000000u | rgb;
    }
  }
  return d;
}

std::optional<Dib> decode_dib(std::string_view data) {
  const auto l = read_dib_layout(data);
  // Refuses heights above kMaxSide, which read_dib_layout lets through for icons.
  if (!l || l->height > kMaxSide) return std::nullopt;
  return decode_rows(data, *l, 0, l->height);
}

std::optional<Dib> load_bitmap(const Module& m, const ResId& name) {
  const auto data = m.find_data(ResId::of(RT_BITMAP), name);
  if (!data) return std::nullopt;
  return decode_dib(*data);
}

}  // namespace vk::resources
