// Print jobs: the page surface and its context, the text layer's notes, and
// handing finished pages to the document.
#include "gfx/print_job.h"

#include <cmath>

#include "platform/fonts/truetype.h"
#include "platform/gui/fonts.h"

namespace vk::gfx {

// The window extents stay fixed and only the view scales from 300 dpi: at 600 dpi view_x =
// lround(2.0 * 2200) = 4400, so logical x 6400 lands on dot 4400.
gui::Mapping page_mapping(int dpi_x, int dpi_y) {
  gui::Mapping m;
  m.window_x = kPageWindowX;
  m.window_y = kPageWindowY;
  m.view_x = static_cast<int>(std::lround(dpi_x / 300.0 * kPageDotsX));
  m.view_y = static_cast<int>(std::lround(dpi_y / 300.0 * kPageDotsY));
  return m;
}

// At 300 dpi: 210 / 25.4 * 300 = 2480.3 gives 2480 dots wide, 297 / 25.4 * 300 = 3507.9 gives 3508
// high.
print::PageFormat a4_paper(int dpi) {
  // 210 x 297 mm.
  return print::PageFormat{static_cast<int>(std::lround(210.0 / 25.4 * dpi)),
                           static_cast<int>(std::lround(297.0 / 25.4 * dpi)), dpi};
}

PrintJob::PrintJob(std::unique_ptr<print::PrintDocument> document, const print::PageFormat& paper)
    : document_(std::move(document)), paper_(paper), page_(paper.width, paper.height) {
  reset_context();
  // The printer's own font until the program makes one: 12 points of the
  // fixed-pitch core family.
  fonts::FontRequest r;
  r.face = "Courier New";
  // 12 points at 300 dpi: 12 * 300 / 72 = 50, so the request asks for -50.
  r.height = -static_cast<int>(std::lround(12.0 * paper_.dpi / 72.0));
  dc_.face = fonts::make_font(r);
}

PrintJob::~PrintJob() { end(); }

void PrintJob::reset_context() {
  // The font is moved out before the context is replaced and put back after, so a page reset keeps
  // it.
  std::shared_ptr<const fonts::Font> face = std::move(dc_.face);
  dc_ = gui::DeviceContext{};
  dc_.target = &page_;
  dc_.mapping = page_mapping(paper_.dpi, paper_.dpi);
  dc_.face = std::move(face);
}

void PrintJob::note_text(int x, int y, const uint8_t* text, int count, const fonts::Font* font) {
  if (count <= 0 || ended_) return;
  print::PageText t;
  t.text.assign(reinterpret_cast<const char*>(text), static_cast<size_t>(count));
  if (font) {
    // Escapement is in tenths of a degree; the ascent is rotated with it, so at 0 the noted y is
    // the cell top plus the ascent.
    const double a = font->request().escapement * M_PI / 1800.0;
    const int ascent = font->metrics().ascent;
    t.x = x + ascent * std::sin(a);
    t.y = y + ascent * std::cos(a);
    t.size = font->em_pixels();
    t.angle = font->request().escapement;
    t.bold = font->request().weight >= 600;
    t.italic = font->request().italic;
    t.family = font->family();
  } else {
    const gui::FontMetrics& m = gui::stock_font_metrics(dc_.font);
    t.x = x;
    t.y = y + m.ascent;
    t.size = m.height;
    t.family = "DejaVu Sans Mono";
  }
  texts_.push_back(std::move(t));
}

bool PrintJob::new_page() {
  if (ended_) return false;
  // add_page runs before the && so every page is handed over, while ok_ stays false after any
  // failure.
  ok_ = document_->add_page(page_, texts_) && ok_;
  ++pages_done_;
  texts_.clear();
  page_.fill(0, 0, page_.width, page_.height, 0xFFFFFFFFu);
  reset_context();
  return ok_;
}

bool PrintJob::end() {
  // A second end, including the one in the destructor, adds no page and returns the first result.
  if (ended_) return ok_;
  ok_ = document_->add_page(page_, texts_) && ok_;
  ++pages_done_;
  texts_.clear();
  ok_ = document_->finish() && ok_;
  ended_ = true;
  return ok_;
}

}  // namespace vk::gfx
