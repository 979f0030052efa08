// The icon statements: icons of a loaded module (DRAWEXTICON), of a file
// by index (DRAWFILEICON) and the system icons (DRAWSYSICON) drawn on the
// drawing target.
#include "gfx/draw_vocabulary.h"
#include "gfx/icons.h"
#include "gfx/mapping.h"
#include "interp/errors.h"
#include "interp/scanner.h"
#include "interp/tokens.h"
#include "platform/resources/icon_image.h"
#include "sys/modules.h"
#include "ui/main_window.h"

namespace vk {
namespace {

// Draws on the target; false when there is nothing to draw on.
bool draw_on_target(Runtime& rt, int x, int y, const gfx::Icon& icon) {
  const gfx::Target t = drawing_target(rt);
  bool drawn = false, main = false;
  t.each_surface([&](gui::DeviceContext& dc) {
    // On paper at the place the page coordinates give (x and y are not
    // multiplied by 10), at the icon's size in dots.
    gfx::draw_icon(*dc.target, gfx::device_x(dc, x), gfx::device_y(dc, y), icon);
    drawn = true;
    main = main || dc.target == &ui(rt).window_surface;
  });
  if (main) show_pixels(rt, x, y, icon.colour.width, icon.colour.height);
  return drawn;
}

gfx::Icon icon_of(const resources::IconImage& image) {
  gfx::Icon icon;
  icon.colour.width = image.colour.width;
  icon.colour.height = image.colour.height;
  icon.colour.pixels.assign(image.colour.pixels.begin(), image.colour.pixels.end());
  icon.mask = image.mask;
  return icon;
}

void stmt_drawexticon(Runtime& rt) {
  const int32_t handle = scan_long(rt, ',');
  scan_argument(rt, ',', EXPECT_ANY);
  const Text name = rt.in.r.text();
  const int x = scan_int(rt, ','), y = scan_int(rt, SEP_REST);
  std::optional<resources::IconImage> image;
  if (const resources::Module* m = module_of(rt, static_cast<uint16_t>(handle & 0xFFFF)))
    image = resources::load_icon(*m, resources::ResId::from_text(name.view()));
  if (!image || !draw_on_target(rt, x, y, icon_of(*image))) raise_warning(rt, 224, name);
}

// The icon with the 0-based index among the icon groups of a module, icon
// file or executable.
void stmt_drawfileicon(Runtime& rt) {
  scan_argument(rt, ',', EXPECT_ANY);
  const Text file = rt.in.r.text();
  const int index = scan_int(rt, ',');
  const int x = scan_int(rt, ','), y = scan_int(rt, SEP_REST);
  const std::optional<resources::Module> m = read_module_file(rt, file.str(), "DRAWFILEICON");
  std::optional<resources::IconImage> image;
  if (m && index >= 0) {
    int seen = 0;
    for (const resources::Resource& r : m->list) {
      if (!(r.type == resources::ResId::of(resources::RT_GROUP_ICON))) continue;
      if (seen++ == index) {
        image = resources::load_icon(*m, r.name);
        break;
      }
    }
  }
  if (!image || !draw_on_target(rt, x, y, icon_of(*image))) raise_warning(rt, 224, file);
}

void stmt_drawsysicon(Runtime& rt) {
  const int n = scan_int(rt, ',');
  const int x = scan_int(rt, ','), y = scan_int(rt, SEP_REST);
  const std::optional<gfx::Icon> icon = gfx::system_icon(n);
  if (!icon || !draw_on_target(rt, x, y, *icon)) raise_warning(rt, 225);
}

}  // namespace

void install_icon_vocabulary(Dispatch& d) {
  d.statements[stmt::DRAWEXTICON] = stmt_drawexticon;
  d.statements[stmt::DRAWSYSICON] = stmt_drawsysicon;
  d.statements[stmt::DRAWFILEICON] = stmt_drawfileicon;
}

}  // namespace vk
