// Decoding menu templates level by level.
#include "platform/resources/menu_template.h"

#include "platform/resources/byte_view.h"

namespace vk::resources {
namespace {

// Reads the items of one level starting at `at`, recursing into each popup, so `at` ends just past
// the whole subtree. It fails when the data runs out before an item flagged MF_END, or when
// nesting passes kMaxDepth.
constexpr int kMaxDepth = 16;

bool read_level(const ByteView& v, size_t& at, int depth, std::vector<MenuItem>& out) {
  // Depth 0 is the menu bar, so the bar and up to 16 nested popup levels are accepted.
  if (depth > kMaxDepth) return false;
  for (;;) {
    MenuItem item;
    uint16_t flags = 0;
    if (!v.u16(at, flags)) return false;
    at += 2;
    // MF_END is dropped here, so MenuItem::separator() can test for flags == 0.
    item.flags = flags & ~MF_END;
    // A popup has no id word, so its id stays 0.
    if (!(flags & MF_POPUP)) {
      if (!v.u16(at, item.id)) return false;
      at += 2;
    }
    if (!v.zstring(at, item.text, at)) return false;
    // A popup's child level follows its text directly, and the popup item is stored only after the
    // whole child level has been read.
    if ((flags & MF_POPUP) && !read_level(v, at, depth + 1, item.items)) return false;
    out.push_back(std::move(item));
    if (flags & MF_END) return true;
  }
}

}  // namespace

std::optional<MenuTemplate> decode_menu(std::string_view data) {
  const ByteView v(data);
  uint16_t version = 0, offset = 0;
  if (!v.u16(0, version) || !v.u16(2, offset) || version != 0) return std::nullopt;
  MenuTemplate t;
  // The offset counts from the end of the 4-byte header, so an offset of 0 puts the first item at
  // byte 4.
  size_t at = 4 + offset;
  if (!read_level(v, at, 0, t.items)) return std::nullopt;
  return t;
}

std::optional<MenuTemplate> load_menu(const Module& m, const ResId& name) {
  const auto data = m.find_data(ResId::of(RT_MENU), name);
  if (!data) return std::nullopt;
  return decode_menu(*data);
}

}  // namespace vk::resources
