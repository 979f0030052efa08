// Names of resources and of their types: a number (1..65535, the integer ids
// of the executable formats) or a name, kept in code page 1252 upper case as
// Windows compares them.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace vk::resources {

// The predefined resource types.
enum : uint16_t {
  RT_CURSOR = 1,
  RT_BITMAP = 2,
  RT_ICON = 3,
  RT_MENU = 4,
  RT_DIALOG = 5,
  RT_STRING = 6,
  RT_FONTDIR = 7,
  RT_FONT = 8,
  RT_ACCELERATOR = 9,
  RT_RCDATA = 10,
  RT_GROUP_CURSOR = 12,
  RT_GROUP_ICON = 14,
  RT_VERSION = 16,
};

struct ResId {
  bool numeric = false;
  uint16_t number = 0;  // when numeric
  std::string name;     // otherwise: upper case, code page 1252

  static ResId of(uint16_t n) { return ResId{true, n, {}}; }
  // A name as given; upper-cased.
  static ResId named(std::string_view name);
  // A name given as text: requested by number when the whole text converts to
  // an integer (blanks around it allowed, "#n" as Windows reads it), else by name.
  static ResId from_text(std::string_view text);

  bool operator==(const ResId& o) const {
    return numeric == o.numeric && (numeric ? number == o.number : name == o.name);
  }
};

// "BITMAP", "GROUP_ICON", ... for the predefined types; else the name or number.
std::string type_label(const ResId& type);
// The number, or the name, as text.
std::string id_label(const ResId& id);

}  // namespace vk::resources
