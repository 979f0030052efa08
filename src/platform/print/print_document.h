// Where a print job's pages go: a document that takes finished pages (a
// picture at the printer's resolution and the texts written on it) and is
// ended once. The PDF file form (pdf_document.cpp, cairo) writes under a
// temporary name and renames at the end, so no half-written document ever
// carries the target's name; the CUPS form (cups_document.cpp) hands the
// finished file to a printer's queue; the recording form keeps the pages
// for tests.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/surface.h"

namespace vk::print {

// A text on a page, for the searchable text layer: code page 1252 bytes,
// the start of its baseline and the em size in dots, the direction in
// tenths of a degree counter-clockwise, the font family (UTF-8).
struct PageText {
  double x = 0, y = 0, size = 0;
  int angle = 0;
  bool bold = false, italic = false;
  std::string family;
  std::string text;
};

// The paper in dots of the printer's resolution.
struct PageFormat {
  int width = 0, height = 0;
  int dpi = 300;
};

class PrintDocument {
 public:
  virtual ~PrintDocument() = default;
  // Adds a page; false when it could not be written.
  virtual bool add_page(const gui::Surface& page, const std::vector<PageText>& texts) = 0;
  // Ends the document (the file gets its name, the spooler gets the job).
  // False when that failed; later calls do nothing.
  virtual bool finish() = 0;
};

// A PDF file at `path` (a host path; its folder must exist): each page one
// losslessly compressed picture of the whole paper with the texts laid
// beneath it (hidden, found by search and copy). nullptr when the temporary
// file cannot be made.
std::unique_ptr<PrintDocument> open_pdf_file(const std::string& path, const PageFormat& format,
                                             const std::string& title);

// A job for the CUPS printer of that name (code page 1252): written as a
// PDF file into a private temporary folder and given to the printer's
// queue when it ends. nullptr when CUPS knows no such printer.
std::unique_ptr<PrintDocument> open_cups_job(const std::string& printer, const PageFormat& format,
                                             const std::string& title);

// Keeps copies of the pages in memory (tests of the page engine).
class RecordingDocument : public PrintDocument {
 public:
  struct Page {
    gui::Surface picture;
    std::vector<PageText> texts;
  };
  std::vector<Page> pages;
  bool finished = false;
  bool add_page(const gui::Surface& page, const std::vector<PageText>& texts) override {
    pages.push_back(Page{page, texts});
    return true;
  }
  bool finish() override {
    finished = true;
    return true;
  }
};

}  // namespace vk::print
