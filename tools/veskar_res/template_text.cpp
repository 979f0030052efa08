// Writing menu and dialog templates as text: texts quoted (a quote doubled),
// flags by name, styles in hexadecimal.
#include "veskar_res/template_text.h"

#include <cstdio>

#include "platform/text/cp1252.h"

namespace vk::vres {
namespace {

// Converts to UTF-8 and doubles each '"'; for example, Say "Hi" becomes "Say ""Hi""". Byte-wise
// doubling is sound because '"' never occurs inside a UTF-8 multi-byte sequence.
std::string quoted(const std::string& cp1252_text) {
  std::string out = "\"";
  for (char c : cp1252::to_utf8(cp1252_text)) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

// Always eight upper-case hex digits, e.g. 0x50000000; the 16-byte buffer holds the 10 characters
// plus the terminator.
std::string hex(uint32_t v) {
  char b[16];
  std::snprintf(b, sizeof b, "0x%08X", v);
  return b;
}

// Each named bit is written as ", NAME" in table order and then cleared. MF_POPUP is dropped
// because the POPUP keyword already shows it. Any leftover bits follow as one hex value, and no
// flags at all give an empty string, so callers append the result directly.
std::string flag_names(uint16_t flags) {
  using namespace resources;
  static const struct {
    uint16_t bit;
    const char* name;
  } names[] = {{MF_GRAYED, "GRAYED"},         {MF_DISABLED, "INACTIVE"}, {MF_CHECKED, "CHECKED"},
               {MF_MENUBARBREAK, "MENUBARBREAK"}, {MF_MENUBREAK, "MENUBREAK"}, {MF_HELP, "HELP"}};
  std::string out;
  uint16_t rest = flags & ~MF_POPUP;
  for (const auto& n : names) {
    if (!(rest & n.bit)) continue;
    out += std::string(", ") + n.name;
    rest &= ~n.bit;
  }
  if (rest) out += ", " + hex(rest);
  return out;
}

// Each level indents by two spaces; a popup writes its own line and then its items one level
// deeper.
void write_items(const std::vector<resources::MenuItem>& items, int depth, std::string& out) {
  for (const resources::MenuItem& it : items) {
    out.append(2 * depth, ' ');
    if (it.popup()) {
      out += "POPUP " + quoted(it.text) + flag_names(it.flags) + "\n";
      write_items(it.items, depth + 1, out);
    } else if (it.separator()) {
      out += "MENUITEM SEPARATOR\n";
    } else {
      out += "MENUITEM " + quoted(it.text) + ", " + std::to_string(it.id) + flag_names(it.flags) + "\n";
    }
  }
}

std::string name_or_id(const resources::NameOrId& n) {
  return n.numeric ? std::to_string(n.id) : quoted(n.text);
}

}  // namespace

// Items start at depth 1, so top-level items are indented by two spaces.
std::string menu_text(const std::string& name, const resources::MenuTemplate& m) {
  std::string out = "MENU " + cp1252::to_utf8(name) + "\n";
  write_items(m.items, 1, out);
  return out;
}

std::string dialog_text(const std::string& name, const resources::DialogTemplate& d) {
  std::string out = "DIALOG " + cp1252::to_utf8(name) + " " + std::to_string(d.x) + ", " + std::to_string(d.y) +
                    ", " + std::to_string(d.cx) + ", " + std::to_string(d.cy) + "\n";
  out += "STYLE " + hex(d.style) + "\n";
  if (!d.caption.empty()) out += "CAPTION " + quoted(d.caption) + "\n";
  // The menu line is written for a numeric menu id or a non-empty menu name, and left out
  // otherwise.
  if (d.menu.numeric || !d.menu.text.empty()) out += "MENU " + name_or_id(d.menu) + "\n";
  if (!d.class_name.empty()) out += "CLASS " + quoted(d.class_name) + "\n";
  // The font is written only when DS_SETFONT is set in the style.
  if (d.style & resources::DS_SETFONT) out += "FONT " + std::to_string(d.font_points) + ", " + quoted(d.font_face) + "\n";
  for (const resources::DialogItem& it : d.items) {
    // The id is cast to int16_t, so 0xFFFF prints as -1. The class is written in hex only when
    // there is a numeric class id and no class name; otherwise the name is quoted.
    out += "  CONTROL " + name_or_id(it.text) + ", " + std::to_string(static_cast<int16_t>(it.id)) + ", " +
           (it.class_id && it.class_name.empty() ? hex(it.class_id) : quoted(it.class_name)) + ", " + hex(it.style) +
           ", " + std::to_string(it.x) + ", " + std::to_string(it.y) + ", " + std::to_string(it.cx) + ", " +
           std::to_string(it.cy);
    // Only the count of extra bytes is written, not their contents.
    if (!it.extra.empty()) out += ", EXTRA " + std::to_string(it.extra.size());
    out += "\n";
  }
  return out;
}

}  // namespace vk::vres
