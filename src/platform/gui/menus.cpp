// Menus of the window layer: handles, items found by command id through the
// drop-down menus, checks, greying, removal and insertion, destruction, and
// the menu bar shown for a window.
#include <algorithm>

#include "platform/gui/window_layer.h"
#include "platform/text/cp1252.h"

namespace vk::gui {
namespace {

// Limit on how deeply find_item and entries_of follow drop-down menus: past 16 levels they stop,
// so the walk also ends if menus hold each other in a loop (append_menu only refuses a menu as its
// own drop-down).
constexpr int kDeepest = 16;  // drop-down menus inside each other

}  // namespace

// The handle's entry in menus_ is created here by operator[], so is_menu and find_item know it
// even while it has no items.
Handle WindowLayer::create_menu(bool popup) {
  const Handle h = new_handle();
  menus_[h].popup = popup;
  return h;
}

// A submenu of 0 makes a plain item; a nonzero one must already be a menu. Items keep the order in
// which they are appended.
bool WindowLayer::append_menu(Handle menu, uint16_t flags, uint16_t id, const std::string& text, Handle submenu) {
  const auto it = menus_.find(menu);
  if (it == menus_.end() || (submenu && !is_menu(submenu)) || submenu == menu) return false;
  it->second.items.push_back(Menu::Item{flags, id, text, submenu});
  return true;
}

// Depth-first: each item of a menu is checked before the next one's drop-down is searched.
// Separators and items flagged POPUP never match, whatever their id. `owner` receives the menu
// that holds the item. The pointer points into that menu's vector, so any insertion or removal
// there invalidates it.
Menu::Item* WindowLayer::find_item(Handle menu, uint16_t id, Handle* owner, int depth) {
  const auto it = menus_.find(menu);
  if (it == menus_.end() || depth > kDeepest) return nullptr;
  for (Menu::Item& item : it->second.items) {
    if (!(item.flags & (mf::POPUP | mf::SEPARATOR)) && item.id == id) {
      if (owner) *owner = menu;
      return &item;
    }
    if (item.submenu) {
      if (Menu::Item* inner = find_item(item.submenu, id, owner, depth + 1)) return inner;
    }
  }
  return nullptr;
}

// The new item lands before `before` in whichever menu holds that item, which can be a drop-down
// menu and not `menu` itself.
bool WindowLayer::insert_menu_item(Handle menu, uint16_t before, uint16_t flags, uint16_t id, const std::string& text) {
  Handle owner = 0;
  Menu::Item* at = find_item(menu, before, &owner);
  if (!at) return false;
  auto& items = menus_[owner].items;
  // The pointer becomes a position before insert, because insert may reallocate the vector.
  const auto pos = items.begin() + (at - items.data());
  items.insert(pos, Menu::Item{flags, id, text, 0});
  return true;
}

bool WindowLayer::check_menu_item(Handle menu, uint16_t id, bool checked) {
  Menu::Item* item = find_item(menu, id, nullptr);
  if (!item) return false;
  item->flags = static_cast<uint16_t>(checked ? item->flags | mf::CHECKED : item->flags & ~mf::CHECKED);
  return true;
}

bool WindowLayer::enable_menu_item(Handle menu, uint16_t id, uint16_t state) {
  Menu::Item* item = find_item(menu, id, nullptr);
  if (!item) return false;
  // Only the GRAYED and DISABLED bits are taken from `state` and the other flags are kept, so a
  // state of 0 enables the item.
  item->flags = static_cast<uint16_t>((item->flags & ~(mf::GRAYED | mf::DISABLED)) | (state & (mf::GRAYED | mf::DISABLED)));
  return true;
}

bool WindowLayer::remove_menu_item(Handle menu, uint16_t id) {
  Handle owner = 0;
  Menu::Item* item = find_item(menu, id, &owner);
  if (!item) return false;
  auto& items = menus_[owner].items;
  items.erase(items.begin() + (item - items.data()));
  return true;
}

void WindowLayer::destroy_menu(Handle menu) {
  const auto it = menus_.find(menu);
  if (it == menus_.end()) return;
  // The items are moved out and the entry erased before recursing. A drop-down menu reached a
  // second time then finds no entry and returns, so each handle is freed once.
  const std::vector<Menu::Item> items = std::move(it->second.items);
  menus_.erase(it);
  free_handle(menu);
  for (const Menu::Item& item : items)
    if (item.submenu) destroy_menu(item.submenu);
}

namespace {

// Any item with a submenu is shown as a drop-down, even if its flags lack POPUP.
std::vector<MenuEntry> entries_of(const std::map<Handle, Menu>& menus, Handle menu, int depth) {
  std::vector<MenuEntry> out;
  const auto it = menus.find(menu);
  if (it == menus.end() || depth > kDeepest) return out;
  for (const Menu::Item& item : it->second.items) {
    MenuEntry e;
    e.flags = item.flags;
    e.id = item.id;
    e.text = cp1252::to_utf8(item.text);
    if (item.submenu) {
      e.flags |= mf::POPUP;
      e.items = entries_of(menus, item.submenu, depth + 1);
    }
    out.push_back(std::move(e));
  }
  return out;
}

}  // namespace

std::vector<MenuEntry> WindowLayer::menu_entries(Handle menu) { return entries_of(menus_, menu, 0); }

void WindowLayer::set_window_menu(Handle hwnd, Handle menu) {
  Window* w = find(hwnd);
  if (!w) return;
  w->menu = menu;
  // Only the appearance or disappearance of the bar changes the client area, so swapping one menu
  // for another skips the resize.
  if (w->has_menu != (menu != 0)) {
    // The client area takes what the bar leaves: the window keeps its place.
    w->has_menu = menu != 0;
    move_window(hwnd, w->x, w->y, w->width, w->height);
    // The window is looked up again after move_window, and WM_SIZE is sent only if it still
    // exists.
    if (Window* again = find(hwnd)) {
      int cx, cy, cw, ch;
      again->client_rect(cx, cy, cw, ch);
      // Client width in the low word, height in the high word.
      send(hwnd, wm::SIZE, 0, make_long(static_cast<uint16_t>(cw), static_cast<uint16_t>(ch)));
    }
  }
  draw_menu_bar(hwnd);
}

void WindowLayer::draw_menu_bar(Handle hwnd) {
  const Window* w = find(hwnd);
  // Nothing is shown without a display. A menu of 0 passes false and no entries.
  if (w && display) display->set_menu(hwnd, w->menu != 0, menu_entries(w->menu));
}

}  // namespace vk::gui
