// The printing workload drawn with cairo alone, as the peer of the
// runtime's print jobs: the same ten A4 pages at 300 dpi drawn on an image
// surface without anti-aliasing (50 lines of text in Liberation Sans, a
// rule under each, a filled ellipse), each page then written into a PDF
// file as one image, as the runtime writes its pages.
// Usage: bench_print_peer OUT.pdf
#include <cairo-pdf.h>
#include <cairo.h>

#include <cmath>
#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: bench_print_peer OUT.pdf\n", stderr);
    return 2;
  }
  const int width = 2480, height = 3508;
  const double dots = 2200.0 / 640.0;  // dots per unit of the language's page
  cairo_surface_t* pdf = cairo_pdf_surface_create(argv[1], width * 72.0 / 300, height * 72.0 / 300);
  for (int page = 0; page < 10; ++page) {
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(image);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_NONE);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_save(cr);
    cairo_translate(cr, 500 * dots, 70 * dots);
    cairo_scale(cr, 100 * dots, 50 * dots);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    cairo_set_source_rgb(cr, 1, 0, 0);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    cairo_select_font_face(cr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 36);
    for (int i = 0; i < 50; ++i) {
      const double y = (140 + 16 * i) * dots;
      cairo_move_to(cr, 40 * dots, y + 33);
      cairo_show_text(cr, "Zeile mit etwas Text auf der gedruckten Seite");
      cairo_move_to(cr, 40 * dots, y + 14 * dots);
      cairo_line_to(cr, 600 * dots, y + 14 * dots);
      cairo_stroke(cr);
    }
    cairo_destroy(cr);
    cairo_t* out = cairo_create(pdf);
    cairo_scale(out, 72.0 / 300, 72.0 / 300);
    cairo_set_source_surface(out, image, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(out), CAIRO_FILTER_NEAREST);
    cairo_paint(out);
    cairo_show_page(out);
    cairo_destroy(out);
    cairo_surface_destroy(image);
  }
  cairo_surface_finish(pdf);
  const bool ok = cairo_surface_status(pdf) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(pdf);
  return ok ? 0 : 1;
}
