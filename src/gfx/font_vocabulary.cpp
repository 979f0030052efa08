// The font statements: CREATEFONT with the character set of FONTCHARSET
// and the angle of FONTANGLE, LISTFONTS into the item list, and %FONT, the
// handle of the font made last.
#include <algorithm>

#include "gfx/draw_vocabulary.h"
#include "gfx/mapping.h"
#include "interp/errors.h"
#include "interp/scanner.h"
#include "interp/tokens.h"
#include "ui/main_window.h"

namespace vk {

namespace {

// The font asked for, at the context's scale.
std::shared_ptr<const fonts::Font> realize(const fonts::FontRequest& logical, const gui::DeviceContext& dc) {
  fonts::FontRequest r = logical;
  r.height = gfx::device_height(dc, logical.height);
  r.width = gfx::device_width(dc, logical.width);
  return fonts::make_font(r);
}

void stmt_createfont(Runtime& rt) {
  if (!require_window(rt)) return;
  scan_argument(rt, ',', EXPECT_TEXT);
  const Text face = rt.in.r.text();
  const int height = scan_int(rt, ',', EXPECT_NUMBER), width = scan_int(rt, ',', EXPECT_NUMBER);
  const int bold = scan_int(rt, ',', EXPECT_NUMBER), italic = scan_int(rt, ',', EXPECT_NUMBER);
  const int underline = scan_int(rt, SEP_REST, EXPECT_NUMBER);
  Drawing& d = drawing(rt);
  fonts::FontRequest r;
  // The name ends at a byte 0, as the system reads it.
  const std::string_view name = face.view();
  r.face = std::string(name.substr(0, name.find('\0')));
  r.height = print_scaled(rt, height);
  r.width = print_scaled(rt, width);
  r.weight = bold != 0 ? 700 : 400;
  r.italic = italic != 0;
  r.underline = underline != 0;
  r.escapement = d.font_angle;
  r.charset = d.font_charset;
  // The contexts of one target share their scale: the font is made once.
  std::shared_ptr<const fonts::Font> made;
  const gui::Mapping* made_for = nullptr;
  bool any = false;
  drawing_target(rt).each([&](gui::DeviceContext& dc) {
    if (!made_for || made_for->window_x != dc.mapping.window_x || made_for->view_x != dc.mapping.view_x ||
        made_for->window_y != dc.mapping.window_y || made_for->view_y != dc.mapping.view_y) {
      made = realize(r, dc);
      made_for = &dc.mapping;
    }
    // A font that cannot be made leaves the one selected.
    if (made) {
      dc.face = made;
      any = true;
    }
  });
  if (!any && drawing_target(rt).size() > 0) return;
  gui::WindowLayer& layer = ui(rt).layer;
  if (d.current_font) layer.free_handle(d.current_font);
  d.current_font = layer.new_handle();
  d.font_request = r;
}

void stmt_fontangle(Runtime& rt) { drawing(rt).font_angle = scan_int(rt, SEP_REST); }

void stmt_fontcharset(Runtime& rt) {
  const int code = scan_int(rt, SEP_REST);
  Drawing& d = drawing(rt);
  if (code == 0) d.font_charset = fonts::CHARSET_ANSI;
  else if (code == 1) d.font_charset = fonts::CHARSET_OEM;
  else if (code == 2) d.font_charset = fonts::CHARSET_SYMBOL;
}

void stmt_listfonts(Runtime& rt) {
  for (const std::string& family : fonts::families()) {
    if (!rt.item_list.add(Text(family))) return raise_error(rt, 232);
  }
}

bool sv_font(Runtime& rt) {
  rt.in.r.int_value = static_cast<int16_t>(drawing(rt).current_font);
  return true;
}

}  // namespace

void select_current_font(Runtime& rt, gui::DeviceContext& dc) {
  Drawing& d = drawing(rt);
  if (!d.current_font) return;
  if (std::shared_ptr<const fonts::Font> f = realize(d.font_request, dc)) dc.face = std::move(f);
}

void install_font_vocabulary(Dispatch& d) {
  d.statements[stmt::CREATEFONT] = stmt_createfont;
  d.statements[stmt::FONTANGLE] = stmt_fontangle;
  d.statements[stmt::FONTCHARSET] = stmt_fontcharset;
  d.statements[stmt::LISTFONTS] = stmt_listfonts;
  d.sysvars[sysv::FONT] = sv_font;
}

}  // namespace vk
