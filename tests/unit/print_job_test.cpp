// The printer page of the graphics engine: the page coordinate system and
// its rounding, pages handed to the document with their texts, what a new
// page keeps; the printer entry's parts; TrueType fonts sized the way the
// graphics interface sizes them, drawn without anti-aliasing.
#include <gtest/gtest.h>

#include <set>

#include "gfx/mapping.h"
#include "gfx/print_job.h"
#include "gfx/raster.h"
#include "platform/fonts/truetype.h"
#include "platform/print/job_files.h"

namespace vk {
namespace {

TEST(PageMapping, LogicalUnitsRoundToTheNearestDot) {
  gui::DeviceContext dc;
  dc.mapping = gfx::page_mapping(300, 300);
  EXPECT_EQ(dc.mapping.view_x, 2200);
  EXPECT_EQ(dc.mapping.view_y, 3300);
  const struct {
    int logical, x, y;
  } cases[] = {
      {0, 0, 0},       {6400, 2200, 2200}, {9600, 3300, 3300}, {1, 0, 0},   {2, 1, 1},
      {-2, -1, -1},    {1000, 344, 344},   {-1000, -344, -344}, {32, 11, 11}, {16, 6, 6},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(gfx::device_x(dc, c.logical), c.x) << c.logical;
    EXPECT_EQ(gfx::device_y(dc, c.logical), c.y) << c.logical;
  }
  // A pen or font of one unit is still one dot wide.
  EXPECT_EQ(gfx::device_width(dc, 1), 1);
  EXPECT_EQ(gfx::device_width(dc, 0), 0);
  // A printer of another resolution keeps the page's size in inches.
  const gui::Mapping m = gfx::page_mapping(600, 150);
  EXPECT_EQ(m.view_x, 4400);
  EXPECT_EQ(m.view_y, 1650);
}

TEST(PrintJob, PagesGoToTheDocumentWithTheirTextsAndANewPageKeepsOnlyTheFont) {
  auto document = std::make_unique<print::RecordingDocument>();
  print::RecordingDocument& rec = *document;
  gfx::PrintJob job(std::move(document), gfx::a4_paper(300));
  EXPECT_EQ(job.page().width, 2480);
  EXPECT_EQ(job.page().height, 3508);
  gui::DeviceContext& dc = job.dc();
  ASSERT_TRUE(dc.face);  // the printer's own font
  const auto* printer_font = dc.face.get();
  dc.pen.color = gui::rgb(255, 0, 0);
  dc.text_color = gui::rgb(0, 0, 255);
  gfx::set_pixel(dc, 5, 6, gui::rgb(0, 255, 0));
  const uint8_t text[] = {'A', 'b', 0xE4};
  job.note_text(100, 200, text, 3, dc.face.get());
  EXPECT_TRUE(job.new_page());
  ASSERT_EQ(rec.pages.size(), 1u);
  EXPECT_EQ(rec.pages[0].picture.at(5, 6), 0xFF00FF00u);
  ASSERT_EQ(rec.pages[0].texts.size(), 1u);
  const print::PageText& t = rec.pages[0].texts[0];
  EXPECT_EQ(t.text, "Ab\xE4");
  EXPECT_EQ(t.x, 100);
  EXPECT_EQ(t.y, 200 + printer_font->metrics().ascent);  // on the baseline
  EXPECT_EQ(t.size, 50);  // 12 points at 300 dpi
  // The new page is blank, the context back to its defaults but the font.
  EXPECT_EQ(job.page().at(5, 6), 0xFFFFFFFFu);
  EXPECT_EQ(dc.pen.color, gui::rgb(0, 0, 0));
  EXPECT_EQ(dc.text_color, gui::rgb(0, 0, 0));
  EXPECT_EQ(dc.face.get(), printer_font);
  EXPECT_EQ(dc.mapping.view_x, 2200);
  EXPECT_FALSE(rec.finished);
  EXPECT_TRUE(job.end());
  EXPECT_TRUE(rec.finished);
  ASSERT_EQ(rec.pages.size(), 2u);
  EXPECT_TRUE(rec.pages[1].texts.empty());
  // Ending twice writes nothing more.
  EXPECT_TRUE(job.end());
  EXPECT_EQ(rec.pages.size(), 2u);
}

TEST(DeviceEntry, NeedsBothCommasAndTrimsItsParts) {
  const struct {
    const char* value;
    bool ok;
    const char *name, *driver, *port;
  } cases[] = {
      {"PDF", false, "", "", ""},
      {"", false, "", "", ""},
      {"HP LaserJet,HPPCL", false, "", "", ""},
      {"PDF,PDF,C:\\DRUCK\\", true, "PDF", "PDF", "C:\\DRUCK\\"},
      {" Drucker , pdf , FILE: ", true, "Drucker", "pdf", "FILE:"},
      {",,", true, "", "", ""},
      {"a,b,c,d", true, "a", "b", "c,d"},
  };
  for (const auto& c : cases) {
    print::DeviceEntry e;
    EXPECT_EQ(print::parse_device_entry(c.value, e), c.ok) << c.value;
    if (!c.ok) continue;
    EXPECT_EQ(e.name, c.name) << c.value;
    EXPECT_EQ(e.driver, c.driver) << c.value;
    EXPECT_EQ(e.port, c.port) << c.value;
  }
}

TEST(TrueTypeFonts, CoreFamiliesAreTheirMetricCompatibleFreeOnes) {
  const struct {
    const char* asked;
    const char* family;
  } cases[] = {{"Arial", "Liberation Sans"}, {"times new roman", "Liberation Serif"}, {"Courier New", "Liberation Mono"}};
  for (const auto& c : cases) {
    fonts::FontRequest r;
    r.face = c.asked;
    r.height = 20;
    const auto f = fonts::make_font(r);
    ASSERT_TRUE(f) << c.asked;
    EXPECT_EQ(f->family(), c.family) << c.asked;
    // A positive height is the cell, a negative one the em square.
    EXPECT_EQ(f->metrics().height, 20) << c.asked;
    r.height = -20;
    const auto g = fonts::make_font(r);
    EXPECT_EQ(g->em_pixels(), 20);
    EXPECT_GT(g->metrics().height, 20);
  }
  const std::vector<std::string> names = fonts::families();
  const std::set<std::string> listed(names.begin(), names.end());
  EXPECT_EQ(listed.size(), names.size());
  EXPECT_TRUE(listed.count("Arial"));
  EXPECT_TRUE(listed.count("Liberation Sans"));
}

TEST(TrueTypeFonts, TextIsDrawnInTwoColoursAndTurnedByTheEscapement) {
  fonts::FontRequest r;
  r.face = "Arial";
  r.height = 24;
  const uint8_t text[] = "Hallo";
  gui::Surface s(120, 120);
  const auto f = fonts::make_font(r);
  ASSERT_TRUE(f);
  const int len = f->draw(s, 10, 10, text, 5, 0xFF000000u, 0xFF00FF00u, true);
  EXPECT_EQ(len, f->text_width(text, 5));
  int ink = 0, left = 999, right = -1, top = 999, bottom = -1;
  auto scan = [&](uint32_t fg) {
    ink = 0;
    left = top = 999;
    right = bottom = -1;
    for (int y = 0; y < s.height; ++y)
      for (int x = 0; x < s.width; ++x) {
        const uint32_t p = s.at(x, y);
        // No anti-aliasing: every pixel is the text colour, the background
        // or untouched.
        ASSERT_TRUE(p == fg || p == 0xFF00FF00u || p == 0xFFFFFFFFu) << std::hex << p;
        if (p != fg) continue;
        ++ink;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  };
  scan(0xFF000000u);
  EXPECT_GT(ink, 50);
  EXPECT_GT(right - left, bottom - top);  // along the row
  EXPECT_GE(top, 10);
  EXPECT_LT(bottom, 10 + f->metrics().height);
  // The opaque box is the cell: from (10, 10), len x height.
  EXPECT_EQ(s.at(10, 10), 0xFF00FF00u);
  EXPECT_EQ(s.at(9, 10), 0xFFFFFFFFu);
  EXPECT_EQ(s.at(10, 10 + f->metrics().height), 0xFFFFFFFFu);

  // Turned 90 degrees counter-clockwise: the text runs upwards from the
  // reference point, the cell lying to its right.
  r.escapement = 900;
  const auto up = fonts::make_font(r);
  gui::Surface t(120, 120);
  s = t;
  up->draw(s, 20, 100, text, 5, 0xFF0000FFu, 0, false);
  scan(0xFF0000FFu);
  EXPECT_GT(ink, 50);
  EXPECT_GT(bottom - top, right - left);
  EXPECT_LE(bottom, 100);
  EXPECT_GE(left, 20);
}

TEST(TrueTypeFonts, TheBoxOfATextTurnsWithIt) {
  const struct {
    int escapement;
    gfx::Box box;
  } cases[] = {
      {0, {50, 100, 90, 120}},     // along the row, the cell below the reference point
      {900, {50, 60, 70, 100}},    // upwards, the cell to the right
      {1800, {10, 80, 50, 100}},   // to the left, the cell above
      {2700, {30, 100, 50, 140}},  // downwards, the cell to the left
  };
  for (const auto& c : cases) {
    fonts::FontRequest r;
    r.face = "Arial";
    r.height = 20;
    r.escapement = c.escapement;
    gui::DeviceContext dc;
    dc.face = fonts::make_font(r);
    ASSERT_TRUE(dc.face);
    const gfx::Box b = gfx::text_box(dc, 50, 100, 40);
    EXPECT_EQ(b.left, c.box.left) << c.escapement;
    EXPECT_EQ(b.top, c.box.top) << c.escapement;
    EXPECT_EQ(b.right, c.box.right) << c.escapement;
    EXPECT_EQ(b.bottom, c.box.bottom) << c.escapement;
  }
}

}  // namespace
}  // namespace vk
