// The menu statements: the menu bar and its drop-down menus built line by
// line, one level of submenus, pop-up menus shown at a point (a wait in the
// runtime's own loop until a command is chosen or the menu closes), menus
// loaded from modules, and items checked, greyed, removed and inserted by
// command id.
#include "ui/menus.h"

#include "interp/errors.h"
#include "interp/scanner.h"
#include "interp/tokens.h"
#include "platform/resources/menu_template.h"
#include "sys/modules.h"
#include "ui/controls.h"
#include "ui/events.h"
#include "ui/main_window.h"
#include "ui/ui_state.h"

namespace vk {
namespace {

// kTooDeep is raised for a SUBMENU while one is open. kNeedsWindow is raised for LOADMENU without
// a main window. kNotLoadable is raised when the menu cannot be loaded.
constexpr int kMenuError = 226, kTooDeep = 227, kNotLoadable = 252, kNeedsWindow = 237;

gui::WindowLayer& layer(Runtime& rt) { return ui(rt).layer; }

// The main window's menu bar, made (empty) when the window has none.
gui::Handle menu_bar(Runtime& rt) {
  // The main window is created first so the bar has a window to hang on. The function returns 0
  // only if the window is still missing.
  ensure_console(rt);
  Ui& u = ui(rt);
  const gui::Window* w = u.layer.find(u.ev.main_window);
  if (!w) return 0;
  if (w->menu) return w->menu;
  const gui::Handle bar = u.layer.create_menu(false);
  u.layer.set_window_menu(u.ev.main_window, bar);
  return bar;
}

void redraw_bar(Runtime& rt) {
  if (ui(rt).ev.main_window) layer(rt).draw_menu_bar(ui(rt).ev.main_window);
}

// The bar of the main window for the modify statements; 0 without one.
gui::Handle existing_bar(Runtime& rt) {
  const gui::Window* w = layer(rt).find(ui(rt).ev.main_window);
  return w ? w->menu : 0;
}

struct IdText {
  uint16_t id;
  std::string text;
};

// Reads "id, text". The id is cut to 16 bits, so 65537 becomes 1, and the text is the rest of the
// statement.
IdText scan_id_text(Runtime& rt) {
  IdText r;
  r.id = static_cast<uint16_t>(scan_long(rt, ','));
  scan_argument(rt, SEP_REST, EXPECT_TEXT);
  r.text = std::string(rt.in.r.text().view());
  return r;
}

std::string scan_text(Runtime& rt) {
  scan_argument(rt, SEP_REST, EXPECT_TEXT);
  return std::string(rt.in.r.text().view());
}

void stmt_baritem(Runtime& rt) {
  const IdText item = scan_id_text(rt);
  const gui::Handle bar = menu_bar(rt);
  // On failure the error is raised and the bar is not redrawn.
  if (!layer(rt).append_menu(bar, 0, item.id, item.text)) return raise_error(rt, kMenuError);
  redraw_bar(rt);
}

// The new drop-down becomes current, so the following MENUITEM lines fill it. If it cannot be
// attached, it is destroyed and current keeps its old menu.
void stmt_barmenu(Runtime& rt) {
  const std::string title = scan_text(rt);
  const gui::Handle bar = menu_bar(rt);
  const gui::Handle drop_down = layer(rt).create_menu(false);
  if (!layer(rt).append_menu(bar, gui::mf::POPUP, 0, title, drop_down)) {
    layer(rt).destroy_menu(drop_down);
    return raise_error(rt, kMenuError);
  }
  menus(rt).current = drop_down;
  redraw_bar(rt);
}

void stmt_menuitem(Runtime& rt) {
  const IdText item = scan_id_text(rt);
  if (!layer(rt).append_menu(menus(rt).current, 0, item.id, item.text)) raise_error(rt, kMenuError);
}

void stmt_menuseparator(Runtime& rt) {
  if (!layer(rt).append_menu(menus(rt).current, gui::mf::SEPARATOR, 0, std::string())) raise_error(rt, kMenuError);
}

void stmt_submenu(Runtime& rt) {
  const std::string title = scan_text(rt);
  Menus& m = menus(rt);
  // The flag is checked first, so only one submenu level can be open. parent is saved for
  // ENDSUBMENU to return to.
  if (m.submenu_open) return raise_error(rt, kTooDeep);
  m.parent = m.current;
  m.submenu_open = true;
  const gui::Handle sub = layer(rt).create_menu(false);
  if (!layer(rt).append_menu(m.parent, gui::mf::POPUP, 0, title, sub)) {
    layer(rt).destroy_menu(sub);
    m.current = 0;
    return raise_error(rt, kMenuError);
  }
  m.current = sub;
}

void stmt_endsubmenu(Runtime& rt) {
  Menus& m = menus(rt);
  // Goes back to the saved menu without checking that a submenu was open.
  m.current = m.parent;
  m.submenu_open = false;
}

// The pop-up becomes current so MENUITEM fills it; SHOWPOPUP shows it and destroys it.
void stmt_newpopup(Runtime& rt) { menus(rt).current = layer(rt).create_menu(true); }

// The pop-up menu at a point of the main window; the chosen command reaches
// the main window as a menu bar's would, processed once the menu is gone.
void stmt_showpopup(Runtime& rt) {
  const int x = scan_int(rt, ','), y = scan_int(rt, SEP_REST);
  ensure_console(rt);
  Ui& u = ui(rt);
  const gui::Handle menu = menus(rt).current;
  if (!u.layer.is_menu(menu)) return;
  u.layer.sync_views();
  gui::Display& d = ui_display(rt);
  // -1 means the menu is still open. The wait ends when the layer stores 0 (closed without a
  // choice) or a command id. On a non-interactive display, events are processed with no timeout in
  // each round.
  u.layer.popup_result = -1;
  if (d.open_popup(u.ev.main_window, x, y, u.layer.menu_entries(menu))) {
    while (u.layer.popup_result < 0) {
      block(rt, WaitFor::POPUP_MENU);
      if (!d.interactive()) d.process_events(0);
    }
  }
  const int chosen = u.layer.popup_result < 0 ? 0 : u.layer.popup_result;
  u.layer.popup_result = 0;
  // The menu is destroyed after use, so every SHOWPOPUP needs a new NEWPOPUP.
  u.layer.destroy_menu(menu);
  if (chosen > 0) u.layer.post(u.ev.main_window, gui::wm::COMMAND, static_cast<uint16_t>(chosen), 0);
  // The command posted above is handled by pump_messages, after the window is restored where the
  // menu covered it.
  invalidate_main(rt);
  update_main(rt);
  pump_messages(rt);
}

// A menu template of a module turned into menus of the window layer.
gui::Handle build_menu(gui::WindowLayer& l, const std::vector<resources::MenuItem>& items, int depth) {
  const gui::Handle menu = l.create_menu(false);
  for (const resources::MenuItem& item : items) {
    // Only the grayed, disabled and checked bits of the template flags are kept.
    const uint16_t state = item.flags & (gui::mf::GRAYED | gui::mf::DISABLED | gui::mf::CHECKED);
    if (item.popup()) {
      // Recursion stops at depth 16; a deeper pop-up gets an empty menu.
      const gui::Handle sub = depth < 16 ? build_menu(l, item.items, depth + 1) : l.create_menu(false);
      l.append_menu(menu, static_cast<uint16_t>(gui::mf::POPUP | state), 0, item.text, sub);
    } else if (item.separator()) {
      l.append_menu(menu, gui::mf::SEPARATOR, 0, std::string());
    } else {
      l.append_menu(menu, state, item.id, item.text);
    }
  }
  return menu;
}

void stmt_loadmenu(Runtime& rt) {
  const uint16_t module = static_cast<uint16_t>(scan_long(rt, ','));
  const std::string name = scan_text(rt);
  Ui& u = ui(rt);
  if (!u.ev.main_window) return raise_error(rt, kNeedsWindow);
  const resources::Module* m = module_of(rt, module);
  // An unknown module and a missing menu both end in kNotLoadable, with the name as text.
  const auto t = m ? resources::load_menu(*m, resources::ResId::from_text(name)) : std::nullopt;
  if (!t) return raise_error(rt, kNotLoadable, Bytes::of(name));
  // The bar it replaces stays as it is.
  u.layer.set_window_menu(u.ev.main_window, build_menu(u.layer, t->items, 0));
}

void stmt_checkmenuitem(Runtime& rt) {
  const uint16_t id = static_cast<uint16_t>(scan_long(rt, ','));
  const int32_t flag = scan_long(rt, SEP_REST);
  // Any nonzero flag checks the item; 0 unchecks it.
  if (const gui::Handle bar = existing_bar(rt)) layer(rt).check_menu_item(bar, id, flag != 0);
  redraw_bar(rt);
}

void stmt_enablemenuitem(Runtime& rt) {
  const uint16_t id = static_cast<uint16_t>(scan_long(rt, ','));
  const int32_t state = scan_long(rt, SEP_REST);
  // Only the low two bits of the state are passed, so 5 acts as 1.
  if (const gui::Handle bar = existing_bar(rt)) layer(rt).enable_menu_item(bar, id, static_cast<uint16_t>(state & 3));
  redraw_bar(rt);
}

void stmt_removemenuitem(Runtime& rt) {
  const uint16_t id = static_cast<uint16_t>(scan_long(rt, SEP_REST));
  if (const gui::Handle bar = existing_bar(rt)) layer(rt).remove_menu_item(bar, id);
  redraw_bar(rt);
}

void stmt_insertmenuitem(Runtime& rt) {
  const uint16_t before = static_cast<uint16_t>(scan_long(rt, ','));
  const IdText item = scan_id_text(rt);
  if (const gui::Handle bar = existing_bar(rt)) {
    // before is the id of the item to insert in front of; an error is raised only when a bar
    // exists and the insert fails.
    if (!layer(rt).insert_menu_item(bar, before, 0, item.id, item.text)) return raise_error(rt, kMenuError);
  }
  redraw_bar(rt);
}

}  // namespace

Menus& menus(Runtime& rt) { return rt.subsystems.get<Menus>(); }

void install_menus(Dispatch& d) {
  d.statements[stmt::BARITEM] = stmt_baritem;
  d.statements[stmt::BARMENU] = stmt_barmenu;
  d.statements[stmt::MENUITEM] = stmt_menuitem;
  d.statements[stmt::MENUSEPARATOR] = stmt_menuseparator;
  d.statements[stmt::SUBMENU] = stmt_submenu;
  d.statements[stmt::ENDSUBMENU] = stmt_endsubmenu;
  d.statements[stmt::NEWPOPUP] = stmt_newpopup;
  d.statements[stmt::SHOWPOPUP] = stmt_showpopup;
  d.statements[stmt::LOADMENU] = stmt_loadmenu;
  d.statements[stmt::CHECKMENUITEM] = stmt_checkmenuitem;
  d.statements[stmt::ENABLEMENUITEM] = stmt_enablemenuitem;
  d.statements[stmt::REMOVEMENUITEM] = stmt_removemenuitem;
  d.statements[stmt::INSERTMENUITEM] = stmt_insertmenuitem;
}

}  // namespace vk
