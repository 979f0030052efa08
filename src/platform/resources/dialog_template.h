// The 16-bit dialog template: style, item count, position and size in
// dialog units, menu, class and caption, the font when the style asks for
// one, then the items (position, size, id, style, class, text, extra bytes).
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/resources/module.h"

namespace vk::resources {

constexpr uint32_t DS_SETFONT = 0x40;

// The predefined control classes of the one-byte class ids.
enum : uint8_t {
  CLASS_BUTTON = 0x80,
  CLASS_EDIT = 0x81,
  CLASS_STATIC = 0x82,
  CLASS_LISTBOX = 0x83,
  CLASS_SCROLLBAR = 0x84,
  CLASS_COMBOBOX = 0x85,
};

// A text or a number: the menu name, and an item's text (0xFF and a number).
struct NameOrId {
  bool numeric = false;
  uint16_t id = 0;
  std::string text;
};

struct DialogItem {
  int16_t x = 0, y = 0, cx = 0, cy = 0;
  uint16_t id = 0;
  uint32_t style = 0;
  uint8_t class_id = 0;    // 0x80..0x85, or 0 when named
  std::string class_name;  // the name, or the predefined class's name
  NameOrId text;
  std::string extra;
};

struct DialogTemplate {
  uint32_t style = 0;
  int16_t x = 0, y = 0, cx = 0, cy = 0;
  NameOrId menu;           // empty text: none
  std::string class_name;  // empty: the dialog class
  std::string caption;
  uint16_t font_points = 0;  // with DS_SETFONT
  std::string font_face;
  std::vector<DialogItem> items;
};

// "BUTTON", "EDIT", "STATIC", "LISTBOX", "SCROLLBAR", "COMBOBOX"; else empty.
const char* class_name_of(uint8_t class_id);

// Nothing when the data is damaged.
std::optional<DialogTemplate> decode_dialog(std::string_view data);

std::optional<DialogTemplate> load_dialog(const Module& m, const ResId& name);

}  // namespace vk::resources
