// The payload decoders over the generated fixture module: bitmaps to exact
// pixels, icon and cursor images with their masks and hot spots, menu and
// dialog templates to exact fields; damaged payloads fail cleanly.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/resources/dialog_template.h"
#include "platform/resources/dib.h"
#include "platform/resources/icon_image.h"
#include "platform/resources/menu_template.h"

namespace vk::resources {
namespace {

// The fixture module is read once into a function-local static; if reading fails it becomes a
// default Module and the reason in why is dropped.
const Module& fixture_module() {
  static const Module m = [] {
    std::ifstream in(std::string(VESKAR_RESOURCE_FIXTURES) + "/FIXTURE.DLL", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    std::string why;
    auto r = read_module(s.str(), why);
    return r ? *r : Module{};
  }();
  return m;
}

// Pixels come as 0xAARRGGBB, alpha FF in every case; the 9-wide 1-bit rows span two bytes, so the
// bits after the first byte count too.
TEST(DibDecoder, BitmapsOfEveryDepthGiveExactPixels) {
  const struct {
    const char* name;
    int width, height, bits;
    std::vector<uint32_t> pixels;  // top-down
  } cases[] = {
      {"LOGO", 3, 2, 4, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF000000, 0xFFFFFFFF, 0xFFC0C0C0}},
      {"7", 2, 2, 24, {0xFF010203, 0xFFFA8004, 0xFF000000, 0xFFFFFFFF}},
      {"8", 9, 2, 1, {~0u, 0xFF000000, ~0u, ~0u, 0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000, ~0u,
                      0xFF000000, ~0u, 0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000}},
      {"9", 3, 2, 8, {0xFF00FF00, 0xFFC83764, 0xFFFF007F, 0xFF11EE08, 0xFF22DD11, 0xFF33CC19}},
  };
  for (const auto& c : cases) {
    const auto d = load_bitmap(fixture_module(), ResId::from_text(c.name));
    ASSERT_TRUE(d) << c.name;
    EXPECT_EQ(d->width, c.width) << c.name;
    EXPECT_EQ(d->height, c.height) << c.name;
    EXPECT_EQ(d->bits, c.bits) << c.name;
    EXPECT_EQ(d->pixels, c.pixels) << c.name;
  }
  // A 4-bit bitmap carries 2^4 = 16 palette entries.
  EXPECT_EQ(load_bitmap(fixture_module(), ResId::from_text("LOGO"))->palette.size(), 16u);
  EXPECT_FALSE(load_bitmap(fixture_module(), ResId::of(99)));
}

TEST(DibDecoder, RefusesWhatItCannotShow) {
  std::string logo(*fixture_module().find_data(ResId::of(RT_BITMAP), ResId::named("LOGO")));
  const struct {
    size_t at;
    std::string bytes;
  } damage[] = {
      {0, std::string("\x20\0\0\0", 4)},   // a header size of no known kind
      {14, std::string("\x10\0", 2)},      // 16 bits per pixel
      {16, std::string("\1\0\0\0", 4)},    // run-length compressed
      {12, std::string("\2\0", 2)},        // two planes
      {4, std::string("\0\0\0\0", 4)},     // no width
  };
  for (const auto& d : damage) {
    // Each case patches a fresh copy, so only one field is wrong at a time.
    std::string bad = logo;
    // The offsets are those of the info header: size at 0, width at 4, planes at 12, bit count at
    // 14, compression at 16; replace keeps the length, so nothing else moves.
    bad.replace(d.at, d.bytes.size(), d.bytes);
    EXPECT_FALSE(decode_dib(bad)) << d.at;
  }
  // Cut anywhere in the header, table or rows: no picture.
  for (size_t n = 0; n < 112; ++n) EXPECT_FALSE(decode_dib(logo.substr(0, n))) << n;
  // A core header with a 3-byte colour table: black, then white.
  const std::string core("\x0C\0\0\0\x02\0\x01\0\x01\0\x01\0" "\0\0\0" "\xFF\xFF\xFF" "\x40\0\0\0", 22);
  // Traced: a 12-byte core header for 2 by 1 pixels at 1 bit, two 3-byte colour entries, then one
  // row padded to 4 bytes; 0x40 is 01000000, so pixel 0 takes entry 0 and pixel 1 entry 1, in 12 +
  // 6 + 4 = 22 bytes.
  const auto d = decode_dib(core);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->pixels, (std::vector<uint32_t>{0xFF000000, 0xFFFFFFFF}));
}

TEST(IconDecoder, ChosenImageWithMaskAndCursorHotSpot) {
  // With no size asked the 32 by 32 4-bit image is the one chosen; names match in any case, as the
  // KNOPF lookup below shows.
  const auto icon = load_icon(fixture_module(), ResId::named("knopf"));
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->colour.width, 32);
  EXPECT_EQ(icon->colour.height, 32);
  EXPECT_EQ(icon->colour.bits, 4);
  EXPECT_EQ(icon->colour.at(0, 0), 0xFF000000u);
  EXPECT_EQ(icon->colour.at(5, 5), 0xFF00FF00u);   // index 10 on the diagonal
  EXPECT_EQ(icon->colour.at(31, 0), 0xFFFFFFFFu);  // index 15 on the frame
  EXPECT_EQ(icon->colour.at(0, 3), 0xFF808000u);   // index 3
  EXPECT_EQ(icon->colour.at(3, 1), 0xFF000000u);
  // The pairs (16, 15)/(15, 15) and (16, 15)/(16, 16) sit on each side of a mask edge, so a mask
  // row or column read one off fails.
  EXPECT_TRUE(icon->transparent(20, 3));
  EXPECT_TRUE(icon->transparent(16, 15));
  EXPECT_FALSE(icon->transparent(15, 15));
  EXPECT_FALSE(icon->transparent(16, 16));
  EXPECT_FALSE(icon->transparent(3, 20));
  // Asking for a 16-wide image picks another entry of the same group.
  const auto small = load_icon(fixture_module(), ResId::named("KNOPF"), {16, 16, 24});
  ASSERT_TRUE(small);
  EXPECT_EQ(small->colour.width, 16);
  EXPECT_TRUE(small->transparent(8, 0));
  EXPECT_TRUE(load_icon(fixture_module(), ResId::from_text("100")));
  // The cursor's name is unknown to load_icon, while load_cursor below finds it.
  EXPECT_FALSE(load_icon(fixture_module(), ResId::named("ZEIGER")));

  const auto cursor = load_cursor(fixture_module(), ResId::named("ZEIGER"));
  ASSERT_TRUE(cursor);
  EXPECT_EQ(cursor->hot_x, 5);
  EXPECT_EQ(cursor->hot_y, 6);
  EXPECT_EQ(cursor->colour.at(0, 1), 0xFFFFFFFFu);
  EXPECT_EQ(cursor->colour.at(1, 1), 0xFF000000u);
  EXPECT_TRUE(cursor->transparent(31, 0));
  // An image with an odd doubled height has no mask half.
  std::string bad(*fixture_module().find_data(ResId::of(RT_ICON), ResId::of(2)));
  // Offset 8 of the image's info header is its height, which for icons counts colour and mask rows
  // together; 63 cannot be halved into two equal parts.
  bad[8] = 63;
  EXPECT_FALSE(decode_icon_image(bad, false));
}

TEST(IconFile, ReadAsAModuleWithOneGroup) {
  std::ifstream in(std::string(VESKAR_RESOURCE_FIXTURES) + "/KNOPF.ICO", std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  const std::string file = s.str();
  std::string why;
  const auto m = read_module(file, why);
  ASSERT_TRUE(m) << why;
  // The ICO file's three images and its one directory become entries of the same types a module's
  // resources have.
  EXPECT_EQ(m->count(ResId::of(RT_ICON)), 3u);
  EXPECT_EQ(m->count(ResId::of(RT_GROUP_ICON)), 1u);
  const auto icon = load_icon(*m, ResId::of(1));
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->colour.bits, 4);  // the same choice as in the module's group
  EXPECT_EQ(icon->colour.at(5, 5), load_icon(fixture_module(), ResId::named("KNOPF"))->colour.at(5, 5));
  // 6 + 3 * 16 = 54 bytes are the file header and three 16-byte directory entries; every cut
  // inside them fails.
  for (size_t n = 0; n < 6 + 3 * 16; ++n) EXPECT_FALSE(read_module(file.substr(0, n), why)) << n;
  EXPECT_FALSE(read_module(file.substr(0, file.size() - 1), why));  // the last image cut short
}

TEST(MenuDecoder, PopupsItemsSeparatorsAndFlags) {
  const auto menu = load_menu(fixture_module(), ResId::named("HAUPT"));
  ASSERT_TRUE(menu);
  ASSERT_EQ(menu->items.size(), 3u);
  const MenuItem& datei = menu->items[0];
  EXPECT_TRUE(datei.popup());
  EXPECT_EQ(datei.text, "&Datei");
  ASSERT_EQ(datei.items.size(), 3u);
  EXPECT_EQ(datei.items[0].text, "&Neu");
  EXPECT_EQ(datei.items[0].id, 101);
  EXPECT_TRUE(datei.items[1].separator());
  EXPECT_EQ(datei.items[2].id, 102);
  EXPECT_EQ(datei.items[2].flags, MF_GRAYED);  // END is not kept
  EXPECT_EQ(menu->items[1].flags, MF_CHECKED);
  EXPECT_EQ(menu->items[1].id, 103);
  EXPECT_EQ(menu->items[2].flags, MF_HELP);
  EXPECT_EQ(menu->items[2].text, "&Hilfe");

  // Ten bytes: a 4-byte header of version 0, then one item with flags 0, id 1 and text A, so the
  // bar never ends.
  EXPECT_FALSE(decode_menu(std::string("\0\0\0\0\0\0\x01\0A\0", 10)));  // no END on the bar
  // The same item marked as the end with 0x80, but the header's version is 1.
  EXPECT_FALSE(decode_menu(std::string("\1\0\0\0\x80\0\x01\0A\0", 10)));  // version 1
  std::string deep("\0\0\0\0", 4);
  // Each piece is a popup marked as last (0x10 | 0x80) with text P, each opening the next; the
  // item at the bottom ends the innermost one with id 1 and text X.
  for (int i = 0; i < 20; ++i) deep += std::string("\x90\0P\0", 4);
  deep += std::string("\x80\0\1\0X\0", 6);
  EXPECT_FALSE(decode_menu(deep));  // popups nested 20 deep
}

TEST(DialogDecoder, TemplateFieldsAndEveryControlClass) {
  const auto d = load_dialog(fixture_module(), ResId::named("FRAGE"));
  ASSERT_TRUE(d);
  EXPECT_EQ(d->style, 0x80C80040u);
  EXPECT_EQ(d->x, 10);
  EXPECT_EQ(d->y, 20);
  EXPECT_EQ(d->cx, 180);
  EXPECT_EQ(d->cy, 90);
  EXPECT_EQ(d->caption, "Frage");
  EXPECT_EQ(d->font_points, 8);
  EXPECT_EQ(d->font_face, "Helv");
  EXPECT_TRUE(d->menu.text.empty());
  ASSERT_EQ(d->items.size(), 7u);
  const struct {
    uint16_t id;
    // 0x80 to 0x85 are the predefined class atoms; 0 means the class is named by text, as
    // MEINKNOPF.
    uint8_t class_id;
    const char* class_name;
    const char* text;
    int16_t x, y, cx, cy;
    uint32_t style;
  } items[] = {
      {1, 0x80, "BUTTON", "OK", 120, 70, 50, 14, 0x50010001},
      {10, 0x81, "EDIT", "", 40, 10, 100, 12, 0x50810080},
      {0xFFFF, 0x82, "STATIC", "&Name:", 5, 12, 30, 8, 0x50020000},
      {11, 0x83, "LISTBOX", "", 5, 30, 100, 40, 0x50A10003},
      {12, 0x84, "SCROLLBAR", "", 150, 10, 10, 50, 0x50000001},
      {13, 0x85, "COMBOBOX", "", 5, 72, 100, 50, 0x50210003},
      {14, 0, "MEINKNOPF", "Eigen", 110, 30, 60, 12, 0x50000000},
  };
  for (size_t i = 0; i < 7; ++i) {
    const DialogItem& it = d->items[i];
    EXPECT_EQ(it.id, items[i].id) << i;
    EXPECT_EQ(it.class_id, items[i].class_id) << i;
    EXPECT_EQ(it.class_name, items[i].class_name) << i;
    EXPECT_EQ(it.text.text, items[i].text) << i;
    EXPECT_EQ(it.style, items[i].style) << i;
    EXPECT_EQ((std::vector<int>{it.x, it.y, it.cx, it.cy}),
              (std::vector<int>{items[i].x, items[i].y, items[i].cx, items[i].cy})) << i;
  }
  // Every cut through the template fails; the whole one reads.
  const std::string_view full = *fixture_module().find_data(ResId::of(RT_DIALOG), ResId::of(42));
  // The payload may end in zero padding: all trailing zeros are dropped, then the two zero bytes
  // the template itself ends with are counted back.
  size_t length = full.size();
  while (length > 0 && full[length - 1] == 0) --length;
  length += 2;  // the last text's end and its extra count, both zero
  // Every prefix shorter than length, including one that lacks only the final count, is refused.
  for (size_t n = 0; n < length; ++n) EXPECT_FALSE(decode_dialog(full.substr(0, n))) << n;
  EXPECT_TRUE(decode_dialog(full.substr(0, length)));
}

}  // namespace
}  // namespace vk::resources
