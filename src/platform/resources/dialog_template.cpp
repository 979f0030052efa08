// Decoding dialog templates. A menu or item text starting with 0xFF is a
// number; an item class byte with the high bit set is a predefined class,
// any other byte starts the class name.
#include "platform/resources/dialog_template.h"

#include "platform/resources/byte_view.h"

namespace vk::resources {
namespace {

// Reads a name or number at `at` and moves `at` past it: FF 05 00 gives id 5 and takes 3 bytes;
// anything else is a zero-terminated text, so "OK" also takes 3 bytes with its zero.
bool read_name_or_id(const ByteView& v, size_t& at, NameOrId& out) {
  uint8_t first = 0;
  if (!v.u8(at, first)) return false;
  if (first == 0xFF) {
    out.numeric = true;
    if (!v.u16(at + 1, out.id)) return false;
    at += 3;
    return true;
  }
  // zstring writes the offset after the zero back into `at`.
  return v.zstring(at, out.text, at);
}

// The two bytes are reinterpreted as signed, so 0xFFFF reads as -1.
bool read_i16(const ByteView& v, size_t at, int16_t& out) {
  uint16_t u = 0;
  if (!v.u16(at, u)) return false;
  out = static_cast<int16_t>(u);
  return true;
}

bool read_rect(const ByteView& v, size_t at, int16_t& x, int16_t& y, int16_t& cx, int16_t& cy) {
  return read_i16(v, at, x) && read_i16(v, at + 2, y) && read_i16(v, at + 4, cx) && read_i16(v, at + 6, cy);
}

}  // namespace

const char* class_name_of(uint8_t class_id) {
  switch (class_id) {
    case CLASS_BUTTON: return "BUTTON";
    case CLASS_EDIT: return "EDIT";
    case CLASS_STATIC: return "STATIC";
    case CLASS_LISTBOX: return "LISTBOX";
    case CLASS_SCROLLBAR: return "SCROLLBAR";
    case CLASS_COMBOBOX: return "COMBOBOX";
    default: return "";
  }
}

std::optional<DialogTemplate> decode_dialog(std::string_view data) {
  const ByteView v(data);
  DialogTemplate t;
  uint8_t count = 0;
  // The fixed header: style at 0, the item count byte at 4, four 16-bit coordinates at 5 to 12; a
  // single count byte allows at most 255 items.
  if (!v.u32(0, t.style) || !v.u8(4, count) || !read_rect(v, 5, t.x, t.y, t.cx, t.cy)) return std::nullopt;
  // The menu follows the 13-byte fixed header.
  size_t at = 13;
  if (!read_name_or_id(v, at, t.menu) || !v.zstring(at, t.class_name, at) || !v.zstring(at, t.caption, at))
    return std::nullopt;
  // A point size and a face name follow the caption only when the style has DS_SETFONT.
  if (t.style & DS_SETFONT) {
    if (!v.u16(at, t.font_points) || !v.zstring(at + 2, t.font_face, at)) return std::nullopt;
  }
  for (unsigned i = 0; i < count; ++i) {
    DialogItem item;
    // Each item opens with 14 fixed bytes: its rectangle, a 16-bit id at +8 and a 32-bit style at
    // +10.
    if (!read_rect(v, at, item.x, item.y, item.cx, item.cy) || !v.u16(at + 8, item.id) || !v.u32(at + 10, item.style))
      return std::nullopt;
    at += 14;
    uint8_t cls = 0;
    if (!v.u8(at, cls)) return std::nullopt;
    // A predefined class takes a single byte; ids above 0x85 keep that byte with an empty class
    // name.
    if (cls & 0x80) {
      item.class_id = cls;
      item.class_name = class_name_of(cls);
      ++at;
    } else if (!v.zstring(at, item.class_name, at)) {
      return std::nullopt;
    }
    uint8_t extra = 0;
    // After the text, one byte counts the extra bytes that follow it, so an item without extra
    // data still uses that one byte.
    if (!read_name_or_id(v, at, item.text) || !v.u8(at, extra)) return std::nullopt;
    std::string_view bytes;
    if (!v.slice(at + 1, extra, bytes)) return std::nullopt;
    item.extra.assign(bytes);
    at += 1 + extra;
    t.items.push_back(std::move(item));
  }
  // Any read past the end above returns nothing rather than a partial template.
  return t;
}

std::optional<DialogTemplate> load_dialog(const Module& m, const ResId& name) {
  const auto data = m.find_data(ResId::of(RT_DIALOG), name);
  if (!data) return std::nullopt;
  return decode_dialog(*data);
}

}  // namespace vk::resources
