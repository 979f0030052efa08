// The 16-bit menu template: a 4-byte header (version 0, offset 0), then
// items, each its flags, for a command item its id, and its zero-terminated
// text; a popup's items follow it, and the flag END marks the last item of
// each level.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/resources/module.h"

namespace vk::resources {

enum : uint16_t {
  MF_GRAYED = 0x0001,
  MF_DISABLED = 0x0002,
  MF_CHECKED = 0x0008,
  MF_POPUP = 0x0010,
  MF_MENUBARBREAK = 0x0020,
  MF_MENUBREAK = 0x0040,
  MF_END = 0x0080,
  MF_HELP = 0x4000,
};

struct MenuItem {
  uint16_t flags = 0;  // without MF_END
  uint16_t id = 0;     // command items only
  std::string text;    // code page 1252, "&" before the underlined letter
  std::vector<MenuItem> items;  // popups only

  bool popup() const { return (flags & MF_POPUP) != 0; }
  // A separator is a command item with id 0, no text and no flags.
  bool separator() const { return !popup() && id == 0 && text.empty() && flags == 0; }
};

struct MenuTemplate {
  std::vector<MenuItem> items;  // the menu bar
};

// Nothing when the data is damaged (cut short, a level without END, or
// popups nested deeper than 16 levels).
std::optional<MenuTemplate> decode_menu(std::string_view data);

std::optional<MenuTemplate> load_menu(const Module& m, const ResId& name);

}  // namespace vk::resources
