// Stock console fonts: fixed metrics, glyph masks rendered once per font and
// byte with FreeType in monochrome, line characters built from strokes.
#include "platform/gui/fonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/text/cp1252.h"

namespace vk::gui {
namespace {

// Cell metrics of the stock fonts. The system font sets the console's row
// height (15 + 0 - 2 = 13) and the OEM font is one row shorter.
constexpr FontMetrics kMetrics[kStockFonts] = {
    {13, 10, 3, 0, 8, 8},
    {12, 10, 2, 0, 8, 8},
    {15, 12, 3, 0, 8, 8},
    {15, 12, 3, 0, 8, 8},
};
constexpr int kPixelSize[kStockFonts] = {12, 11, 13, 13};
constexpr bool kBold[kStockFonts] = {false, false, true, true};

// Console rows are as high as the system font less two rows, so a glyph's
// ink must stay within that many rows of its cell (and within the cell) or
// the next row cuts it: umlauts above and descenders below included.
int ink_rows(int font) {
  const FontMetrics& system = kMetrics[2];
  return std::min(kMetrics[font].height, system.height + system.external_leading - 2);
}

// Letters whose ink reaches highest above and lowest below the baseline in
// the texts programs show (German ones included).
constexpr char32_t kTallest[] = U"\u00C4\u00D6\u00DCbdfhklt";
constexpr char32_t kDeepest[] = U"gjpqy";

// The pixel size a font is rasterized at and the row of its baseline in the
// cell.
struct Placement {
  int pixel_size, baseline;
};

// Code page 437, bytes 0x80..0xFF.
constexpr char16_t kCp437High[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// Strokes of a box-drawing character: up, down, left, right, each 0 (none),
// 1 (single) or 2 (double).
struct Strokes {
  uint8_t up, down, left, right;
};

bool box_strokes(uint32_t cp, Strokes& s) {
  struct Entry {
    char16_t cp;
    Strokes s;
  };
  static constexpr Entry kTable[] = {
      {0x2500, {0, 0, 1, 1}}, {0x2502, {1, 1, 0, 0}}, {0x250C, {0, 1, 0, 1}}, {0x2510, {0, 1, 1, 0}},
      {0x2514, {1, 0, 0, 1}}, {0x2518, {1, 0, 1, 0}}, {0x251C, {1, 1, 0, 1}}, {0x2524, {1, 1, 1, 0}},
      {0x252C, {0, 1, 1, 1}}, {0x2534, {1, 0, 1, 1}}, {0x253C, {1, 1, 1, 1}}, {0x2550, {0, 0, 2, 2}},
      {0x2551, {2, 2, 0, 0}}, {0x2552, {0, 1, 0, 2}}, {0x2553, {0, 2, 0, 1}}, {0x2554, {0, 2, 0, 2}},
      {0x2555, {0, 1, 2, 0}}, {0x2556, {0, 2, 1, 0}}, {0x2557, {0, 2, 2, 0}}, {0x2558, {1, 0, 0, 2}},
      {0x2559, {2, 0, 0, 1}}, {0x255A, {2, 0, 0, 2}}, {0x255B, {1, 0, 2, 0}}, {0x255C, {2, 0, 1, 0}},
      {0x255D, {2, 0, 2, 0}}, {0x255E, {1, 1, 0, 2}}, {0x255F, {2, 2, 0, 1}}, {0x2560, {2, 2, 0, 2}},
      {0x2561, {1, 1, 2, 0}}, {0x2562, {2, 2, 1, 0}}, {0x2563, {2, 2, 2, 0}}, {0x2564, {0, 1, 2, 2}},
      {0x2565, {0, 2, 1, 1}}, {0x2566, {0, 2, 2, 2}}, {0x2567, {1, 0, 2, 2}}, {0x2568, {2, 0, 1, 1}},
      {0x2569, {2, 0, 2, 2}}, {0x256A, {1, 1, 2, 2}}, {0x256B, {2, 2, 1, 1}}, {0x256C, {2, 2, 2, 2}},
  };
  for (const Entry& e : kTable) {
    if (e.cp == cp) {
      s = e.s;
      return true;
    }
  }
  return false;
}

// A glyph: one byte per pixel of the cell (1 = ink), `width` x `height`.
using Mask = std::vector<uint8_t>;

void stroke_mask(Mask& m, int w, int h, const Strokes& s) {
  const int cx = w / 2 - 1, cy = h / 2;  // centre lines
  auto set = [&](int x, int y) {
    if (x >= 0 && y >= 0 && x < w && y < h) m[static_cast<size_t>(y * w + x)] = 1;
  };
  // Single strokes run on the centre line, double strokes one pixel either
  // side of it. Where a double stroke turns, its inner line stops at the
  // inner corner and its outer line at the outer corner, so corners and
  // junctions join the way box characters do.
  const bool double_h = s.left == 2 || s.right == 2, double_v = s.up == 2 || s.down == 2;
  const bool any_h = s.left || s.right, any_v = s.up || s.down;
  auto column = [&](int x, int y0, int y1) { for (int y = y0; y <= y1; ++y) set(x, y); };
  auto row = [&](int y, int x0, int x1) { for (int x = x0; x <= x1; ++x) set(x, y); };
  // One line of a vertical stroke at offset `side` (-1 left, 0 centre, +1 right):
  // how far it reaches towards the centre row.
  auto down_start = [&](int side) {
    const uint8_t arm = side < 0 ? s.left : side > 0 ? s.right : 0;
    if (side == 0) return cy - (double_h ? 1 : 0);
    if (arm) return cy + (arm == 2 ? 1 : 0);
    return any_h ? cy - (double_h ? 1 : 0) : cy;
  };
  auto up_end = [&](int side) {
    const uint8_t arm = side < 0 ? s.left : side > 0 ? s.right : 0;
    if (side == 0) return cy + (double_h ? 1 : 0);
    if (arm) return cy - (arm == 2 ? 1 : 0);
    return any_h ? cy + (double_h ? 1 : 0) : cy;
  };
  auto right_start = [&](int side) {
    const uint8_t arm = side < 0 ? s.up : side > 0 ? s.down : 0;
    if (side == 0) return cx - (double_v ? 1 : 0);
    if (arm) return cx + (arm == 2 ? 1 : 0);
    return any_v ? cx - (double_v ? 1 : 0) : cx;
  };
  auto left_end = [&](int side) {
    const uint8_t arm = side < 0 ? s.up : side > 0 ? s.down : 0;
    if (side == 0) return cx + (double_v ? 1 : 0);
    if (arm) return cx - (arm == 2 ? 1 : 0);
    return any_v ? cx + (double_v ? 1 : 0) : cx;
  };
  for (int side : {-1, 0, 1}) {
    if (s.down && (s.down == 2) == (side != 0)) column(cx + side, down_start(side), h - 1);
    if (s.up && (s.up == 2) == (side != 0)) column(cx + side, 0, up_end(side));
    if (s.right && (s.right == 2) == (side != 0)) row(cy + side, right_start(side), w - 1);
    if (s.left && (s.left == 2) == (side != 0)) row(cy + side, 0, left_end(side));
  }
}

// Shades and blocks (U+2580 .. U+2593, U+25A0).
bool block_mask(Mask& m, int w, int h, uint32_t cp) {
  auto fill = [&](int x0, int y0, int x1, int y1, int pattern) {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        bool ink = true;
        if (pattern == 1) ink = (x % 2 == 0) && (y % 2 == 0);
        if (pattern == 2) ink = (x + y) % 2 == 0;
        if (pattern == 3) ink = !((x % 2 == 1) && (y % 2 == 1));
        if (ink) m[static_cast<size_t>(y * w + x)] = 1;
      }
  };
  switch (cp) {
    case 0x2588: fill(0, 0, w, h, 0); return true;
    case 0x2580: fill(0, 0, w, h / 2, 0); return true;
    case 0x2584: fill(0, h / 2, w, h, 0); return true;
    case 0x258C: fill(0, 0, w / 2, h, 0); return true;
    case 0x2590: fill(w / 2, 0, w, h, 0); return true;
    case 0x2591: fill(0, 0, w, h, 1); return true;
    case 0x2592: fill(0, 0, w, h, 2); return true;
    case 0x2593: fill(0, 0, w, h, 3); return true;
    case 0x25A0: fill(1, h / 4, w - 1, h * 3 / 4, 0); return true;
    default: return false;
  }
}

class FontSet {
 public:
  FontSet() {
    if (FT_Init_FreeType(&library_) != 0) library_ = nullptr;
  }
  ~FontSet() {
    for (FT_Face f : faces_) if (f) FT_Done_Face(f);
    if (library_) FT_Done_FreeType(library_);
  }

  const Mask& glyph(int font, uint8_t byte) {
    auto& slot = cache_[static_cast<size_t>(font)][byte];
    if (!slot) {
      slot = std::make_unique<Mask>(render(font, byte));
      blank_[static_cast<size_t>(font)][byte] =
          std::all_of(slot->begin(), slot->end(), [](uint8_t v) { return v == 0; }) ? 1 : 2;
    }
    return *slot;
  }
  // Whether a glyph has no ink at all (rendering it first if needed).
  bool blank(int font, uint8_t byte) {
    uint8_t& known = blank_[static_cast<size_t>(font)][byte];
    if (known == 0) glyph(font, byte);
    return known == 1;
  }

 private:
  FT_Face face(bool bold) {
    FT_Face& f = faces_[bold ? 1 : 0];
    if (!f && library_ && !tried_[bold ? 1 : 0]) {
      tried_[bold ? 1 : 0] = true;
      const char* dir = std::getenv("VESKAR_FONT_DIR");
      std::string path = dir ? dir : "/usr/share/fonts/truetype/dejavu";
      path += bold ? "/DejaVuSansMono-Bold.ttf" : "/DejaVuSansMono.ttf";
      if (FT_New_Face(library_, path.c_str(), 0, &f) != 0) f = nullptr;
    }
    return f;
  }

  // The largest pixel size up to the font's own at which the tallest and the
  // deepest letters fit its ink rows together; the baseline stays at the
  // font's ascent when they fit around it.
  Placement placement(int font, FT_Face f) {
    Placement& p = placements_[static_cast<size_t>(font)];
    if (p.pixel_size) return p;
    const int rows = ink_rows(font);
    for (int px = kPixelSize[font]; px >= 6; --px) {
      FT_Set_Pixel_Sizes(f, 0, static_cast<FT_UInt>(px));
      int above = 0, below = 0;
      for (const char32_t* c = kTallest; *c; ++c) {
        if (FT_Load_Char(f, *c, kLoadFlags) == 0) above = std::max(above, f->glyph->bitmap_top);
      }
      for (const char32_t* c = kDeepest; *c; ++c) {
        if (FT_Load_Char(f, *c, kLoadFlags) == 0)
          below = std::max(below, static_cast<int>(f->glyph->bitmap.rows) - f->glyph->bitmap_top);
      }
      p = {px, std::clamp(kMetrics[font].ascent, above, std::max(above, rows - below))};
      if (above + below <= rows) break;
    }
    return p;
  }

  static constexpr FT_Int32 kLoadFlags = FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME;

  Mask render(int font, uint8_t byte) {
    const FontMetrics& fm = kMetrics[font];
    const int w = fm.max_char_width, h = fm.height;
    Mask m(static_cast<size_t>(w * h), 0);
    const uint32_t cp = font_codepoint(font, byte);
    Strokes s{};
    if (box_strokes(cp, s)) {
      stroke_mask(m, w, h, s);
      return m;
    }
    if (block_mask(m, w, h, cp) || cp <= 0x20 || cp == 0xA0) return m;
    FT_Face f = face(kBold[font]);
    if (!f) return m;
    const Placement p = placement(font, f);
    FT_Set_Pixel_Sizes(f, 0, static_cast<FT_UInt>(p.pixel_size));
    if (FT_Load_Char(f, cp, kLoadFlags) != 0) return m;
    const FT_Bitmap& bm = f->glyph->bitmap;
    if (bm.pixel_mode != FT_PIXEL_MODE_MONO) return m;
    // Centre the glyph's advance in the cell; place it on the baseline. A
    // rarer glyph that would still leave the ink rows (an underscore, an
    // accent on a capital) moves just as far as keeps it whole.
    const int advance = static_cast<int>(f->glyph->advance.x >> 6);
    const int ox = (w - advance) / 2 + f->glyph->bitmap_left;
    int oy = p.baseline - f->glyph->bitmap_top;
    const int ink = static_cast<int>(bm.rows), rows = ink_rows(font);
    if (oy + ink > rows) oy = std::max(0, rows - ink);
    if (oy < 0 && ink <= rows) oy = 0;
    for (unsigned r = 0; r < bm.rows; ++r) {
      const uint8_t* src = bm.buffer + static_cast<ptrdiff_t>(r) * bm.pitch;
      for (unsigned c = 0; c < bm.width; ++c) {
        if (!(src[c >> 3] & (0x80 >> (c & 7)))) continue;
        const int x = ox + static_cast<int>(c), y = oy + static_cast<int>(r);
        if (x >= 0 && y >= 0 && x < w && y < h) m[static_cast<size_t>(y * w + x)] = 1;
      }
    }
    return m;
  }

  FT_Library library_ = nullptr;
  FT_Face faces_[2] = {nullptr, nullptr};
  bool tried_[2] = {false, false};
  std::array<Placement, kStockFonts> placements_{};
  std::array<std::array<std::unique_ptr<Mask>, 256>, kStockFonts> cache_;
  std::array<std::array<uint8_t, 256>, kStockFonts> blank_{};  // 0 unknown, 1 blank, 2 ink
};

FontSet& fonts() {
  static FontSet set;
  return set;
}

}  // namespace

const FontMetrics& stock_font_metrics(int font) { return kMetrics[font & 3]; }

uint32_t font_codepoint(int font, uint8_t byte) {
  if ((font & 3) == 1 && byte >= 0x80) return kCp437High[byte - 0x80];
  return static_cast<uint32_t>(cp1252::to_unicode(byte));
}

void draw_text(Surface& s, int font, int x, int y, const uint8_t* text, int count, uint32_t fg,
               uint32_t bg, bool opaque) {
  font &= 3;
  const FontMetrics& fm = kMetrics[font];
  const int w = fm.max_char_width, h = fm.height;
  const int r0 = std::max(0, -y), r1 = std::min(h, s.height - y);
  if (r0 >= r1) return;
  FontSet& set = fonts();
  for (int i = 0; i < count; ++i, x += w) {
    if (x >= s.width) break;
    if (x + w <= 0) continue;
    const Mask& m = set.glyph(font, text[i]);
    if (set.blank(font, text[i])) {
      // A run of blank cells is one fill per row (or nothing when transparent).
      int n = 1;
      while (i + n < count && set.blank(font, text[i + n])) ++n;
      const int left = std::max(x, 0), right = std::min(x + n * w, s.width);
      if (opaque && left < right)
        for (int r = r0; r < r1; ++r) std::fill_n(s.row(y + r) + left, right - left, bg);
      i += n - 1;
      x += (n - 1) * w;
      continue;
    }
    const int c0 = std::max(0, -x), c1 = std::min(w, s.width - x);
    for (int r = r0; r < r1; ++r) {
      uint32_t* out = s.row(y + r) + x;
      const uint8_t* ink = m.data() + r * w;
      if (opaque) {
        for (int c = c0; c < c1; ++c) out[c] = ink[c] ? fg : bg;
      } else {
        for (int c = c0; c < c1; ++c)
          if (ink[c]) out[c] = fg;
      }
    }
  }
}

}  // namespace vk::gui
