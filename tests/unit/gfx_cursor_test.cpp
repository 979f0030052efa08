// SETCURSOR's numbers: the system cursors they stand for, the runtime's
// own three pictures, and the numbers that are no cursor.
#include <gtest/gtest.h>

#include "gfx/cursors.h"

namespace vk::gfx {
namespace {

TEST(GfxCursor, NumbersAndTheirCursors) {
  const struct {
    int n, id;  // id -1: no cursor; 0: a picture
  } cases[] = {{0, 32512}, {1, 32513}, {4, 32516}, {5, 32640}, {6, 32641}, {10, 32645},
               {11, 0},    {12, 0},    {13, 0},    {14, -1},   {255, -1},  {-1, -1},  {-32768, -1}};
  for (const auto& c : cases) {
    const std::optional<gui::Cursor> cursor = cursor_of_number(c.n);
    EXPECT_EQ(cursor ? cursor->id : -1, c.id) << c.n;
    if (cursor && cursor->id == 0) {
      EXPECT_EQ(cursor->pixels.size(), 32u * 32u) << c.n;
      int opaque = 0, clear = 0;
      for (const uint32_t px : cursor->pixels) (px >> 24 ? opaque : clear)++;
      EXPECT_GT(opaque, 20) << c.n;
      EXPECT_GT(clear, 400) << c.n;
    }
  }
}

TEST(GfxCursor, PicturesFromMasks) {
  Icon icon;
  icon.colour = Picture(3, 1);
  icon.colour.at(0, 0) = 0xFF000000u;  // see-through
  icon.colour.at(1, 0) = 0xFFFFFFFFu;  // would invert: black
  icon.colour.at(2, 0) = 0xFF123456u;  // drawn
  icon.mask = {1, 1, 0};
  const gui::Cursor c = cursor_picture(icon, 1, 0);
  EXPECT_EQ(c.pixels, (std::vector<uint32_t>{0u, 0xFF000000u, 0xFF123456u}));
  EXPECT_EQ(c.hot_x, 1);
}

}  // namespace
}  // namespace vk::gfx
