// Menus as Windows keeps them: menu handles with their items (command items
// with an id, separators, drop-down menus), flags for checked, greyed and
// disabled items; and the plain tree a view is built from.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gui/gui.h"

namespace vk::gui {

// Item flags (Windows 3.1 values).
namespace mf {
inline constexpr uint16_t GRAYED = 0x0001, DISABLED = 0x0002, CHECKED = 0x0008, POPUP = 0x0010,
                          SEPARATOR = 0x0800;
}

struct Menu {
  struct Item {
    uint16_t flags = 0;
    uint16_t id = 0;      // command items
    std::string text;     // code page 1252, "&" before the underlined letter
    Handle submenu = 0;   // drop-down items
  };
  bool popup = false;     // made for SHOWPOPUP
  std::vector<Item> items;
};

// What a view shows of a menu: its items, drop-down menus with theirs (UTF-8).
struct MenuEntry {
  uint16_t flags = 0;
  uint16_t id = 0;
  std::string text;
  std::vector<MenuEntry> items;
  bool separator() const { return (flags & mf::SEPARATOR) != 0; }
  bool drop_down() const { return (flags & mf::POPUP) != 0; }
};

}  // namespace vk::gui
