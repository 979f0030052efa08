// Resource names and numbers: how a name given as text is read, and the
// labels the listing tool prints.
#include "platform/resources/resource_id.h"

#include <cstdlib>

#include "platform/text/cp1252.h"

namespace vk::resources {
namespace {

// The whole text as a signed decimal integer, blanks around it allowed.
bool whole_integer(std::string_view t, long& out) {
  while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
  while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
  // Only spaces are trimmed, so text with a tab around it is not an integer.
  size_t i = 0;
  bool negative = false;
  // One sign is allowed, so "+" or "-" alone reaches the end with no digits and fails, as an empty
  // text does.
  if (i < t.size() && (t[i] == '-' || t[i] == '+')) negative = t[i++] == '-';
  if (i == t.size()) return false;
  long v = 0;
  for (; i < t.size(); ++i) {
    if (t[i] < '0' || t[i] > '9') return false;
    v = v * 10 + (t[i] - '0');
    // This check runs after each digit and keeps v within 31 bits, so v cannot overflow even where
    // long is 32 bits; "2147483648" fails.
    if (v > 0x7FFFFFFFL) return false;
  }
  // Negative values pass here, and from_text narrows them to 16 bits: "-1" becomes 65535, and
  // "70000" becomes 4464.
  out = negative ? -v : v;
  return true;
}

}  // namespace

ResId ResId::named(std::string_view name) {
  ResId id;
  // The name is upper-cased so that it compares equal to names the readers store through named().
  id.name = cp1252::upper(name);
  return id;
}

// Tried in order: a plain integer, then "#n" with n >= 0, then a name. " 12 " and "#12" both give
// 12, while "#-5" becomes the name "#-5".
ResId ResId::from_text(std::string_view text) {
  long n = 0;
  if (whole_integer(text, n)) return of(static_cast<uint16_t>(n));
  // A text of "#" alone is too short for this test and becomes a name.
  if (text.size() > 1 && text.front() == '#' && whole_integer(text.substr(1), n) && n >= 0)
    return of(static_cast<uint16_t>(n));
  return named(text);
}

std::string type_label(const ResId& type) {
  if (!type.numeric) return type.name;
  switch (type.number) {
    case RT_CURSOR: return "CURSOR";
    case RT_BITMAP: return "BITMAP";
    case RT_ICON: return "ICON";
    case RT_MENU: return "MENU";
    case RT_DIALOG: return "DIALOG";
    case RT_STRING: return "STRING";
    case RT_FONTDIR: return "FONTDIR";
    case RT_FONT: return "FONT";
    case RT_ACCELERATOR: return "ACCELERATOR";
    case RT_RCDATA: return "RCDATA";
    case RT_GROUP_CURSOR: return "GROUP_CURSOR";
    case RT_GROUP_ICON: return "GROUP_ICON";
    case RT_VERSION: return "VERSION";
    // Numeric types not listed above, such as 11, print as their number.
    default: return std::to_string(type.number);
  }
}

std::string id_label(const ResId& id) { return id.numeric ? std::to_string(id.number) : id.name; }

}  // namespace vk::resources
