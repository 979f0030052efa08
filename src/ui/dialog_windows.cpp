// @DIALOGWINDOW, @TEMPLATEDIALOG and @CREATEDIALOG: dialog windows of the
// "DIALOG" class and modeless dialogs made from a template (the runtime's
// "LDIALOG" or one of a module), their controls placed in dialog units.
#include "ui/dialog_windows.h"

#include <cmath>

#include "interp/handler_kit.h"
#include "interp/scanner.h"
#include "interp/tokens.h"
#include "platform/resources/dialog_template.h"
#include "sys/modules.h"
#include "ui/controls.h"
#include "ui/main_window.h"
#include "ui/ui_state.h"

namespace vk {
namespace {

constexpr const char* kDialogClass = "DIALOG";
constexpr const char* kTemplateClass = "#32770";  // the dialog manager's own class
constexpr uint32_t kFace = 0xFFC0C0C0u, kWhite = 0xFFFFFFFFu;  // surface pixels

void register_classes(Runtime& rt) {
  Controls& c = controls(rt);
  if (c.classes_registered) return;
  c.classes_registered = true;
  gui::WindowClass dialog;
  dialog.name = kDialogClass;
  dialog.proc = dialog_window_proc;
  dialog.ctx = &rt;
  ui(rt).layer.register_class(dialog);
  gui::WindowClass templ;
  templ.name = kTemplateClass;
  templ.proc = template_dialog_proc;
  templ.ctx = &rt;
  ui(rt).layer.register_class(templ);
}

// Shows a new top-level dialog with a client area of the given colour.
void show_dialog(Runtime& rt, gui::Handle h, uint32_t face) {
  Ui& u = ui(rt);
  gui::Window* w = u.layer.find(h);
  w->dialog = true;
  w->surface = std::make_unique<gui::Surface>();
  // The client area's picture takes the whole screen, so that no size the
  // user gives the window runs beyond it.
  w->surface->resize(u.screen_width > 0 ? u.screen_width : u.options.screen_width,
                     u.screen_height > 0 ? u.screen_height : u.options.screen_height, face);
  u.layer.show_top_level(h, describe_window(*w), w->surface.get());
}

// Dialog base units: a character cell of the dialog's font (the system font
// without one), a quarter of its width and an eighth of its height per unit.
struct BaseUnits {
  int x = 8, y = 16;
};

BaseUnits base_units(const resources::DialogTemplate& t) {
  if (!(t.style & resources::DS_SETFONT) || t.font_points == 0) return {};
  const int height = static_cast<int>(std::lround(t.font_points * 96.0 / 72.0 * 1.2));
  return BaseUnits{static_cast<int>(std::lround(height * 0.46)), height};
}

}  // namespace

gui::Handle dialog_from_template(Runtime& rt, const resources::DialogTemplate& t, gui::Handle owner,
                                 const char* class_name) {
  register_classes(rt);
  ui_display(rt);
  Ui& u = ui(rt);
  const BaseUnits b = base_units(t);
  int ox = 0, oy = 0;
  if (const gui::Window* o = u.layer.find(owner)) {
    int cw, ch;
    o->client_rect(ox, oy, cw, ch);
  }
  const uint32_t style = (t.style & ~(gui::ws::CHILD | gui::ws::VISIBLE)) | gui::ws::POPUP;
  // The template gives the client area; the window adds its frame.
  gui::Window frame;
  frame.style = style;
  frame.width = frame.height = 1000;
  int cx, cy, cw, ch;
  frame.client_rect(cx, cy, cw, ch);
  const int width = t.cx * b.x / 4 + (1000 - cw), height = t.cy * b.y / 8 + (1000 - ch);
  const gui::Handle h = u.layer.create_window(class_name ? class_name : kTemplateClass, t.caption, style, ox + t.x * b.x / 4, oy + t.y * b.y / 8,
                                              width, height, u.layer.find(owner) ? owner : 0, false);
  if (!h) return 0;
  show_dialog(rt, h, kFace);
  for (const resources::DialogItem& item : t.items) {
    const std::string text = item.text.numeric ? std::string() : item.text.text;
    u.layer.create_window(item.class_name, text, item.style | gui::ws::CHILD, item.x * b.x / 4, item.y * b.y / 8,
                          item.cx * b.x / 4, item.cy * b.y / 8, h, false, item.id);
  }
  u.layer.show_window(h, gui::sw::NORMAL);
  if (const gui::Handle first = u.layer.next_tab_stop(h, 0, false)) u.layer.set_focus(first);
  return h;
}

namespace {

// The runtime's "LDIALOG": an untitled dialog with one small static text.
resources::DialogTemplate ldialog() {
  resources::DialogTemplate t;
  t.style = gui::ws::POPUP | gui::ws::CAPTION | gui::ws::SYSMENU | 0x80;  // modal frame
  t.cx = 210;
  t.cy = 117;
  t.caption = "Untitled Dialog";
  resources::DialogItem label;
  label.cx = 4;
  label.cy = 2;
  label.id = 101;
  label.style = gui::ws::CHILD | gui::ws::VISIBLE | gui::ss::LEFT;
  label.class_id = resources::CLASS_STATIC;
  label.class_name = "STATIC";
  t.items.push_back(label);
  return t;
}

struct Placement {
  gui::Handle parent;
  std::string title;
  int x, y, width, height;
};

Placement scan_placement(Runtime& rt) {
  Placement p;
  p.parent = scan_handle(rt, ',');
  scan_argument(rt, ',', EXPECT_TEXT);
  p.title = std::string(rt.in.r.text().view());
  p.x = scan_int(rt, ',');
  p.y = scan_int(rt, ',');
  p.width = scan_int(rt, ',');
  p.height = scan_int(rt, ')');
  return p;
}

void fn_templatedialog(Runtime& rt) {
  const Placement p = scan_placement(rt);
  const gui::Handle h = dialog_from_template(rt, ldialog(), p.parent);
  if (h) {
    Ui& u = ui(rt);
    u.layer.set_text(h, p.title);
    u.layer.move_window(h, p.x, p.y, p.width, p.height);
    apply_control_font(rt, h);
  }
  set_int_result(rt, h);
}

void fn_dialogwindow(Runtime& rt) {
  const Placement p = scan_placement(rt);
  register_classes(rt);
  ui_display(rt);
  Ui& u = ui(rt);
  // The main window's style, without a menu.
  uint32_t style = u.style;
  if (!(style & gui::ws::POPUP)) style |= gui::ws::CAPTION;
  const gui::Handle owner = u.layer.find(p.parent) ? p.parent : 0;
  const gui::Handle h = u.layer.create_window(kDialogClass, p.title, style, p.x, p.y, p.width, p.height, owner, false);
  if (h) {
    show_dialog(rt, h, kWhite);
    u.layer.show_window(h, gui::sw::NORMAL);
  }
  set_int_result(rt, h);
}

void fn_createdialog(Runtime& rt) {
  const uint16_t module = static_cast<uint16_t>(scan_long(rt, ','));
  const gui::Handle parent = scan_handle(rt, ',');
  scan_argument(rt, ')', EXPECT_TEXT);
  const std::string name(rt.in.r.text().view());
  gui::Handle h = 0;
  if (const resources::Module* m = module_of(rt, module)) {
    if (const auto t = resources::load_dialog(*m, resources::ResId::from_text(name))) h = dialog_from_template(rt, *t, parent);
  }
  set_int_result(rt, h);
}

}  // namespace

void install_dialog_windows(Dispatch& d) {
  d.functions[fn::TEMPLATEDIALOG] = fn_templatedialog;
  d.functions[fn::DIALOGWINDOW] = fn_dialogwindow;
  d.functions[fn::CREATEDIALOG] = fn_createdialog;
}

}  // namespace vk
