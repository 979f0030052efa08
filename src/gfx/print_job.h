// A print job of the graphics engine: a page surface of the whole paper at
// the printer's resolution with a device context in the page coordinate
// system (logical 6400 x 9600 onto 2200 x 3300 dots at 300 dpi, the
// printer's own resolution scaled), the texts written on the page for the
// document's text layer, and the document the finished pages go to.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/surface.h"
#include "platform/print/print_document.h"

namespace vk::gfx {

inline constexpr int kPageWindowX = 6400, kPageWindowY = 9600;  // logical extents of a page
inline constexpr int kPageDotsX = 2200, kPageDotsY = 3300;      // at 300 dpi: 7 1/3 x 11 inches

// The page coordinate system for a printer of `dpi` dots per inch.
gui::Mapping page_mapping(int dpi_x, int dpi_y);

// A4 at the given resolution, in dots.
print::PageFormat a4_paper(int dpi);

class PrintJob {
 public:
  PrintJob(std::unique_ptr<print::PrintDocument> document, const print::PageFormat& paper);
  ~PrintJob();
  PrintJob(const PrintJob&) = delete;
  PrintJob& operator=(const PrintJob&) = delete;

  // The printer's context: default pen, brush, colours and font on every
  // new page unless the caller selects others again.
  gui::DeviceContext& dc() { return dc_; }
  gui::Surface& page() { return page_; }
  const print::PageFormat& paper() const { return paper_; }
  int pages_done() const { return pages_done_; }

  // Notes a text drawn on the page for the text layer: (x, y) the top left
  // of its cell in device pixels, drawn with `font` (nullptr: the default).
  void note_text(int x, int y, const uint8_t* text, int count, const fonts::Font* font);

  // Ends the page and starts a blank one with a fresh context; the font
  // stays selected.
  bool new_page();
  // Ends the page and the document. False when anything failed on the way.
  bool end();
  bool ended() const { return ended_; }

 private:
  void reset_context();
  std::unique_ptr<print::PrintDocument> document_;
  print::PageFormat paper_;
  gui::Surface page_;
  gui::DeviceContext dc_;
  std::vector<print::PageText> texts_;
  int pages_done_ = 0;
  bool ok_ = true, ended_ = false;
};

}  // namespace vk::gfx
