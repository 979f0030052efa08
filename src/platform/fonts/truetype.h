// TrueType fonts by family name: fontconfig picks the file (the Windows
// core families mapped to their metric-compatible free ones), FreeType
// rasterizes the glyphs without anti-aliasing, turned by the escapement.
// Heights, widths and weights are taken as the graphics interface of the
// era takes them; texts are code page 1252 (or OEM, or symbol) bytes.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/surface.h"

namespace vk::fonts {

inline constexpr int CHARSET_ANSI = 0, CHARSET_SYMBOL = 2, CHARSET_OEM = 255;

struct FontRequest {
  std::string face;   // family name, code page 1252
  int height = 0;     // > 0: cell height, < 0: character height, 0: the default; device pixels
  int width = 0;      // average character width; 0: as the font is designed
  int weight = 400;   // 700 and more is bold
  bool italic = false, underline = false, strike_out = false;
  int escapement = 0;  // tenths of a degree, counter-clockwise
  int charset = CHARSET_ANSI;
};

struct Metrics {
  int height = 0, ascent = 0, descent = 0, internal_leading = 0;
  int ave_char_width = 0, max_char_width = 0;
};

class Font {
 public:
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  const FontRequest& request() const { return request_; }
  const Metrics& metrics() const { return metrics_; }
  // The family the font file belongs to (UTF-8), e.g. "Liberation Sans".
  const std::string& family() const { return family_; }
  // The pixel size of the em square (the character height).
  int em_pixels() const { return em_y_; }

  // Length of the text along its baseline, in pixels.
  int text_width(const uint8_t* text, int count) const;
  // Draws the text with (x, y) the top left corner of its cell (turned with
  // the text); opaque: the cell box is filled with `bg` first. Answers the
  // length drawn along the baseline.
  int draw(gui::Surface& s, int x, int y, const uint8_t* text, int count, uint32_t fg, uint32_t bg,
           bool opaque) const;

 private:
  friend std::shared_ptr<Font> make_font(const FontRequest& request);
  struct Impl;
  Font() = default;
  FontRequest request_;
  Metrics metrics_;
  std::string family_;
  int em_y_ = 0;
  std::unique_ptr<Impl> impl_;
};

// The font that suits the request best (fontconfig's choice; an unknown
// family gives the default one); nullptr only when no font file can be read.
std::shared_ptr<Font> make_font(const FontRequest& request);

// The free family used for a Windows family name ("Arial" → "Liberation
// Sans"); other names unchanged.
std::string substitute_family(std::string_view face);

// The font families installed, sorted, without repeats (code page 1252);
// the Windows core names are listed too when their free families are there.
std::vector<std::string> families();

}  // namespace vk::fonts
