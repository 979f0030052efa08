// Reading BMP files: headers, colour table, uncompressed rows and the two
// run-length encodings, each step checked against the file's bytes.
#include <algorithm>

#include "gfx/bmp_file.h"
#include "platform/resources/byte_view.h"

namespace vk::gfx {
namespace {

using resources::ByteView;

// The compression field's values that the reader accepts.
constexpr uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2;

// For bits up to 8 the palette holds opaque colours, possibly fewer than 2^bits of them; for 24
// bits it stays empty.
struct Header {
  int width = 0, height = 0, bits = 0;
  uint32_t compression = 0, data_offset = 0;
  std::vector<uint32_t> palette;  // 0xFFRRGGBB
};

std::optional<Header> read_header(const ByteView& v) {
  Header h;
  uint16_t magic = 0, planes = 0, bits = 0;
  uint32_t header_size = 0, used = 0;
  int32_t w = 0, ht = 0;
  // The fields are read at their offsets: 10 data offset, 14 header size, 18 width, 22 height, 26
  // planes, 28 bits, 30 compression and 46 colours used. Any read past the file's end refuses the
  // whole header.
  if (!v.u16(0, magic) || magic != 0x4D42 || !v.u32(10, h.data_offset) || !v.u32(14, header_size) ||
      header_size != 40 || !v.i32(18, w) || !v.i32(22, ht) || !v.u16(26, planes) || !v.u16(28, bits) ||
      !v.u32(30, h.compression) || !v.u32(46, used))
    return std::nullopt;
  // A negative height is refused along with zero. The product is taken in 64 bits: 32767 x 32767
  // is about 1.07e9 pixels, more than kMaxBmpPixels, so it is refused.
  if (planes != 1 || w <= 0 || ht <= 0 || w > 32767 || ht > 32767 ||
      static_cast<int64_t>(w) * ht > kMaxBmpPixels)
    return std::nullopt;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24) return std::nullopt;
  // RLE8 is taken only at 8 bits and RLE4 only at 4; any depth may be uncompressed.
  if (!(h.compression == kRgb || (h.compression == kRle8 && bits == 8) || (h.compression == kRle4 && bits == 4)))
    return std::nullopt;
  h.width = w;
  h.height = ht;
  h.bits = bits;
  // The lower bound of 54, the two headers' size, keeps data_offset - 54 below from wrapping.
  if (h.data_offset < 54 || h.data_offset > v.size()) return std::nullopt;
  if (bits <= 8) {
    // The table lies between the header and the pixels: as many entries as
    // fit there, at most 2^bits (fewer when the header says so).
    size_t n = std::min<size_t>(size_t{1} << bits, (h.data_offset - 54) / 4);
    // A data offset of 1078 at 8 bits allows 256 entries, and used = 16 cuts that to 16. An offset
    // of exactly 54 leaves the palette empty.
    if (used != 0) n = std::min<size_t>(n, used);
    for (size_t i = 0; i < n; ++i) {
      uint32_t e = 0;
      if (!v.u32(54 + 4 * i, e)) return std::nullopt;
      // The entry's top byte is dropped and replaced by full opacity.
      h.palette.push_back(0xFF000000u | (e & 0xFFFFFFu));
    }
  }
  return h;
}

uint32_t colour(const Header& h, uint32_t index) {
  // An index past the table gives opaque black instead of reading out of range, so short palettes
  // are allowed.
  return index < h.palette.size() ? h.palette[index] : 0xFF000000u;
}

bool read_rows(const ByteView& v, const Header& h, Picture& p) {
  // Rows are padded to 4 bytes: 3 pixels at 24 bits are (72 + 31) / 32 * 4 = 12 bytes.
  const uint64_t stride = (static_cast<uint64_t>(h.width) * h.bits + 31) / 32 * 4;
  std::string_view data;
  // The whole pixel block must lie in the file, so the row loop below needs no further checks.
  if (!v.slice(h.data_offset, stride * static_cast<uint64_t>(h.height), data)) return false;
  for (int row = 0; row < h.height; ++row) {
    const auto* src = reinterpret_cast<const uint8_t*>(data.data()) + stride * static_cast<uint64_t>(row);
    // The file's rows go bottom-up, so its first row becomes the picture's last.
    const int y = h.height - 1 - row;
    for (int x = 0; x < h.width; ++x) {
      uint32_t px;
      switch (h.bits) {
        // In a byte, the leftmost pixel is in the high bit (1 bit) or the high nibble (4 bits).
        case 1: px = colour(h, (src[x >> 3] >> (7 - (x & 7))) & 1u); break;
        case 4: px = colour(h, (src[x >> 1] >> ((x & 1) ? 0 : 4)) & 15u); break;
        case 8: px = colour(h, src[x]); break;
        default: {
          const uint8_t* b = src + 3 * static_cast<size_t>(x);
          // The file stores blue, green, red in that order.
          px = 0xFF000000u | static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[1]) << 8 | b[0];
        }
      }
      p.at(x, y) = px;
    }
  }
  return true;
}

// RLE8 and RLE4: runs (count, value), escapes 0 0 (end of row), 0 1 (end
// of picture), 0 2 dx dy (move), 0 n (n literal pixels, padded to a word).
// Pixels never set stay colour 0; runs past the row's end are cut off.
bool read_runs(const ByteView& v, const Header& h, Picture& p) {
  const bool four = h.compression == kRle4;
  // This replaces decode_bmp's black fill with palette entry 0, for pixels the runs skip.
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) p.at(x, y) = colour(h, 0);
  size_t at = h.data_offset;
  int x = 0, row = 0;  // row counts from the bottom
  // put advances x even when the pixel falls outside the picture, so pixels past a move's target
  // are dropped rather than wrapped.
  auto put = [&](uint32_t index) {
    if (x < h.width && row < h.height) p.at(x, h.height - 1 - row) = colour(h, index);
    ++x;
  };
  // Every pass consumes at least two bytes, and every read is checked, so the loop ends no later
  // than the file does.
  for (;;) {
    uint8_t count = 0, value = 0;
    if (!v.u8(at, count) || !v.u8(at + 1, value)) return false;
    at += 2;
    if (count > 0) {
      // In RLE4 a run alternates the value's high and low nibbles: count 5 with 0x12 puts 1, 2, 1,
      // 2, 1.
      for (int i = 0; i < count && x < h.width; ++i) put(four ? ((i & 1) ? value & 15u : value >> 4) : value);
      continue;
    }
    if (value == 0) {
      x = 0;
      // Passing the last row ends the picture successfully without needing the end-of-picture
      // escape.
      if (++row >= h.height) return true;
    } else if (value == 1) {
      return true;
    } else if (value == 2) {
      uint8_t dx = 0, dy = 0;
      if (!v.u8(at, dx) || !v.u8(at + 1, dy)) return false;
      at += 2;
      // x may land past the width, where put drops pixels until the next end of row.
      x += dx;
      row += dy;
      if (row >= h.height) return true;
    } else {
      // RLE4 packs two pixels per byte: 5 literals take 3 bytes, and the padding rounds that to 4.
      const size_t bytes = four ? (value + 1u) / 2u : value;
      std::string_view lit;
      if (!v.slice(at, bytes, lit)) return false;
      for (int i = 0; i < value && x < h.width; ++i) {
        const auto b = static_cast<uint8_t>(lit[four ? static_cast<size_t>(i) / 2 : static_cast<size_t>(i)]);
        put(four ? ((i & 1) ? b & 15u : b >> 4) : b);
      }
      // Skipping the padding keeps the next pair aligned. The padding byte itself was not in the
      // slice; the next u8 read checks it.
      at += (bytes + 1) & ~size_t{1};
    }
  }
}

}  // namespace

std::optional<BmpImage> decode_bmp(std::string_view file) {
  const ByteView v(file);
  const std::optional<Header> h = read_header(v);
  if (!h) return std::nullopt;
  BmpImage out;
  out.bits = h->bits;
  // Starting from opaque black, a failure after the header returns nothing rather than a
  // part-filled picture.
  out.picture = Picture(h->width, h->height, 0xFF000000u);
  const bool ok = h->compression == kRgb ? read_rows(v, *h, out.picture) : read_runs(v, *h, out.picture);
  if (!ok) return std::nullopt;
  return out;
}

}  // namespace vk::gfx
