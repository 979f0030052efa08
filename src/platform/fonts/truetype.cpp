// TrueType fonts: the fontconfig match, FreeType faces sized the way the
// graphics interface sizes fonts, monochrome glyphs (cached per font) and
// drawing them along a turned baseline.
#include "platform/fonts/truetype.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <set>

#include "platform/gui/fonts.h"
#include "platform/text/cp1252.h"

namespace vk::fonts {
namespace {

// The Windows core families and their metric-compatible free ones.
struct Alias {
  const char* windows;
  const char* free;
};
// Windows names are compared without case, and families() also lists each Windows name whose free
// family is installed.
constexpr Alias kAliases[] = {
    {"Arial", "Liberation Sans"},           {"Helvetica", "Liberation Sans"},
    {"MS Sans Serif", "Liberation Sans"},   {"Times New Roman", "Liberation Serif"},
    {"Times", "Liberation Serif"},          {"MS Serif", "Liberation Serif"},
    {"Tms Rmn", "Liberation Serif"},        {"Courier New", "Liberation Mono"},
    {"Courier", "Liberation Mono"},         {"Arial Narrow", "Liberation Sans Narrow"},
};

bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (cp1252::upper(static_cast<uint8_t>(a[i])) != cp1252::upper(static_cast<uint8_t>(b[i]))) return false;
  return true;
}

FT_Library library() {
  // Initialised once, on first use. A failing init leaves nullptr, and make_font then answers no
  // font.
  static FT_Library lib = [] {
    FT_Library l = nullptr;
    if (FT_Init_FreeType(&l) != 0) l = nullptr;
    return l;
  }();
  return lib;
}

FcConfig* config() {
  // Loaded once for the process; make_font and families() do nothing with it when it is nullptr.
  static FcConfig* c = FcInitLoadConfigAndFonts();
  return c;
}

// Escapement counts tenths of a degree, so 900 gives pi/2.
double radians(int tenths) { return tenths * M_PI / 1800.0; }

}  // namespace

struct Font::Impl {
  FT_Face face = nullptr;
  bool embolden = false, oblique = false;
  double cos_a = 1.0, sin_a = 0.0;
  int underline_pos = 0, underline_thickness = 1, strike_pos = 0;  // pixels below (+) / above (-) the baseline
  struct Glyph {
    int left = 0, top = 0, width = 0, rows = 0, pitch = 0;
    double advance_x = 0, advance_y = 0;  // pixels, y up
    std::vector<uint8_t> ink;              // rows of `pitch` bytes, a bit a pixel, the first the high one
    // Column c of row r is byte c >> 3 of that row, counted from the high bit. For example, c = 10
    // is byte 1 with mask 0x20.
    bool at(int c, int r) const { return (ink[static_cast<size_t>(r) * static_cast<size_t>(pitch) + (c >> 3)] & (0x80 >> (c & 7))) != 0; }
  };
  // Glyphs are kept once made, unless they are huge (a font of thousands of
  // pixels): those are made anew each time in the scratch slot.
  static constexpr size_t kCachedInk = size_t{1} << 16;
  // There is one slot per byte value. Each caller passes the request's charset, which stays fixed
  // for the font, so the byte alone serves as the key.
  mutable std::array<std::optional<Glyph>, 256> glyphs;
  // The next huge glyph overwrites this slot, so a reference to it is valid only until the next
  // glyph() call.
  mutable Glyph scratch;

  uint32_t codepoint(uint8_t b, int charset) const {
    // OEM bytes go through the GUI's font table. A symbol font with a Microsoft symbol charmap is
    // indexed at 0xF000 plus the byte; every other byte is read as code page 1252.
    if (charset == CHARSET_OEM) return gui::font_codepoint(1, b);
    if (charset == CHARSET_SYMBOL && face->charmap && face->charmap->encoding == FT_ENCODING_MS_SYMBOL)
      return 0xF000u + b;
    return static_cast<uint32_t>(cp1252::to_unicode(b));
  }

  const Glyph& glyph(uint8_t b, int charset) const {
    if (glyphs[b]) return *glyphs[b];
    Glyph g;
    render(b, charset, g);
    // The bitmap bytes are weighed against 65536. For example, a glyph 512 pixels wide (64 bytes a
    // row) and 1025 rows high goes to scratch and is rendered anew each time.
    if (g.ink.size() > kCachedInk) {
      scratch = std::move(g);
      return scratch;
    }
    glyphs[b] = std::move(g);
    return *glyphs[b];
  }

  void render(uint8_t b, int charset, Glyph& g) const {
    const FT_UInt index = FT_Get_Char_Index(face, codepoint(b, charset));
    // When loading fails, g stays empty and the byte neither advances nor draws. When rendering
    // fails, the advance is kept without ink.
    if (FT_Load_Glyph(face, index, FT_LOAD_TARGET_MONO) != 0) return;
    FT_GlyphSlot slot = face->glyph;
    // The slant and weight are synthesized before the advance is read, so the extra width of
    // emboldening counts in the advance.
    if (oblique) FT_GlyphSlot_Oblique(slot);
    if (embolden) FT_GlyphSlot_Embolden(slot);
    // Advances are 26.6 fixed point, and the transform set in make_font turns them, so a turned
    // font advances along both axes.
    g.advance_x = slot->advance.x / 64.0;
    g.advance_y = slot->advance.y / 64.0;
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0) return;
    const FT_Bitmap& bm = slot->bitmap;
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.width = static_cast<int>(bm.width);
    g.rows = static_cast<int>(bm.rows);
    // The pitch is rounded up to whole bytes: a width of 13 gives 2. Only that many bytes of each
    // source row are copied, whatever padding FreeType's own pitch carries.
    g.pitch = (g.width + 7) / 8;
    g.ink.assign(static_cast<size_t>(g.pitch) * static_cast<size_t>(g.rows), 0);
    for (int r = 0; r < g.rows; ++r) {
      const uint8_t* src = bm.buffer + static_cast<ptrdiff_t>(r) * bm.pitch;
      std::copy(src, src + g.pitch, g.ink.begin() + static_cast<ptrdiff_t>(r) * g.pitch);
    }
  }
};

Font::~Font() {
  // impl_ is null when make_font gave up after creating the Font, because no face was opened.
  if (impl_ && impl_->face) FT_Done_Face(impl_->face);
}

std::string substitute_family(std::string_view face) {
  for (const Alias& a : kAliases)
    if (same_name(face, a.windows)) return a.free;
  return std::string(face);
}

std::shared_ptr<Font> make_font(const FontRequest& request) {
  FT_Library lib = library();
  FcConfig* fc = config();
  if (!lib || !fc) return nullptr;
  FcPattern* pattern = FcPatternCreate();
  // The family goes from code page 1252 to UTF-8 for fontconfig. An empty face leaves the choice
  // to fontconfig's defaults.
  const std::string family = cp1252::to_utf8(substitute_family(request.face));
  if (!family.empty()) FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  // Only two weights are asked for: 600 or more is bold, anything less is regular.
  const bool bold = request.weight >= 600;
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, request.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  // Config and default substitution fill in the pattern before matching, as fontconfig expects.
  FcConfigSubstitute(fc, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(fc, pattern, &result);
  FcPatternDestroy(pattern);
  if (!match) return nullptr;
  FcChar8* file = nullptr;
  FcChar8* matched_family = nullptr;
  int index = 0, weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
  FcPatternGetString(match, FC_FILE, 0, &file);
  FcPatternGetString(match, FC_FAMILY, 0, &matched_family);
  FcPatternGetInteger(match, FC_INDEX, 0, &index);
  FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
  FcPatternGetInteger(match, FC_SLANT, 0, &slant);
  FT_Face face = nullptr;
  const bool opened = file && FT_New_Face(lib, reinterpret_cast<const char*>(file), index, &face) == 0;
  // The Font is created before the match is destroyed because `matched_family` points into the
  // match; its text must be copied first.
  std::shared_ptr<Font> font(new Font());
  if (matched_family) font->family_ = reinterpret_cast<const char*>(matched_family);
  FcPatternDestroy(match);
  if (!opened) return nullptr;
  font->impl_ = std::make_unique<Font::Impl>();
  Font::Impl& im = *font->impl_;
  im.face = face;
  // Bold and italic are synthesized only when the matched face lacks them, for example when bold
  // is asked but the face is lighter than demibold.
  im.embolden = bold && weight < FC_WEIGHT_DEMIBOLD;
  im.oblique = request.italic && slant == FC_SLANT_ROMAN;
  font->request_ = request;
  if (request.charset == CHARSET_SYMBOL) FT_Select_Charmap(face, FT_ENCODING_MS_SYMBOL);

  // Sizes as the graphics interface takes them: a positive height is the
  // cell (ascent + descent), a negative one the em square.
  const double upem = face->units_per_EM > 0 ? face->units_per_EM : 2048;
  // FreeType's descender is negative, so it is negated. The average width defaults to half an em.
  double asc = face->ascender, desc = -face->descender, avg = upem / 2;
  if (const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2))) {
    // The OS/2 Windows ascent and descent, when present, replace the face's own values.
    if (os2->usWinAscent + os2->usWinDescent > 0) {
      asc = os2->usWinAscent;
      desc = os2->usWinDescent;
    }
    if (os2->xAvgCharWidth > 0) avg = os2->xAvgCharWidth;
    im.strike_pos = static_cast<int>(os2->yStrikeoutPosition);
  }
  // A face with no usable vertical metrics is given 0.9 em of ascent and 0.2 em of descent.
  if (asc + desc <= 0) {
    asc = upem * 0.9;
    desc = upem * 0.2;
  }
  const int height = request.height == 0 ? 16 : request.height;
  // With upem 2048, asc 1854 and desc 434, a height of 20 gives em_y = 20 * 2048 / 2288, about
  // 17.9. A height of -12 gives em_y = 12.
  double em_y = height > 0 ? height * upem / (asc + desc) : -static_cast<double>(height);
  // Sizes beyond a sheet of paper at 600 dpi are taken as that.
  em_y = std::clamp(em_y, 1.0, 8000.0);
  // A positive width scales em_x so that the average character is that wide. For example, width 8
  // with avg 904 and upem 2048 gives about 18.1.
  double em_x = request.width > 0 ? request.width * upem / avg : em_y;
  em_x = std::clamp(em_x, 1.0, 8000.0);
  // At 72 dpi a point equals a pixel, and sizes are given in 26.6 units, hence the factor 64.
  FT_Set_Char_Size(face, static_cast<FT_F26Dot6>(std::lround(em_x * 64)),
                   static_cast<FT_F26Dot6>(std::lround(em_y * 64)), 72, 72);
  font->em_y_ = static_cast<int>(std::lround(em_y));
  Metrics& m = font->metrics_;
  m.ascent = static_cast<int>(std::lround(asc * em_y / upem));
  m.descent = static_cast<int>(std::lround(desc * em_y / upem));
  m.height = m.ascent + m.descent;
  // Continuing the example, the ascent is lround(16.2) = 16 and the descent lround(3.79) = 4. The
  // height is 20, em_y_ is 18, and the internal leading is 2.
  m.internal_leading = std::max(0, m.height - font->em_y_);
  m.ave_char_width = std::max(1, static_cast<int>(std::lround(avg * em_x / upem)));
  m.max_char_width =
      std::max(m.ave_char_width, static_cast<int>(std::lround((face->bbox.xMax - face->bbox.xMin) * em_x / upem)));
  // FreeType counts underline_position upward and negative below the baseline; negating it gives
  // the field's positive-below sense.
  im.underline_pos = static_cast<int>(std::lround(-face->underline_position * em_y / upem));
  im.underline_thickness = std::max(1, static_cast<int>(std::lround(face->underline_thickness * em_y / upem)));
  // The OS/2 strikeout position lies above the baseline and is stored negative. Without one, the
  // line goes a third of the ascent above the baseline.
  im.strike_pos = im.strike_pos > 0 ? -static_cast<int>(std::lround(im.strike_pos * em_y / upem)) : -m.ascent / 3;

  const double a = radians(request.escapement);
  im.cos_a = std::cos(a);
  im.sin_a = std::sin(a);
  // Whole turns leave the glyphs untransformed; cos_a and sin_a are still set for drawing.
  if (request.escapement % 3600 != 0) {
    FT_Matrix turn;
    turn.xx = static_cast<FT_Fixed>(std::lround(im.cos_a * 65536));
    // This is a rotation in 16.16 fixed point, turning counterclockwise in FreeType's y-up space.
    turn.xy = static_cast<FT_Fixed>(std::lround(-im.sin_a * 65536));
    turn.yx = static_cast<FT_Fixed>(std::lround(im.sin_a * 65536));
    turn.yy = static_cast<FT_Fixed>(std::lround(im.cos_a * 65536));
    FT_Set_Transform(face, &turn, nullptr);
  }
  return font;
}

int Font::text_width(const uint8_t* text, int count) const {
  double len = 0;
  for (int i = 0; i < count; ++i) {
    const Impl::Glyph& g = impl_->glyph(text[i], request_.charset);
    // Turned glyphs advance along both axes, so each advance's length is summed to give the width
    // along the baseline.
    len += std::hypot(g.advance_x, g.advance_y);
  }
  return static_cast<int>(std::lround(len));
}

namespace {

// Fills the pixels whose centres lie in the band u in [0, len), v in
// [v0, v1) of the frame with origin (ox, oy), baseline direction (dx, dy)
// and downward normal (nx, ny).
void fill_band(gui::Surface& s, double ox, double oy, double dx, double dy, double len, double v0, double v1,
               uint32_t px) {
  if (len <= 0 || v1 <= v0) return;
  // For example, an escapement of 0 gives a normal of (0, 1), straight down the screen.
  const double nx = -dy, ny = dx;  // screen coordinates: the normal points down the cell
  double xs[4], ys[4];
  const double us[2] = {0, len}, vs[2] = {v0, v1};
  for (int i = 0; i < 4; ++i) {
    // These are the four corners of the band. Their bounding box, clipped to the surface, limits
    // the pixels tested below.
    xs[i] = ox + us[i & 1] * dx + vs[i >> 1] * nx;
    ys[i] = oy + us[i & 1] * dy + vs[i >> 1] * ny;
  }
  const int x0 = std::max(0, static_cast<int>(std::floor(*std::min_element(xs, xs + 4))));
  const int x1 = std::min(s.width - 1, static_cast<int>(std::ceil(*std::max_element(xs, xs + 4))));
  const int y0 = std::max(0, static_cast<int>(std::floor(*std::min_element(ys, ys + 4))));
  const int y1 = std::min(s.height - 1, static_cast<int>(std::ceil(*std::max_element(ys, ys + 4))));
  for (int y = y0; y <= y1; ++y) {
    uint32_t* row = s.row(y);
    for (int x = x0; x <= x1; ++x) {
      const double cx = x + 0.5 - ox, cy = y + 0.5 - oy;
      // Each pixel centre is projected onto the baseline frame, and only centres inside the band
      // are painted, so a turned band is filled without leaving its bounds.
      const double u = cx * dx + cy * dy, v = cx * nx + cy * ny;
      if (u >= 0 && u < len && v >= v0 && v < v1) row[x] = px;
    }
  }
}

}  // namespace

int Font::draw(gui::Surface& s, int x, int y, const uint8_t* text, int count, uint32_t fg, uint32_t bg,
               bool opaque) const {
  if (count <= 0) return 0;
  const Impl& im = *impl_;
  const int len = text_width(text, count);
  // Baseline direction on the screen (y down) and the normal down the cell.
  const double dx = im.cos_a, dy = -im.sin_a;
  const double nx = -dy, ny = dx;
  // The background covers the cell from its top (v = 0) to its full height along the whole text
  // width.
  if (opaque) fill_band(s, x, y, dx, dy, len, 0, metrics_.height, bg);
  // The pen starts on the baseline, `ascent` down the cell from (x, y).
  double pen_x = x + metrics_.ascent * nx, pen_y = y + metrics_.ascent * ny;
  for (int i = 0; i < count; ++i) {
    const Impl::Glyph& g = im.glyph(text[i], request_.charset);
    const int gx = static_cast<int>(std::lround(pen_x)) + g.left;
    // The bitmap top counts upward from the pen, so subtracting it gives the screen row of the
    // first bitmap row.
    const int gy = static_cast<int>(std::lround(pen_y)) - g.top;
    for (int r = 0; r < g.rows; ++r) {
      const int py = gy + r;
      if (py < 0 || py >= s.height) continue;
      uint32_t* row = s.row(py);
      // The columns are clipped so that gx + c stays inside the row; rows outside the surface are
      // skipped above.
      const int c0 = std::max(0, -gx), c1 = std::min(g.width, s.width - gx);
      for (int c = c0; c < c1; ++c)
        if (g.at(c, r)) row[gx + c] = fg;
    }
    pen_x += g.advance_x;
    // Advances are y-up, while the screen is y-down, hence the subtraction.
    pen_y -= g.advance_y;
  }
  const double base = metrics_.ascent;
  if (request_.underline)
    fill_band(s, x, y, dx, dy, len, base + im.underline_pos, base + im.underline_pos + im.underline_thickness, fg);
  if (request_.strike_out)
    fill_band(s, x, y, dx, dy, len, base + im.strike_pos, base + im.strike_pos + im.underline_thickness, fg);
  return len;
}

std::vector<std::string> families() {
  std::set<std::string> names;
  if (FcConfig* fc = config()) {
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    if (FcFontSet* set = FcFontList(fc, pattern, objects)) {
      for (int i = 0; i < set->nfont; ++i) {
        FcChar8* name = nullptr;
        if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &name) == FcResultMatch && name)
          names.insert(cp1252::from_utf8(reinterpret_cast<const char*>(name)));
      }
      FcFontSetDestroy(set);
    }
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
  }
  for (const Alias& a : kAliases)
    if (names.count(a.free)) names.insert(a.windows);
  return std::vector<std::string>(names.begin(), names.end());
}

}  // namespace vk::fonts
