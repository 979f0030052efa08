// The bitmap statements: BMP files and modules' bitmap resources drawn (at
// their size or stretched),
// loaded as the memory bitmap and saved from the off-screen copy; rectangles
// copied or stretched from the memory bitmap and within the surfaces; the
// system variables of the last bitmap.
#include <string>

#include "gfx/blit.h"
#include "gfx/bmp_file.h"
#include "gfx/draw_vocabulary.h"
#include "gfx/print_vocabulary.h"
#include "gfx/raster.h"
#include "interp/errors.h"
#include "interp/scanner.h"
#include "interp/tokens.h"
#include "platform/dos/host_files.h"
#include "platform/resources/dib.h"
#include "sys/modules.h"
#include "sys/files.h"
#include "ui/main_window.h"

namespace vk {
namespace {

bool refuse_while_printing(Runtime& rt, const char* name) {
  if (!ui(rt).printing) return false;
  raise_error(rt, 221, Bytes::of(name));
  return true;
}

// The host path of a DOS file name; empty when it has none.
std::string host_file(Runtime& rt, const Text& name) {
  std::string host;
  if (files(rt).fs.host_path(name.view(), host) != 0) return std::string();
  return dos::find_existing(host);
}

// Reads a BMP file; the size and palette size of the last bitmap follow it.
// Raises 228 with the name when it cannot be read.
std::unique_ptr<gfx::Picture> load_bmp(Runtime& rt, const Text& name) {
  std::string bytes;
  const std::string host = host_file(rt, name);
  std::optional<gfx::BmpImage> image;
  if (!host.empty() && dos::is_host_file(host) && dos::read_host_file(host, bytes)) image = gfx::decode_bmp(bytes);
  if (!image) {
    raise_warning(rt, 228, name);
    return nullptr;
  }
  Drawing& d = drawing(rt);
  d.bitmap_width = image->picture.width;
  d.bitmap_height = image->picture.height;
  // 2^bits computed in 16 bits: 24 bits per pixel give 0.
  d.bitmap_colours = static_cast<uint16_t>(1u << image->bits);
  return std::make_unique<gfx::Picture>(std::move(image->picture));
}

// The optional trailing raster mode (";" mode).
int read_mode(Runtime& rt) { return rt.in.args.empty() ? static_cast<int>(gfx::SRCCOPY) : scan_int(rt, SEP_REST); }

// Shows the rectangle drawn on the main window.
void show_rect(Runtime& rt, int x, int y, int w, int h) {
  const gfx::Target t = drawing_target(rt);
  bool main = false;
  t.each([&](gui::DeviceContext& dc) { main = main || dc.target == &ui(rt).window_surface; });
  if (main && w > 0 && h > 0) show_pixels(rt, x, y, w, h);
}

void draw_picture(Runtime& rt, const gfx::Picture& p, int sx, int sy, int w, int h, int dx, int dy, int mode) {
  drawing_target(rt).each_surface([&](gui::DeviceContext& dc) { gfx::blit(*dc.target, dx, dy, p, sx, sy, w, h, mode); });
  show_rect(rt, dx, dy, w, h);
}

void stmt_mloadbmp(Runtime& rt) {
  if (!require_window(rt) || refuse_while_printing(rt, "MLOADBMP")) return;
  scan_argument(rt, SEP_REST, EXPECT_RAW_TEXT);
  const Text name = rt.in.r.text();
  Drawing& d = drawing(rt);
  d.memory_bitmap.reset();
  d.memory_bitmap = load_bmp(rt, name);
}

void stmt_drawbmp(Runtime& rt) {
  if (!require_window(rt)) return;
  scan_argument(rt, ',', EXPECT_RAW_TEXT);
  const Text name = rt.in.r.text();
  const int x = scan_int(rt, ','), y = scan_int(rt, ';');
  const int mode = read_mode(rt);
  const std::unique_ptr<gfx::Picture> p = load_bmp(rt, name);
  if (!p) return;
  // On paper at its own size in screen pixels, times 10 in page units.
  if (ui(rt).printing) return print_picture(rt, *p, x, y, p->width, p->height);
  draw_picture(rt, *p, 0, 0, p->width, p->height, x, y, mode);
}

// sx "," sy "-" w "," h ">" dx "," dy [";" mode]
struct CopyArgs {
  int sx, sy, w, h, dx, dy, mode;
};
CopyArgs read_copy(Runtime& rt) {
  CopyArgs a{};
  a.sx = scan_int(rt, ',');
  a.sy = scan_int(rt, '-');
  a.w = scan_int(rt, ',');
  a.h = scan_int(rt, '>');
  a.dx = scan_int(rt, ',');
  a.dy = scan_int(rt, ';');
  a.mode = read_mode(rt);
  return a;
}

void stmt_mcopybmp(Runtime& rt) {
  if (!require_window(rt) || refuse_while_printing(rt, "MCOPYBMP")) return;
  const CopyArgs a = read_copy(rt);
  // Before the first good MLOADBMP there is nothing to copy.
  if (const gfx::Picture* p = drawing(rt).memory_bitmap.get()) draw_picture(rt, *p, a.sx, a.sy, a.w, a.h, a.dx, a.dy, a.mode);
}

void stmt_copybmp(Runtime& rt) {
  if (!require_window(rt) || refuse_while_printing(rt, "COPYBMP")) return;
  const CopyArgs a = read_copy(rt);
  drawing_target(rt).each_surface([&](gui::DeviceContext& dc) {
    int x = a.sx, y = a.sy;
    const gfx::Picture part = gfx::grab(*dc.target, x, y, a.w, a.h);
    gfx::blit(*dc.target, a.dx + (x - a.sx), a.dy + (y - a.sy), part, 0, 0, part.width, part.height, a.mode);
  });
  show_rect(rt, a.dx, a.dy, a.w, a.h);
}

void stretch_picture(Runtime& rt, const gfx::Picture& p, int sx, int sy, int sw, int sh, int dx, int dy, int dw, int dh,
                     int mode) {
  drawing_target(rt).each_surface(
      [&](gui::DeviceContext& dc) { gfx::stretch(*dc.target, dx, dy, dw, dh, p, sx, sy, sw, sh, mode); });
  const gfx::Box b = gfx::box_of(dx, dy, dx + dw, dy + dh);
  show_rect(rt, b.left, b.top, b.right - b.left + 1, b.bottom - b.top + 1);
}

void stmt_drawsizedbmp(Runtime& rt) {
  if (!require_window(rt)) return;
  scan_argument(rt, ',', EXPECT_RAW_TEXT);
  const Text name = rt.in.r.text();
  const int x = scan_int(rt, ','), y = scan_int(rt, '-'), w = scan_int(rt, ','), h = scan_int(rt, ';');
  const int mode = read_mode(rt);
  const std::unique_ptr<gfx::Picture> p = load_bmp(rt, name);
  if (!p) return;
  if (ui(rt).printing) return print_picture(rt, *p, x, y, w, h);
  stretch_picture(rt, *p, 0, 0, p->width, p->height, x, y, w, h, mode);
}

// sx "," sy "-" sw "," sh ">" dx "," dy "-" dw "," dh [";" mode]
struct StretchArgs {
  int sx, sy, sw, sh, dx, dy, dw, dh, mode;
};
StretchArgs read_stretch(Runtime& rt) {
  StretchArgs a{};
  a.sx = scan_int(rt, ',');
  a.sy = scan_int(rt, '-');
  a.sw = scan_int(rt, ',');
  a.sh = scan_int(rt, '>');
  a.dx = scan_int(rt, ',');
  a.dy = scan_int(rt, '-');
  a.dw = scan_int(rt, ',');
  a.dh = scan_int(rt, ';');
  a.mode = read_mode(rt);
  return a;
}

void stmt_mcopysizedbmp(Runtime& rt) {
  if (!require_window(rt) || refuse_while_printing(rt, "MCOPYSIZEDBMP")) return;
  const StretchArgs a = read_stretch(rt);
  if (const gfx::Picture* p = drawing(rt).memory_bitmap.get())
    stretch_picture(rt, *p, a.sx, a.sy, a.sw, a.sh, a.dx, a.dy, a.dw, a.dh, a.mode);
}

void stmt_copysizedbmp(Runtime& rt) {
  if (!require_window(rt) || refuse_while_printing(rt, "COPYSIZEDBMP")) return;
  const StretchArgs a = read_stretch(rt);
  // Each surface from a picture of its own source rectangle: the source
  // and destination may overlap.
  drawing_target(rt).each_surface([&](gui::DeviceContext& dc) {
    const gfx::Box src = gfx::box_of(a.sx, a.sy, a.sx + a.sw, a.sy + a.sh);
    int x = src.left - 1, y = src.top - 1;  // a pixel more each way: mirrored copies start inside
    const gfx::Picture part = gfx::grab(*dc.target, x, y, src.right - src.left + 2, src.bottom - src.top + 2);
    gfx::stretch(*dc.target, a.dx, a.dy, a.dw, a.dh, part, a.sx - x, a.sy - y, a.sw, a.sh, a.mode);
  });
  const gfx::Box b = gfx::box_of(a.dx, a.dy, a.dx + a.dw, a.dy + a.dh);
  show_rect(rt, b.left, b.top, b.right - b.left + 1, b.bottom - b.top + 1);
}

// A bitmap resource of a module: module "," name; the name is a number
// when the whole text reads as one. Raises 228 with the name when the
// module or the bitmap is missing.
std::unique_ptr<gfx::Picture> load_resource_bitmap(Runtime& rt) {
  const int32_t handle = scan_long(rt, ',');
  scan_argument(rt, ',', EXPECT_ANY);
  const Text name = rt.in.r.text();
  std::optional<resources::Dib> dib;
  if (const resources::Module* m = module_of(rt, static_cast<uint16_t>(handle & 0xFFFF)))
    dib = resources::load_bitmap(*m, resources::ResId::from_text(name.view()));
  if (!dib) {
    raise_warning(rt, 228, name);
    return nullptr;
  }
  auto p = std::make_unique<gfx::Picture>();
  p->width = dib->width;
  p->height = dib->height;
  p->pixels.assign(dib->pixels.begin(), dib->pixels.end());
  drawing(rt).bitmap_width = p->width;
  drawing(rt).bitmap_height = p->height;
  return p;
}

void stmt_drawextbmp(Runtime& rt) {
  if (refuse_while_printing(rt, "DRAWEXTBMP")) return;
  const std::unique_ptr<gfx::Picture> p = load_resource_bitmap(rt);
  if (!p) return;
  const int x = scan_int(rt, ','), y = scan_int(rt, ';');
  draw_picture(rt, *p, 0, 0, p->width, p->height, x, y, read_mode(rt));
}

void stmt_drawsizedextbmp(Runtime& rt) {
  if (refuse_while_printing(rt, "DRAWSIZEDEXTBMP")) return;
  const std::unique_ptr<gfx::Picture> p = load_resource_bitmap(rt);
  if (!p) return;
  const int x = scan_int(rt, ','), y = scan_int(rt, '-'), w = scan_int(rt, ','), h = scan_int(rt, ';');
  stretch_picture(rt, *p, 0, 0, p->width, p->height, x, y, w, h, read_mode(rt));
}

void stmt_savebmp(Runtime& rt) {
  if (!require_window(rt) || refuse_while_printing(rt, "SAVEBMP")) return;
  scan_argument(rt, ',', EXPECT_RAW_TEXT);
  const Text name = rt.in.r.text();
  int x = scan_int(rt, ','), y = scan_int(rt, '-');
  const int w = scan_int(rt, ','), h = scan_int(rt, SEP_REST);
  Drawing& d = drawing(rt);
  d.bitmap_width = w;
  d.bitmap_height = h;
  // From the off-screen copy (while painting elsewhere: that surface), only
  // the part of the rectangle that lies on it.
  const gui::Surface* source = nullptr;
  if (d.paint_active && d.redirected) source = d.paint_surface.get();
  else if (ui(rt).ev.main_window) source = &ui(rt).memory_surface;
  gfx::Picture part;
  if (source) part = gfx::grab(*source, x, y, w, h);
  const int depth = ui(rt).color_bits;
  const int bits = depth <= 1 ? 1 : depth <= 4 ? 4 : depth <= 8 ? 8 : 24;
  const std::string host = host_file(rt, name);
  const bool ok = part.width > 0 && !host.empty() &&
                  dos::replace_host_file(host, gfx::encode_bmp(part, bits, gfx::standard_palette(bits)));
  if (!ok) raise_warning(rt, 229, name);
}

bool sv_bmpwidth(Runtime& rt) {
  rt.in.r.int_value = static_cast<int16_t>(drawing(rt).bitmap_width);
  return true;
}
bool sv_bmpheight(Runtime& rt) {
  rt.in.r.int_value = static_cast<int16_t>(drawing(rt).bitmap_height);
  return true;
}
bool sv_bmpcolors(Runtime& rt) {
  rt.in.r.long_value = drawing(rt).bitmap_colours;
  return true;
}

}  // namespace

void install_bitmap_vocabulary(Dispatch& d) {
  d.statements[stmt::MLOADBMP] = stmt_mloadbmp;
  d.statements[stmt::DRAWBMP] = stmt_drawbmp;
  d.statements[stmt::MCOPYBMP] = stmt_mcopybmp;
  d.statements[stmt::COPYBMP] = stmt_copybmp;
  d.statements[stmt::SAVEBMP] = stmt_savebmp;
  d.statements[stmt::DRAWSIZEDBMP] = stmt_drawsizedbmp;
  d.statements[stmt::MCOPYSIZEDBMP] = stmt_mcopysizedbmp;
  d.statements[stmt::COPYSIZEDBMP] = stmt_copysizedbmp;
  d.statements[stmt::DRAWEXTBMP] = stmt_drawextbmp;
  d.statements[stmt::DRAWSIZEDEXTBMP] = stmt_drawsizedextbmp;
  d.sysvars[sysv::BMPWIDTH] = sv_bmpwidth;
  d.sysvars[sysv::BMPHEIGHT] = sv_bmpheight;
  d.sysvars[sysv::BMPCOLORS] = sv_bmpcolors;
}

}  // namespace vk
