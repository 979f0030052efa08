// Print jobs as PDF files through cairo's PDF surface: the page picture as
// one lossless image over the whole paper, the page's texts beneath it, the
// file written under a temporary name in the target's folder, forced to
// disk and renamed when the document ends.
#include <cairo-pdf.h>
#include <cairo.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/print/print_document.h"
#include "platform/text/cp1252.h"

namespace vk::print {
namespace {

// cairo's stream callback: a short write reports a write error, which cairo keeps in the surface
// status that add_page and finish check.
cairo_status_t write_to_file(void* closure, const unsigned char* data, unsigned int length) {
  return std::fwrite(data, 1, length, static_cast<FILE*>(closure)) == length ? CAIRO_STATUS_SUCCESS
                                                                             : CAIRO_STATUS_WRITE_ERROR;
}

class PdfDocument : public PrintDocument {
 public:
  PdfDocument(std::string path, std::string temp, FILE* file, const PageFormat& format, const std::string& title)
      : path_(std::move(path)), temp_(std::move(temp)), file_(file), format_(format) {
    // Paper size in points, dots * 72 / dpi: 2480 dots at 300 dpi give 595.2 points.
    const double w = format.width * 72.0 / format.dpi, h = format.height * 72.0 / format.dpi;
    surface_ = cairo_pdf_surface_create_for_stream(write_to_file, file_, w, h);
    cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_TITLE, cp1252::to_utf8(title).c_str());
    cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_CREATOR, "veskar");
    // While this is false, add_page refuses pages and finish reports failure.
    ok_ = cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS;
  }
  ~PdfDocument() override { finish(); }

  bool add_page(const gui::Surface& page, const std::vector<PageText>& texts) override {
    if (done_ || !ok_) return false;
    cairo_t* cr = cairo_create(surface_);
    // From here on, drawing coordinates are printer dots.
    cairo_scale(cr, 72.0 / format_.dpi, 72.0 / format_.dpi);
    // The texts first, so the picture covers them: they are there for
    // searching and copying, the picture shows what was drawn.
    cairo_set_source_rgb(cr, 0, 0, 0);
    for (const PageText& t : texts) {
      if (t.text.empty() || t.size <= 0) continue;
      // Save and restore keep each text's font and rotation from reaching the next text or the
      // picture.
      cairo_save(cr);
      cairo_select_font_face(cr, t.family.c_str(), t.italic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                             t.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
      cairo_set_font_size(cr, t.size);
      cairo_move_to(cr, t.x, t.y);
      // Tenths of a degree counter-clockwise, negated because cairo's y axis points down: 900
      // becomes -π/2 radians.
      cairo_rotate(cr, -t.angle * M_PI / 1800.0);
      const std::string utf8 = cp1252::to_utf8(t.text);
      cairo_show_text(cr, utf8.c_str());
      cairo_restore(cr);
    }
    // The picture, pixel for pixel (RGB32 rows are cairo's RGB24 layout).
    gui::Surface straight;
    const gui::Surface* src = &page;
    // A page with ring_rows set is straightened in a copy, since `page` is const.
    if (page.ring_rows != 0) {
      straight = page;
      straight.straighten();
      src = &straight;
    }
    // Stride is width * 4 bytes. The image wraps the pixels without owning them, so it is
    // destroyed below while `straight` still lives.
    cairo_surface_t* image = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(src->pixels.data())), CAIRO_FORMAT_RGB24, src->width,
        src->height, src->width * 4);
    cairo_set_source_surface(cr, image, 0, 0);
    // Nearest filtering shows each dot as it is, with no smoothing when scaled.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    cairo_show_page(cr);
    // A failed page makes ok_ false, so later pages are refused.
    ok_ = cairo_status(cr) == CAIRO_STATUS_SUCCESS && cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cr);
    cairo_surface_destroy(image);
    return ok_;
  }

  bool finish() override {
    if (done_) return ok_;
    done_ = true;
    // Finishing writes the rest of the PDF through the callback, so the flush, fsync and close
    // must follow it.
    cairo_surface_finish(surface_);
    ok_ = ok_ && cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface_);
    surface_ = nullptr;
    // Flush, fsync and close come before the rename, so the target's name only appears on complete
    // data on disk; any failure removes the temporary file.
    ok_ = std::fflush(file_) == 0 && ok_;
    ok_ = ::fsync(fileno(file_)) == 0 && ok_;
    ok_ = std::fclose(file_) == 0 && ok_;
    file_ = nullptr;
    if (ok_) ok_ = std::rename(temp_.c_str(), path_.c_str()) == 0;
    if (!ok_) ::unlink(temp_.c_str());
    return ok_;
  }

 private:
  std::string path_, temp_;
  FILE* file_;
  PageFormat format_;
  cairo_surface_t* surface_ = nullptr;
  bool ok_ = false, done_ = false;
};

}  // namespace

std::unique_ptr<PrintDocument> open_pdf_file(const std::string& path, const PageFormat& format,
                                             const std::string& title) {
  // The dpi is a divisor and the sizes become the page size, so none may be zero or negative.
  if (format.width <= 0 || format.height <= 0 || format.dpi <= 0) return nullptr;
  // The temporary file sits beside the target, so the final rename stays within one file system.
  std::string temp = path + ".XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return nullptr;
  ::fchmod(fd, 0666 & ~[] {
    const mode_t m = ::umask(0);
    ::umask(m);
    return m;
  }());
  FILE* file = ::fdopen(fd, "wb");
  if (!file) {
    ::close(fd);
    ::unlink(temp.c_str());
    return nullptr;
  }
  return std::make_unique<PdfDocument>(path, std::move(temp), file, format, title);
}

}  // namespace vk::print
