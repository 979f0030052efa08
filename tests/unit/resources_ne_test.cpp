// The New Executable and Portable Executable resource readers over the
// generated fixture modules: lookups by name and number, string blocks, icon
// group choice, and damaged files that must fail cleanly.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/resources/icon_group.h"
#include "platform/resources/module.h"
#include "platform/resources/string_table.h"

namespace vk::resources {
namespace {

std::string fixture(const char* name) {
  std::ifstream in(std::string(VESKAR_RESOURCE_FIXTURES) + "/" + name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

Module read_ok(const char* name) {
  std::string why;
  auto m = read_module(fixture(name), why);
  EXPECT_TRUE(m) << name << ": " << why;
  return m ? *m : Module{};
}

TEST(NeReader, FindsResourcesByNameAndNumber) {
  const Module m = read_ok("FIXTURE.DLL");
  EXPECT_EQ(m.count(ResId::of(RT_BITMAP)), 4u);
  EXPECT_EQ(m.count(ResId::of(RT_GROUP_ICON)), 2u);
  EXPECT_EQ(m.count(ResId::of(RT_ICON)), 4u);
  EXPECT_EQ(m.count(ResId::of(RT_STRING)), 3u);  // blocks 1, 2 and 19
  // Names are compared in upper case; texts that are whole numbers ask by number.
  ASSERT_TRUE(m.find(ResId::of(RT_BITMAP), ResId::from_text("logo")));
  EXPECT_TRUE(m.find(ResId::of(RT_BITMAP), ResId::from_text(" 7 ")));
  EXPECT_TRUE(m.find(ResId::of(RT_BITMAP), ResId::from_text("#8")));
  EXPECT_FALSE(m.find(ResId::of(RT_BITMAP), ResId::from_text("7x")));
  EXPECT_FALSE(m.find(ResId::of(RT_BITMAP), ResId::of(10)));
  EXPECT_TRUE(m.find(ResId::of(RT_DIALOG), ResId::of(42)));
  EXPECT_TRUE(m.find(ResId::named("eigen"), ResId::named("Daten")));
  EXPECT_EQ(m.find_data(ResId::named("EIGEN"), ResId::named("DATEN"))->substr(0, 12), "eigene Daten");
  // A 4-bit 3 x 2 bitmap: 40-byte header, 64-byte table, two rows of 4 bytes.
  EXPECT_EQ(m.find(ResId::of(RT_BITMAP), ResId::named("LOGO"))->size, 112u);
}

TEST(NeReader, StringsComeFromBlocksOfSixteen) {
  const Module m = read_ok("FIXTURE.DLL");
  const struct {
    uint16_t id;
    const char* text;  // nullptr: no string
  } cases[] = {{1, "Hallo Welt"}, {17, "Siebzehn"}, {300, "Dreihundert"}, {301, "Gr\xFC\xDF" "e"},
               {0, nullptr},      {2, nullptr},       {16, nullptr},          {1000, nullptr}};
  for (const auto& c : cases) {
    const auto s = load_string(m, c.id);
    if (c.text) {
      EXPECT_EQ(s.value_or("<none>"), c.text) << c.id;
    } else {
      EXPECT_FALSE(s) << c.id;
    }
  }
  const Module shift0 = read_ok("SHIFT0.DLL");
  EXPECT_EQ(load_string(shift0, 1).value_or(""), "Hallo Welt");
}

TEST(IconGroups, ChooseTheImageThatSuitsTheDisplay) {
  const Module m = read_ok("FIXTURE.DLL");
  const auto g = read_group(*m.find_data(ResId::of(RT_GROUP_ICON), ResId::named("KNOPF")), false);
  ASSERT_TRUE(g);
  ASSERT_EQ(g->entries.size(), 3u);
  EXPECT_EQ(g->entries[0].width, 16);
  EXPECT_EQ(g->entries[2].bits, 1);
  EXPECT_EQ(g->entries[choose_image(*g)].id, 2);                              // 32 x 32, 16 colours
  EXPECT_EQ(g->entries[choose_image(*g, {32, 32, 1})].id, 5);                 // a monochrome screen
  EXPECT_EQ(g->entries[choose_image(*g, {16, 16, 8})].id, 1);                 // small icons
  const auto c = read_group(*m.find_data(ResId::of(RT_GROUP_CURSOR), ResId::named("ZEIGER")), true);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->entries.at(0).height, 32);
  EXPECT_EQ(c->entries.at(0).id, 4);
  EXPECT_FALSE(read_group(*m.find_data(ResId::of(RT_GROUP_ICON), ResId::named("KNOPF")), true));
  EXPECT_FALSE(read_group("\0\0\1\0\5\0", false));  // five entries announced, none there
}

TEST(NeReader, DamagedFilesFailWithoutReadingOutside) {
  const std::string good = fixture("FIXTURE.DLL");
  // Every shorter file: a reason, or a table whose data all lies inside.
  for (size_t n = 0; n < good.size(); ++n) {
    std::string why;
    const auto m = read_module(good.substr(0, n), why);
    if (!m) {
      EXPECT_FALSE(why.empty());
      continue;
    }
    for (const Resource& r : m->list) EXPECT_LE(uint64_t{r.offset} + r.size, n);
  }
  const struct {
    size_t at;
    std::string bytes;
    const char* why;
  } damage[] = {
      {0x3C, std::string("\xF0\xFF\0\0", 4), "no new header inside the file"},
      {0x40, "LE", "not a 16-bit module (no NE header)"},
      {0x40, "PE", "damaged PE header"},
      {0x40 + 0x40, std::string("\x30\0", 2), "bad resource alignment"},             // shift 48
      {0x40 + 0x40 + 2, std::string("\x10\x70", 2), "bad resource type name"},       // name outside the table
      {0x40 + 0x40 + 2 + 8, std::string("\xFF\xFF", 2), "resource data beyond the end of the file"},
  };
  for (const auto& d : damage) {
    std::string bad = good;
    bad.replace(d.at, d.bytes.size(), d.bytes);
    std::string why;
    EXPECT_FALSE(read_module(bad, why)) << d.why;
    EXPECT_EQ(why, d.why);
  }
  std::string why;
  EXPECT_FALSE(read_module(fixture("BROKEN.DLL"), why));
  EXPECT_FALSE(read_module(fixture("TEXT.DLL"), why));
  EXPECT_EQ(why, "no MZ header");
}

TEST(PeReader, ReadsTheIconsOfA32BitLibrary) {
  const Module m = read_ok("PE32.DLL");
  EXPECT_EQ(m.format, ModuleFormat::PE);
  EXPECT_EQ(m.count(ResId::of(RT_GROUP_ICON)), 2u);
  EXPECT_EQ(m.count(ResId::of(RT_ICON)), 2u);
  ASSERT_TRUE(m.find(ResId::of(RT_GROUP_ICON), ResId::named("programm")));
  const auto group = read_group(*m.find_data(ResId::of(RT_GROUP_ICON), ResId::of(5)), false);
  ASSERT_TRUE(group);
  ASSERT_EQ(group->entries.size(), 1u);
  EXPECT_EQ(group->entries[0].id, 22);
  EXPECT_TRUE(m.find(ResId::of(RT_ICON), ResId::of(22)));
}

TEST(PeReader, DamagedFilesFailWithoutReadingOutside) {
  const std::string good = fixture("PE32.DLL");
  for (size_t n = 0; n < good.size(); ++n) {
    std::string why;
    const auto m = read_module(good.substr(0, n), why);
    if (!m) {
      EXPECT_FALSE(why.empty());
      continue;
    }
    for (const Resource& r : m->list) EXPECT_LE(uint64_t{r.offset} + r.size, n);
  }
  // The resource section starts at 0x200: the root's first entry leads to
  // the type level at 0x20; make that level's first entry point at the root
  // again, and give the root 65535 numbered entries it does not have.
  std::string loop = good;
  loop.replace(0x200 + 0x20 + 16 + 4, 4, std::string("\0\0\0\x80", 4));
  std::string why;
  const auto looped = read_module(loop, why);
  EXPECT_TRUE(!looped || looped->list.size() <= 4u);
  std::string many = good;
  many.replace(0x200 + 14, 2, std::string("\xFF\xFF", 2));
  EXPECT_FALSE(read_module(many, why));
  EXPECT_EQ(why, "damaged resource directory");
}

}  // namespace
}  // namespace vk::resources
