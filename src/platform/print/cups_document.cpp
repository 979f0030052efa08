// Print jobs for a CUPS printer: the job is written as a PDF file (the PDF
// printer's document) into a private temporary folder and handed to the
// printer's queue through libcups when the document ends; the file and the
// folder go afterwards.
#include <cups/cups.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/print/print_document.h"
#include "platform/text/cp1252.h"

namespace vk::print {
namespace {

class CupsDocument : public PrintDocument {
 public:
  CupsDocument(std::string printer, std::string folder, std::string path, std::string title,
               std::unique_ptr<PrintDocument> pdf)
      : printer_(std::move(printer)), folder_(std::move(folder)), path_(std::move(path)), title_(std::move(title)),
        pdf_(std::move(pdf)) {}
  ~CupsDocument() override { finish(); }

  bool add_page(const gui::Surface& page, const std::vector<PageText>& texts) override {
    return !done_ && pdf_->add_page(page, texts);
  }

  bool finish() override {
    if (done_) return ok_;
    done_ = true;
    ok_ = pdf_->finish();
    if (ok_) ok_ = cupsPrintFile(printer_.c_str(), path_.c_str(), title_.c_str(), 0, nullptr) > 0;
    ::unlink(path_.c_str());
    ::rmdir(folder_.c_str());
    return ok_;
  }

 private:
  std::string printer_, folder_, path_, title_;
  std::unique_ptr<PrintDocument> pdf_;
  bool ok_ = false, done_ = false;
};

}  // namespace

bool cups_printer_exists(const std::string& printer) {
  const std::string name = cp1252::to_utf8(printer);
  if (name.empty()) return false;
  cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.c_str(), nullptr);
  if (!dest) return false;
  cupsFreeDests(1, dest);
  return true;
}

std::unique_ptr<PrintDocument> open_cups_job(const std::string& printer, const PageFormat& format,
                                             const std::string& title) {
  if (!cups_printer_exists(printer)) return nullptr;
  const char* tmp = std::getenv("TMPDIR");
  std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/veskar-print-XXXXXX";
  if (!::mkdtemp(folder.data())) return nullptr;
  const std::string path = folder + "/job.pdf";
  std::unique_ptr<PrintDocument> pdf = open_pdf_file(path, format, title);
  if (!pdf) {
    ::rmdir(folder.c_str());
    return nullptr;
  }
  return std::make_unique<CupsDocument>(cp1252::to_utf8(printer), folder, path, cp1252::to_utf8(title),
                                        std::move(pdf));
}

}  // namespace vk::print
