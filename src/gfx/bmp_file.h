// BMP files: the reader (40-byte information header only; 1, 4, 8 and 24
// bits per pixel, uncompressed or RLE8/RLE4) and the writer (uncompressed,
// 1, 4, 8 or 24 bits). The reader checks every size, offset, palette index
// and run against the file and refuses what does not fit; it never reads
// outside the bytes it is given.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vk::gfx {

// A picture of 0xFFRRGGBB pixels, rows top-down.
struct Picture {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;

  Picture() = default;
  Picture(int w, int h, uint32_t fill = 0xFFFFFFFFu)
      : width(w), height(h), pixels(static_cast<size_t>(w) * static_cast<size_t>(h), fill) {}
  uint32_t& at(int x, int y) { return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)]; }
  uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)]; }
};

struct BmpImage {
  Picture picture;
  int bits = 0;  // bits per pixel of the file
};

// The largest picture the reader makes (each side at most 32767 as well).
inline constexpr int64_t kMaxBmpPixels = 64LL * 1024 * 1024;

// The picture of a whole BMP file; nothing when the file is not one this
// reader takes or is damaged.
std::optional<BmpImage> decode_bmp(std::string_view file);

// The file of a picture at 1, 4, 8 or 24 bits per pixel. The palettised
// depths take `palette` (0x00RRGGBB, padded with black to 2^bits entries)
// and give each pixel the nearest entry. Layout: the 14-byte file header,
// the 40-byte information header, the colour table, 4 bytes of zero, the
// rows bottom-up padded to 4 bytes; the data offset is 58 + 4 * 2^bits
// (58 for 24 bits).
std::string encode_bmp(const Picture& p, int bits, const std::vector<uint32_t>& palette = {});

// The palettes the writer uses for the screen's depths: black and white;
// the 16 colours of the standard VGA palette; a 6 x 6 x 6 colour cube with
// a grey ramp (256 entries).
std::vector<uint32_t> standard_palette(int bits);

}  // namespace vk::gfx
