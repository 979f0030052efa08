// The BMP reader and writer: round trips at every depth, the writer's
// layout, run-length pictures, and damaged or foreign files refused without
// reading outside them (every truncation and many single-byte changes of
// good files, under the sanitizers).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "gfx/bmp_file.h"

namespace vk::gfx {
namespace {

uint32_t u32_at(const std::string& s, size_t at) {
  uint32_t v = 0;
  std::memcpy(&v, s.data() + at, 4);
  return v;
}

// A picture of the colours the palettes hold exactly.
Picture sample(int w, int h, int bits) {
  const std::vector<uint32_t> pal = standard_palette(bits == 24 ? 4 : bits);
  Picture p(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) p.at(x, y) = 0xFF000000u | pal[static_cast<size_t>(x * 3 + y * 7) % pal.size()];
  if (bits == 24) p.at(0, 0) = 0xFF123456u;
  return p;
}

TEST(GfxBmp, RoundTripsAtEveryDepth) {
  for (const int bits : {1, 4, 8, 24}) {
    for (const int w : {1, 7, 9, 33}) {
      const Picture p = sample(w, 5, bits);
      const std::string file = encode_bmp(p, bits, standard_palette(bits));
      const uint32_t entries = bits == 24 ? 0 : 1u << bits;
      const uint32_t stride = (static_cast<uint32_t>(w) * bits + 31) / 32 * 4;
      EXPECT_EQ(file.size(), 58 + 4 * entries + stride * 5) << bits << " " << w;
      EXPECT_EQ(u32_at(file, 2), file.size());
      EXPECT_EQ(u32_at(file, 10), 58 + 4 * entries);
      const std::optional<BmpImage> back = decode_bmp(file);
      ASSERT_TRUE(back) << bits << " " << w;
      EXPECT_EQ(back->bits, bits);
      EXPECT_EQ(back->picture.width, w);
      EXPECT_EQ(back->picture.pixels, p.pixels) << bits << " " << w;
    }
  }
}

TEST(GfxBmp, HundredByFiftyAtEightBitsIsTheDocumentedSize) {
  const std::string file = encode_bmp(Picture(100, 50), 8, standard_palette(8));
  EXPECT_EQ(file.size(), 58u + 1024u + 5000u);
  EXPECT_EQ(u32_at(file, 10), 1082u);
  EXPECT_EQ(u32_at(file, 34), 5000u);
}

TEST(GfxBmp, PalettisedWritesTakeTheNearestEntry) {
  Picture p(2, 1);
  p.at(0, 0) = 0xFFF0F0F0u;  // near white
  p.at(1, 0) = 0xFF101010u;  // near black
  const std::optional<BmpImage> back = decode_bmp(encode_bmp(p, 1, standard_palette(1)));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->picture.at(0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(back->picture.at(1, 0), 0xFF000000u);
}

// A 4 x 3 8-bit file whose pixels are `runs`, compressed with `compression`.
std::string rle_file(int bits, uint32_t compression, const std::string& runs) {
  std::string f = encode_bmp(Picture(4, 3), bits, standard_palette(bits));
  const uint32_t offset = u32_at(f, 10);
  f.resize(offset);
  f += runs;
  std::memcpy(f.data() + 30, &compression, 4);
  return f;
}

TEST(GfxBmp, RunLengthPictures) {
  // RLE8, bottom row first: a run of 3 of colour 215 (white in the cube),
  // end of row; a move of 1 right and 1 up; two literal pixels; end.
  const std::string rle8 = rle_file(8, 1, std::string("\x03\xD7\x00\x00\x00\x02\x01\x01\x00\x03\xD7\x00\xD7\x00\x00\x01", 16));
  const std::optional<BmpImage> a = decode_bmp(rle8);
  ASSERT_TRUE(a);
  const uint32_t W = 0xFFFFFFFFu, K = 0xFF000000u;
  const uint32_t expect8[] = {K, W, K, W,  // top row: the literal run at x = 1..3
                              K, K, K, K,  //
                              W, W, W, K};
  EXPECT_EQ(a->picture.pixels, std::vector<uint32_t>(std::begin(expect8), std::end(expect8)));
  // RLE4: a run of 5 alternating 15 and 0 (cut at the row's end), end of
  // row; a literal of 3 nibbles; end of picture.
  const std::string rle4 = rle_file(4, 2, std::string("\x05\xF0\x00\x00\x00\x03\x0F\xF0\x00\x01", 10));
  const std::optional<BmpImage> b = decode_bmp(rle4);
  ASSERT_TRUE(b);
  const uint32_t expect4[] = {K, K, K, K,  //
                              K, W, W, K,  //
                              W, K, W, K};
  EXPECT_EQ(b->picture.pixels, std::vector<uint32_t>(std::begin(expect4), std::end(expect4)));
}

TEST(GfxBmp, ForeignAndDamagedFilesAreRefused) {
  const std::string good = encode_bmp(sample(5, 4, 8), 8, standard_palette(8));
  auto patched = [&](size_t at, uint32_t v, int n = 4) {
    std::string f = good;
    std::memcpy(f.data() + at, &v, static_cast<size_t>(n));
    return f;
  };
  const struct {
    const char* what;
    std::string file;
  } cases[] = {
      {"12-byte core header", patched(14, 12)},
      {"108-byte header", patched(14, 108)},
      {"not BM", patched(0, 0x4D43, 2)},
      {"16 bits", patched(28, 16, 2)},
      {"two planes", patched(26, 2, 2)},
      {"RLE4 with 8 bits", patched(30, 2)},
      {"bit fields", patched(30, 3)},
      {"zero width", patched(18, 0)},
      {"negative height", patched(22, 0xFFFFFFFCu)},
      {"huge picture", patched(18, 30000)},
      {"data offset past the end", patched(10, 1u << 30)},
      {"data offset inside the header", patched(10, 20)},
      {"rows beyond the file", patched(22, 400)},
      {"RLE8 without an end", rle_file(8, 1, std::string("\x02\x05", 2))},
      {"RLE8 literal beyond the file", rle_file(8, 1, std::string("\x00\x09\x01\x02", 4))},
      {"empty", std::string()},
  };
  for (const auto& c : cases) EXPECT_FALSE(decode_bmp(c.file)) << c.what;
  // Short colour tables: indexes past the table are black.
  std::string short_table = patched(46, 2);  // colours used: 2
  const std::optional<BmpImage> s = decode_bmp(short_table);
  ASSERT_TRUE(s);
  for (const uint32_t px : s->picture.pixels) EXPECT_TRUE(px == 0xFF000000u || px == 0xFF000033u) << std::hex << px;
}

TEST(GfxBmp, EveryTruncationAndManyByteChangesStayInsideTheFile) {
  for (const std::string& good : {encode_bmp(sample(9, 3, 4), 4, standard_palette(4)),
                                  rle_file(8, 1, std::string("\x03\xD7\x00\x00\x00\x02\x01\x01\x00\x03\xD7\x00\xD7\x00\x00\x01", 16)),
                                  rle_file(4, 2, std::string("\x05\xF0\x00\x00\x00\x03\x0F\xF0\x00\x01", 10))}) {
    for (size_t n = 0; n < good.size(); ++n) {
      // Copied into a buffer of exactly n bytes, so that a read past it is
      // a sanitizer report.
      std::vector<char> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
      const auto r = decode_bmp(std::string_view(cut.data(), cut.size()));
      if (r) {
        EXPECT_EQ(r->picture.pixels.size(), static_cast<size_t>(r->picture.width) * r->picture.height);
      }
    }
    for (size_t at = 0; at < good.size(); ++at) {
      for (const uint8_t v : {0x00, 0x01, 0x02, 0x7F, 0xFF}) {
        std::vector<char> f(good.begin(), good.end());
        f[at] = static_cast<char>(v);
        const auto r = decode_bmp(std::string_view(f.data(), f.size()));
        if (r) {
          EXPECT_EQ(r->picture.pixels.size(), static_cast<size_t>(r->picture.width) * r->picture.height);
        }
      }
    }
  }
}

}  // namespace
}  // namespace vk::gfx
