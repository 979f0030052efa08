// The rasteriser, pixel for pixel: colour numbers, raster operations, line
// end points, figure edges, hatches anchored at the origin, the ellipse of a
// 20 x 12 box, flood fill, and inverting pens that undo themselves.
#include <gtest/gtest.h>

#include <string>

#include "gfx/colour.h"
#include "gfx/raster.h"
#include "gfx/target.h"

namespace vk::gfx {
namespace {

constexpr uint32_t W = 0xFFFFFFFFu, K = 0xFF000000u, R = 0xFFFF0000u;

// The surface as rows of characters: '.' white, '#' black, 'r' red, '?' else.
std::string art(const gui::Surface& s) {
  std::string out;
  for (int y = 0; y < s.height; ++y) {
    for (int x = 0; x < s.width; ++x) {
      const uint32_t p = s.at(x, y);
      out += p == W ? '.' : p == K ? '#' : p == R ? 'r' : '?';
    }
    out += '\n';
  }
  return out;
}

struct Canvas {
  gui::Surface s;
  DeviceContext dc;
  Canvas(int w, int h) : s(w, h) { dc.target = &s; }
};

TEST(GfxColour, ColourNumbersAndRawValues) {
  const struct {
    int32_t value;
    gui::ColorRef rgb;
  } cases[] = {
      {32767, gui::rgb(255, 255, 255)}, {31, gui::rgb(255, 0, 0)},  {1024, gui::rgb(0, 0, 15)},
      {0, gui::rgb(0, 0, 0)},           {1, gui::rgb(15, 0, 0)},    {32, gui::rgb(0, 15, 0)},
      // Negative numbers: each part keeps the low eight bits of 8p.
      {-1, gui::rgb(248, 0, 0)},        {-32768, gui::rgb(0, 0, 0)}, {-1025, gui::rgb(248, 0, 248)},
      {65535, gui::rgb(248, 0, 0)},     {0x18000, gui::rgb(0, 0, 0)},
  };
  for (const auto& c : cases) EXPECT_EQ(colour_of_number(c.value), c.rgb) << c.value;
  EXPECT_EQ(colour_argument(255, true), gui::rgb(255, 0, 0));
  EXPECT_EQ(colour_argument(-1, true), 0xFFFFFFu);
}

TEST(GfxRaster, BinaryRasterOperations) {
  const uint32_t pen = 0xFF00FF0Fu, dst = 0xFF0F00FFu;
  EXPECT_EQ(combine_rop2(gui::r2::COPYPEN, pen, dst), pen);
  EXPECT_EQ(combine_rop2(gui::r2::XORPEN, pen, dst), 0xFF0FFFF0u);
  EXPECT_EQ(combine_rop2(gui::r2::NOT, pen, dst), 0xFFF0FF00u);
  EXPECT_EQ(combine_rop2(gui::r2::NOP, pen, dst), dst);
  EXPECT_EQ(combine_rop2(gui::r2::BLACK, pen, dst), K);
  EXPECT_EQ(combine_rop2(gui::r2::WHITE, pen, dst), W);
  EXPECT_EQ(combine_rop2(9 /* mask pen */, pen, dst), 0xFF00000Fu);
  EXPECT_EQ(combine_rop2(15 /* merge pen */, pen, dst), 0xFF0FFFFFu);
}

TEST(GfxRaster, LinesLeaveOutTheirEndPoint) {
  Canvas c(8, 6);
  move_to(c.dc, 0, 0);
  line_to(c.dc, 5, 0);   // horizontal
  move_to(c.dc, 0, 2);
  line_to(c.dc, 3, 5);   // diagonal
  move_to(c.dc, 7, 5);
  line_to(c.dc, 7, 5);   // empty: no pixel at all
  EXPECT_EQ(art(c.s),
            "#####...\n"
            "........\n"
            "#.......\n"
            ".#......\n"
            "..#.....\n"
            "........\n");
  EXPECT_EQ(c.dc.pos_x, 7);
  EXPECT_EQ(c.dc.pos_y, 5);
}

TEST(GfxRaster, ShallowAndSteepLinesTouchEachColumnOrRowOnce) {
  for (const auto& [x1, y1] : {std::pair{9, 3}, std::pair{3, 9}, std::pair{-9, 4}, std::pair{-4, -9}}) {
    Canvas c(30, 30);
    move_to(c.dc, 15, 15);
    line_to(c.dc, 15 + x1, 15 + y1);
    int count = 0;
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 30; ++x) count += c.s.at(x, y) == K;
    EXPECT_EQ(count, std::max(std::abs(x1), std::abs(y1))) << x1 << "," << y1;
    EXPECT_EQ(c.s.at(15, 15), K);
    EXPECT_EQ(c.s.at(15 + x1, 15 + y1), W);
  }
}

TEST(GfxRaster, WidePensCoverTheSegmentWithRoundEnds) {
  Canvas c(7, 8);
  c.dc.pen.width = 2;
  move_to(c.dc, 1, 2);
  line_to(c.dc, 5, 2);  // even: half a pixel up and left, up to x = 4
  c.dc.pen.width = 3;
  move_to(c.dc, 3, 5);
  line_to(c.dc, 3, 6);  // one step: a disc round the start
  EXPECT_EQ(art(c.s),
            ".......\n"
            "#####..\n"
            "#####..\n"
            ".......\n"
            "..###..\n"
            "..###..\n"
            "..###..\n"
            ".......\n");
  // As wide as a pen can be: the work stays within the surface.
  Canvas d(3, 3);
  d.dc.pen.width = 32767;
  move_to(d.dc, -32768, -32768);
  line_to(d.dc, 32767, 32767);
  EXPECT_EQ(art(d.s), "###\n###\n###\n");
}

TEST(GfxRaster, RectangleExcludesRightAndBottomEdge) {
  Canvas c(8, 7);
  c.dc.brush.color = gui::rgb(255, 0, 0);
  rectangle(c.dc, 6, 5, 1, 1);  // corners in any order
  EXPECT_EQ(art(c.s),
            "........\n"
            ".#####..\n"
            ".#rrr#..\n"
            ".#rrr#..\n"
            ".#####..\n"
            "........\n"
            "........\n");
  // A hollow brush leaves the inside; without a pen the brush stops one
  // pixel short on the right and below.
  Canvas h(6, 5);
  h.dc.brush.style = gui::bs::HOLLOW;
  rectangle(h.dc, 0, 0, 4, 4);
  h.dc.brush = gui::Brush{gui::bs::SOLID, 0, gui::rgb(255, 0, 0)};
  h.dc.pen.style = gui::ps::NULL_PEN;
  rectangle(h.dc, 1, 1, 4, 4);
  EXPECT_EQ(art(h.s),
            "####..\n"
            "#rr#..\n"
            "#rr#..\n"
            "####..\n"
            "......\n");
}

TEST(GfxRaster, HatchesRepeatFromTheSurfaceOrigin) {
  Canvas c(12, 10);
  c.dc.pen.style = gui::ps::NULL_PEN;
  c.dc.bk_mode = gui::TRANSPARENT;
  c.dc.brush = gui::Brush{gui::bs::HATCHED, gui::hs::FDIAGONAL, gui::rgb(0, 0, 0)};
  rectangle(c.dc, 3, 2, 13, 11);
  EXPECT_EQ(art(c.s),
            "............\n"
            "............\n"
            "..........#.\n"
            "...#.......#\n"
            "....#.......\n"
            ".....#......\n"
            "......#.....\n"
            ".......#....\n"
            "........#...\n"
            ".........#..\n");
  // Opaque: the gaps take the background colour.
  Canvas o(4, 2);
  o.dc.pen.style = gui::ps::NULL_PEN;
  o.dc.bk_color = gui::rgb(255, 0, 0);
  o.dc.brush = gui::Brush{gui::bs::HATCHED, gui::hs::CROSS, gui::rgb(0, 0, 0)};
  rectangle(o.dc, 0, 0, 5, 3);
  EXPECT_EQ(art(o.s), "####\n#rrr\n");
}

TEST(GfxRaster, EllipseInATwentyByTwelveBox) {
  Canvas c(22, 14);
  c.dc.brush.color = gui::rgb(255, 0, 0);
  ellipse(c.dc, 1, 1, 21, 13);
  // Symmetric, closed, touching all four sides of the box and nothing
  // outside it.
  EXPECT_EQ(art(c.s),
            "......................\n"
            ".......########.......\n"
            "....###rrrrrrrr###....\n"
            "...#rrrrrrrrrrrrrr#...\n"
            "..#rrrrrrrrrrrrrrrr#..\n"
            ".#rrrrrrrrrrrrrrrrrr#.\n"
            ".#rrrrrrrrrrrrrrrrrr#.\n"
            ".#rrrrrrrrrrrrrrrrrr#.\n"
            ".#rrrrrrrrrrrrrrrrrr#.\n"
            "..#rrrrrrrrrrrrrrrr#..\n"
            "...#rrrrrrrrrrrrrr#...\n"
            "....###rrrrrrrr###....\n"
            ".......########.......\n"
            "......................\n");
}

TEST(GfxRaster, RoundRectCornersAndClipping) {
  Canvas c(10, 8);
  c.dc.brush.style = gui::bs::HOLLOW;
  round_rect(c.dc, 0, 0, 10, 8, 4, 4);
  EXPECT_EQ(art(c.s),
            ".########.\n"
            "#........#\n"
            "#........#\n"
            "#........#\n"
            "#........#\n"
            "#........#\n"
            "#........#\n"
            ".########.\n");
  // Far outside the surface: nothing drawn, nothing read or written beyond it.
  Canvas d(4, 4);
  ellipse(d.dc, -30000, -30000, 30000, -20000);
  rectangle(d.dc, 100, 100, 32000, 32000);
  d.dc.pen.width = 9;
  move_to(d.dc, -32000, -32000);
  line_to(d.dc, 32000, -31000);
  EXPECT_EQ(art(d.s), "....\n....\n....\n....\n");
}

TEST(GfxRaster, FiguresOfTheWidestBoxes) {
  // Boxes as wide as 16-bit coordinates reach: the inside is brush, the
  // arithmetic does not overflow.
  Canvas c(4, 4);
  c.dc.brush.color = gui::rgb(255, 0, 0);
  ellipse(c.dc, -32768, -32768, 32767, 32767);
  EXPECT_EQ(art(c.s), "rrrr\nrrrr\nrrrr\nrrrr\n");
  Canvas d(4, 4);
  d.dc.brush.color = gui::rgb(255, 0, 0);
  pie(d.dc, -32768, -32768, 32767, 32767, 32767, -1, -32768, -1);
  round_rect(d.dc, -32768, -32768, 32767, 32767, 65535, 65535);
  chord(d.dc, -32768, -32768, 32767, 32767, 32767, 0, 0, -32768);
  EXPECT_EQ(d.s.at(0, 0), R);
}

TEST(GfxRaster, FloodFillStopsAtTheBorderColour) {
  Canvas c(9, 7);
  c.dc.brush.style = gui::bs::HOLLOW;
  rectangle(c.dc, 1, 1, 8, 6);
  move_to(c.dc, 4, 1);
  line_to(c.dc, 4, 4);  // a wall with a gap below it
  c.dc.brush = gui::Brush{gui::bs::SOLID, 0, gui::rgb(255, 0, 0)};
  EXPECT_TRUE(flood_fill(c.dc, 2, 2, gui::rgb(0, 0, 0)));
  EXPECT_EQ(art(c.s),
            ".........\n"
            ".#######.\n"
            ".#rr#rr#.\n"
            ".#rr#rr#.\n"
            ".#rrrrr#.\n"
            ".#######.\n"
            ".........\n");
  EXPECT_FALSE(flood_fill(c.dc, 1, 1, gui::rgb(0, 0, 0)));   // on the border
  EXPECT_FALSE(flood_fill(c.dc, -1, 3, gui::rgb(0, 0, 0)));  // off the surface
  // Surface mode: only the run of the given colour.
  c.dc.brush.color = gui::rgb(0, 0, 0);
  EXPECT_TRUE(flood_fill(c.dc, 0, 0, gui::rgb(255, 255, 255), FLOOD_SURFACE));
  EXPECT_EQ(c.s.at(8, 6), K);
  EXPECT_EQ(c.s.at(2, 2), R);
}

TEST(GfxRaster, FloodFillOfALargeMazeNeedsNoDeepStack) {
  // A comb of 1-pixel corridors: a recursive fill would nest once per pixel.
  Canvas c(801, 600);
  for (int x = 1; x < 800; x += 2) {
    move_to(c.dc, x, x % 4 == 1 ? 0 : 1);
    line_to(c.dc, x, x % 4 == 1 ? 599 : 600);
  }
  c.dc.brush.color = gui::rgb(255, 0, 0);
  EXPECT_TRUE(flood_fill(c.dc, 0, 0, gui::rgb(0, 0, 0)));
  for (int x = 0; x < 801; x += 2) EXPECT_EQ(c.s.at(x, 300), R) << x;
}

TEST(GfxTarget, AnInvertingPenOnOneSurfaceNamedTwiceIsDrawnOnce) {
  gui::Surface s(12, 12);
  DeviceContext a, b;
  a.target = b.target = &s;
  Target t;
  t.add(&a);
  t.add(&b);
  for (DeviceContext* dc : {&a, &b}) {
    dc->rop2 = gui::r2::XORPEN;
    dc->pen = gui::Pen{gui::ps::SOLID, 3, gui::rgb(255, 255, 255)};
  }
  const std::string before = art(s);
  int draws = 0;
  t.each_surface([&](DeviceContext& dc) {
    ++draws;
    move_to(dc, 1, 1);
    line_to(dc, 10, 7);
    rectangle(dc, 2, 2, 9, 9);
  });
  EXPECT_EQ(draws, 1);
  const std::string once = art(s);
  EXPECT_NE(once, before);
  // Drawn a second time the same way, the picture is restored exactly.
  t.each_surface([&](DeviceContext& dc) {
    move_to(dc, 1, 1);
    line_to(dc, 10, 7);
    rectangle(dc, 2, 2, 9, 9);
  });
  EXPECT_EQ(art(s), before);
  int states = 0;
  t.each([&](DeviceContext&) { ++states; });
  EXPECT_EQ(states, 2);
}

}  // namespace
}  // namespace vk::gfx

namespace vk::gfx {
namespace {

// The parts of the ellipse of a 20 x 12 box between radials taken
// counter-clockwise: from the right (3 o'clock) to the top (12 o'clock) is
// the upper right quarter; the same radials swapped give the other three.
TEST(GfxRaster, PieArcAndChordSweepCounterClockwise) {
  struct Case {
    void (*part)(DeviceContext&, int, int, int, int, int, int, int, int);
    int x3, y3, x4, y4;
    const char* picture;
  } cases[] = {
      {pie, 30, 7, 11, -20,
            "......................\n"
            "...........####.......\n"
            "...........#rrr###....\n"
            "...........#rrrrrr#...\n"
            "...........#rrrrrrr#..\n"
            "...........#rrrrrrrr#.\n"
            "...........##########.\n"
            "......................\n"
            "......................\n"
            "......................\n"
            "......................\n"
            "......................\n"
            "......................\n"
            "......................\n"},
      {pie, 11, -20, 30, 7,
            "......................\n"
            ".......####...........\n"
            "....###rrr#...........\n"
            "...#rrrrrr#...........\n"
            "..#rrrrrrr#...........\n"
            ".#rrrrrrrr#...........\n"
            ".#rrrrrrrr#...........\n"
            ".#rrrrrrrrr##########.\n"
            ".#rrrrrrrrrrrrrrrrrr#.\n"
            "..#rrrrrrrrrrrrrrrr#..\n"
            "...#rrrrrrrrrrrrrr#...\n"
            "....###rrrrrrrr###....\n"
            ".......########.......\n"
            "......................\n"},
      // The chord: only the slice between the quarter arc and its chord.
      {chord, 30, 7, 11, -20,
            "......................\n"
            "............###.......\n"
            ".............#####....\n"
            "...............##r#...\n"
            ".................#r#..\n"
            "..................###.\n"
            "....................#.\n"
            "......................\n"
            "......................\n"
            "......................\n"
            "......................\n"
            "......................\n"
            "......................\n"
            "......................\n"},
      {arc, 30, 7, 11, -20,
            "......................\n"
            "...........####.......\n"
            "...............###....\n"
            "..................#...\n"
            "...................#..\n"
            "....................#.\n"
            "....................#.\n"
            "......................\n"
            "......................\n"
            "......................\n"
            "......................\n"
            "......................\n"
            "......................\n"
            "......................\n"},
  };
  for (const Case& k : cases) {
    Canvas c(22, 14);
    c.dc.brush.color = gui::rgb(255, 0, 0);
    k.part(c.dc, 1, 1, 21, 13, k.x3, k.y3, k.x4, k.y4);
    EXPECT_EQ(art(c.s), k.picture);
  }
  // The same radial twice: the whole ellipse.
  Canvas whole(22, 14), e(22, 14);
  whole.dc.brush.color = e.dc.brush.color = gui::rgb(255, 0, 0);
  pie(whole.dc, 1, 1, 21, 13, 5, 5, 5, 5);
  ellipse(e.dc, 1, 1, 21, 13);
  EXPECT_EQ(art(whole.s), art(e.s));
}

}  // namespace
}  // namespace vk::gfx
