// The four stock fonts of the text console with fixed cell metrics, and
// drawing text with them into a surface. Glyphs are rasterized without
// anti-aliasing from DejaVu Sans Mono (FreeType); box-drawing and block
// characters are drawn as lines so that boxes join cell to cell.
#pragma once
#include <cstdint>

#include "platform/gui/surface.h"

namespace vk::gui {

// 0 = fixed-pitch ANSI font, 1 = fixed-pitch OEM font (code page 437 glyphs,
// which hold the line characters), 2 and 3 = fixed-pitch system font.
inline constexpr int kStockFonts = 4;

struct FontMetrics {
  int height = 0, ascent = 0, descent = 0, external_leading = 0;
  int max_char_width = 0, ave_char_width = 0;
};

const FontMetrics& stock_font_metrics(int font);

// Draws `count` bytes at (x, y) = top-left of the first cell, one cell of
// max_char_width per byte. Opaque: each cell is filled with `bg` first.
void draw_text(Surface& s, int font, int x, int y, const uint8_t* text, int count, uint32_t fg,
               uint32_t bg, bool opaque);

// The Unicode character a byte shows in a font (for tests and screenshots).
uint32_t font_codepoint(int font, uint8_t byte);

}  // namespace vk::gui
