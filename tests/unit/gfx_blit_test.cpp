// Copies and stretches: rectangles reaching outside the source take only
// what lies on it, and nothing is read or written outside either picture.
#include <gtest/gtest.h>

#include "gfx/blit.h"

namespace vk::gfx {
namespace {

constexpr uint32_t W = 0xFFFFFFFFu, R = 0xFFFF0000u, G = 0xFF00FF00u, B = 0xFF0000FFu, K = 0xFF000000u;

Picture two_by_two() {
  Picture p(2, 2);
  p.at(0, 0) = R;
  p.at(1, 0) = G;
  p.at(0, 1) = B;
  p.at(1, 1) = K;
  return p;
}

std::vector<uint32_t> row(const gui::Surface& s, int y) { return std::vector<uint32_t>(s.row(y), s.row(y) + s.width); }

TEST(GfxBlit, SourceRectanglesAreClampedToTheSource) {
  const Picture p = two_by_two();
  const struct {
    int sx, sy, w, h, dx, dy;
    std::vector<uint32_t> top, bottom;
  } cases[] = {
      {0, 0, 2, 2, 1, 0, {W, R, G, W}, {W, B, K, W}},
      {-1, -1, 9, 9, 0, 0, {W, W, W, W}, {W, R, G, W}},   // the part on the source lands at (1, 1)
      {0, 0, 2, 2, -1, 0, {G, W, W, W}, {K, W, W, W}},    // clipped at the destination's left edge
      {5, 5, 2, 2, 0, 0, {W, W, W, W}, {W, W, W, W}},     // nothing of the source
      {0, 0, -2, 2, 0, 0, {W, W, W, W}, {W, W, W, W}},    // an empty rectangle
  };
  for (const auto& c : cases) {
    gui::Surface s(4, 2);
    blit(s, c.dx, c.dy, p, c.sx, c.sy, c.w, c.h, SRCCOPY);
    EXPECT_EQ(row(s, 0), c.top) << c.sx << "," << c.sy;
    EXPECT_EQ(row(s, 1), c.bottom) << c.sx << "," << c.sy;
  }
}

TEST(GfxBlit, RasterModes) {
  const Picture p = two_by_two();
  gui::Surface s(2, 1, 0xFF0F0F0Fu);
  blit(s, 0, 0, p, 0, 0, 1, 1, SRCAND);
  blit(s, 1, 0, p, 1, 0, 1, 1, SRCINVERT);
  EXPECT_EQ(row(s, 0), (std::vector<uint32_t>{0xFF0F0000u, 0xFF0FF00Fu}));
  blit(s, 0, 0, p, 0, 0, 2, 1, DSTINVERT);
  EXPECT_EQ(row(s, 0), (std::vector<uint32_t>{0xFFF0FFFFu, 0xFFF00FF0u}));
  blit(s, 0, 0, p, 0, 0, 2, 1, SRCPAINT);
  EXPECT_EQ(row(s, 0), (std::vector<uint32_t>{0xFFFFFFFFu, 0xFFF0FFF0u}));
}

TEST(GfxBlit, GrabTakesThePartOnTheSurface) {
  gui::Surface s(3, 2, W);
  s.row(1)[2] = R;
  int x = 1, y = -4;
  const Picture p = grab(s, x, y, 10, 6);
  EXPECT_EQ(x, 1);
  EXPECT_EQ(y, 0);
  EXPECT_EQ(p.width, 2);
  EXPECT_EQ(p.height, 2);
  EXPECT_EQ(p.at(1, 1), R);
  int fx = 7, fy = 0;
  EXPECT_EQ(grab(s, fx, fy, 2, 2).width, 0);
}

TEST(GfxBlit, StretchDropsAndRepeatsAndMirrors) {
  const Picture p = two_by_two();
  gui::Surface s(6, 2);
  stretch(s, 0, 0, 4, 2, p, 0, 0, 2, 2, SRCCOPY);  // twice as wide
  stretch(s, 5, 0, -1, 1, p, 0, 0, 2, 2, SRCCOPY);  // one pixel of a mirrored row: the last
  EXPECT_EQ(row(s, 0), (std::vector<uint32_t>{R, R, G, G, W, G}));
  EXPECT_EQ(row(s, 1), (std::vector<uint32_t>{B, B, K, K, W, W}));
  // A source reaching outside the picture: those destination pixels stay.
  gui::Surface t(4, 1);
  stretch(t, -2, 0, 8, 1, p, -1, 0, 4, 1, SRCCOPY);
  EXPECT_EQ(row(t, 0), (std::vector<uint32_t>{R, R, G, G}));
  stretch(t, 0, 0, 4, 1, p, 30000, 0, 32000, 1, SRCCOPY);
  EXPECT_EQ(row(t, 0), (std::vector<uint32_t>{R, R, G, G}));
}

}  // namespace
}  // namespace vk::gfx
