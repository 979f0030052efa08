// The cursor statements: SETCURSOR (system cursors by number and the
// runtime's own), SETEXTCURSOR (a cursor of the loaded module), SHOWMOUSE.
// The cursor becomes the main window's class cursor: it stays over the
// window, also over one created later.
#include "gfx/cursors.h"
#include "gfx/draw_vocabulary.h"
#include "interp/errors.h"
#include "interp/scanner.h"
#include "interp/tokens.h"
#include "platform/resources/icon_image.h"
#include "sys/modules.h"
#include "ui/main_window.h"

namespace vk {
namespace {

void set_class_cursor(Runtime& rt, const gui::Cursor& c) {
  Ui& u = ui(rt);
  u.class_cursor = c;
  if (u.ev.main_window) ui_display(rt).set_cursor(u.ev.main_window, c);
}

void stmt_setcursor(Runtime& rt) {
  const int32_t n = scan_long(rt, SEP_REST);
  const std::optional<gui::Cursor> c = n < -32768 || n > 32767 ? std::nullopt : gfx::cursor_of_number(n);
  if (!c) return raise_error(rt, 230);
  set_class_cursor(rt, *c);
}

void stmt_setextcursor(Runtime& rt) {
  const int32_t handle = scan_long(rt, ',');
  scan_argument(rt, SEP_REST, EXPECT_ANY);
  const Text name = rt.in.r.text();
  const resources::Module* m = module_of(rt, static_cast<uint16_t>(handle & 0xFFFF));
  if (!m) return;
  const std::optional<resources::IconImage> image = resources::load_cursor(*m, resources::ResId::from_text(name.view()));
  // A cursor that cannot be loaded changes nothing.
  if (!image) return;
  gfx::Icon icon;
  icon.colour.width = image->colour.width;
  icon.colour.height = image->colour.height;
  icon.colour.pixels.assign(image->colour.pixels.begin(), image->colour.pixels.end());
  icon.mask = image->mask;
  set_class_cursor(rt, gfx::cursor_picture(icon, image->hot_x, image->hot_y));
}

void stmt_showmouse(Runtime& rt) {
  const int32_t flag = scan_long(rt, SEP_REST);
  ui_display(rt).show_cursor(flag != 0);
}

}  // namespace

void install_cursor_vocabulary(Dispatch& d) {
  d.statements[stmt::SETCURSOR] = stmt_setcursor;
  d.statements[stmt::SETEXTCURSOR] = stmt_setextcursor;
  d.statements[stmt::SHOWMOUSE] = stmt_showmouse;
}

}  // namespace vk
