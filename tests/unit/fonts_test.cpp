// The console fonts' glyphs stay inside a console row: descenders and
// umlaut dots are drawn whole, not cut by the row below or above.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "platform/gui/fonts.h"
#include "platform/gui/surface.h"

namespace vk::gui {
namespace {

constexpr uint32_t kInk = 0xFF000000u, kPaper = 0xFFFFFFFFu;

// The first and last row with ink of one character drawn at the top of a
// surface taller than any cell (-1, -1 for no ink).
std::pair<int, int> ink_rows_of(int font, uint8_t byte) {
  Surface s(16, 32, kPaper);
  draw_text(s, font, 0, 0, &byte, 1, kInk, kPaper, false);
  int first = -1, last = -1;
  for (int y = 0; y < s.height; ++y) {
    for (int x = 0; x < s.width; ++x) {
      if (s.at(x, y) != kInk) continue;
      if (first < 0) first = y;
      last = y;
    }
  }
  return {first, last};
}

TEST(ConsoleFonts, DescendersAndUmlautsFitTheRow) {
  // The console's row height: the system font's height less two rows.
  const int row_height = stock_font_metrics(2).height + stock_font_metrics(2).external_leading - 2;
  for (int font = 0; font < kStockFonts; ++font) {
    SCOPED_TRACE(font);
    const int rows = std::min(row_height, stock_font_metrics(font).height);
    const uint8_t g = 'g', x = 'x', a = 'A', a_umlaut = font == 1 ? 0x8E : 0xC4;  // Ä in 437 / 1252
    for (uint8_t byte : {g, uint8_t('j'), uint8_t('y'), uint8_t('_'), a_umlaut, uint8_t(font == 1 ? 0x99 : 0xD6)}) {
      const auto [first, last] = ink_rows_of(font, byte);
      EXPECT_GE(first, 0) << byte;
      EXPECT_LT(last, rows) << "glyph " << int(byte) << " reaches into the next row";
    }
    // The descender is there: g goes at least two rows below x; the dots of
    // Ä stand above A.
    EXPECT_GE(ink_rows_of(font, g).second, ink_rows_of(font, x).second + 2);
    EXPECT_LT(ink_rows_of(font, a_umlaut).first, ink_rows_of(font, a).first);
  }
}

}  // namespace
}  // namespace vk::gui
