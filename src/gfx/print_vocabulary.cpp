// The printing statements: opening, paging and ending a print job on the
// printer WIN.INI names (or the folder of --print-to), and the one-page
// hard copies of the main window's picture and of any window.
#include "gfx/print_vocabulary.h"

#include <algorithm>
#include <cstdio>

#include "gfx/blit.h"
#include "gfx/cursors.h"
#include "gfx/draw_vocabulary.h"
#include "gfx/mapping.h"
#include "interp/errors.h"
#include "interp/scanner.h"
#include "interp/tokens.h"
#include "platform/fonts/truetype.h"
#include "platform/gui/fonts.h"
#include "platform/print/job_files.h"
#include "platform/text/cp1252.h"
#include "sys/files.h"
#include "sys/profiles.h"
#include "ui/main_window.h"

namespace vk {

Printing::~Printing() {
  if (job && !job->end()) std::fputs("veskar: the open print job could not be written\n", stderr);
}

Printing& printing(Runtime& rt) { return rt.subsystems.get<Printing>(); }

gui::DeviceContext* printer_context(Runtime& rt) {
  Printing* p = rt.subsystems.find<Printing>();
  return p && p->job ? &p->job->dc() : nullptr;
}

namespace {

// The printer's resolution: the PDF printer's dots per inch.
constexpr int kPrinterDpi = 300;

bool same_name(std::string_view a, std::string_view b) { return cp1252::upper(a) == cp1252::upper(b); }

// Where a job of the PDF driver goes, by the port of the printer entry:
// "FILE:" (or nothing) a file named after the document in the current
// folder, a folder (ending in "\" or existing) the next numbered job file
// there (the folder made when missing), anything else that file.
std::string pdf_destination(Runtime& rt, const std::string& port, const std::string& document) {
  dos::DosFs& fs = files(rt).fs;
  std::string host;
  if (port.empty() || same_name(port, "FILE:")) {
    if (fs.host_path(".", host) != 0) return {};
    return host + "/" + cp1252::to_utf8(document) + ".pdf";
  }
  if (fs.host_path(port, host) != 0) return {};
  if (port.back() == '\\' || port.back() == '/' || print::is_folder(host)) {
    while (host.size() > 1 && host.back() == '/') host.pop_back();
    return print::numbered_job_file(host, print::next_free_job_number(host));
  }
  return host;
}

// `open_printer`: the document a job named `document` is written to, or
// nullptr when there is no usable printer (error 235 for the caller).
std::unique_ptr<print::PrintDocument> open_printer(Runtime& rt, const std::string& document) {
  Printing& p = printing(rt);
  const print::PageFormat paper = gfx::a4_paper(kPrinterDpi);
  std::string path;
  if (!p.print_to.empty()) {
    path = print::numbered_job_file(p.print_to, p.jobs_sent + 1);
    if (!path.empty()) ++p.jobs_sent;
  } else {
    std::string value = win_ini_value(rt, "windows", "device");
    if (value.size() > 127) value.resize(127);  // the profile buffer holds 128 bytes with the end mark
    print::DeviceEntry entry;
    if (!print::parse_device_entry(value, entry)) return nullptr;
    // Any other driver: the CUPS printer of that name.
    if (!same_name(entry.driver, "PDF")) return print::open_cups_job(entry.name, paper, document);
    path = pdf_destination(rt, entry.port, document);
  }
  if (path.empty()) return nullptr;
  return print::open_pdf_file(path, paper, document);
}

void stmt_startprint(Runtime& rt) {
  Ui& u = ui(rt);
  // A second job while one is open would lose the first one's pages.
  if (u.printing) return raise_error(rt, 221, Bytes::of("STARTPRINT"));
  if (drawing(rt).paint_active) return raise_error(rt, 249, Bytes::of("STARTPRINT"));
  ensure_console(rt);
  std::unique_ptr<print::PrintDocument> document = open_printer(rt, "DruckSeite");
  if (!document) return raise_error(rt, 235);
  printing(rt).job = std::make_unique<gfx::PrintJob>(std::move(document), gfx::a4_paper(kPrinterDpi));
  u.printing = true;
}

void stmt_newpage(Runtime& rt) {
  Printing& p = printing(rt);
  if (!p.job) return raise_error(rt, 120);
  p.job->new_page();
  // The font goes on; pen, brush and colours are the printer's defaults.
  select_current_font(rt, p.job->dc());
}

void stmt_endprint(Runtime& rt) {
  if (!printing(rt).job) return raise_error(rt, 120);
  end_print_job(rt);
}

// The runtime's printer cursor while a hard copy is made; the main window's
// class cursor (or the arrow) again afterwards.
class PrinterCursor {
 public:
  explicit PrinterCursor(Runtime& rt) : rt_(rt) { show(gfx::cursor_of_number(11)); }
  ~PrinterCursor() { show(ui(rt_).class_cursor ? ui(rt_).class_cursor : gfx::cursor_of_number(0)); }
  PrinterCursor(const PrinterCursor&) = delete;
  PrinterCursor& operator=(const PrinterCursor&) = delete;

 private:
  void show(const std::optional<gui::Cursor>& c) {
    if (c && ui(rt_).ev.main_window) ui_display(rt_).set_cursor(ui(rt_).ev.main_window, *c);
  }
  Runtime& rt_;
};

// A one-page job of its own: the part of the w x h rectangle at (sx, sy)
// that lies on the picture, at the same place of a page whose window
// extents are (ex, ey). 236 when nothing could be copied or the job not be
// written.
void hard_copy(Runtime& rt, std::unique_ptr<print::PrintDocument> document,
               const gfx::Picture& picture, int sx, int sy, int w, int h, int ex, int ey) {
  gfx::PrintJob job(std::move(document), gfx::a4_paper(kPrinterDpi));
  gui::DeviceContext& dc = job.dc();
  dc.mapping.window_x = std::max(1, ex);
  dc.mapping.window_y = std::max(1, ey);
  const int left = std::max(sx, 0), top = std::max(sy, 0);
  const int right = w > 0 ? std::min(sx + w, picture.width) : 0, bottom = h > 0 ? std::min(sy + h, picture.height) : 0;
  const bool on_picture = right > left && bottom > top;
  if (on_picture) {
    const int x0 = gfx::device_x(dc, left), y0 = gfx::device_y(dc, top);
    const int x1 = gfx::device_x(dc, right), y1 = gfx::device_y(dc, bottom);
    gfx::stretch(job.page(), x0, y0, x1 - x0, y1 - y0, picture, left, top, right - left, bottom - top, gfx::SRCCOPY);
  }
  const bool written = job.end();
  if (!on_picture || !written) raise_warning(rt, 236);
}

void stmt_screencopy(Runtime& rt) {
  Ui& u = ui(rt);
  if (u.printing) return raise_error(rt, 221, Bytes::of("SCREENCOPY"));
  const PrinterCursor cursor(rt);
  // x, y the top left corner, a and b the width and height (as the copy
  // statements read their rectangles); without them the client area.
  int x = 0, y = 0, a = u.window_surface.width, b = u.window_surface.height;
  if (!rt.in.args.empty()) {
    x = scan_int(rt, ',');
    y = scan_int(rt, '-');
    a = scan_int(rt, ',');
    b = scan_int(rt, SEP_REST);
  }
  std::unique_ptr<print::PrintDocument> document = open_printer(rt, "ScreenCopy");
  if (!document) return raise_error(rt, 235);
  // hardcopy_size: the window rectangle's size. The picture's width fills
  // the page's width, the page being 1.5 times as high as wide; the copy
  // keeps to the snapshot and to the page.
  const int W = std::max(1, u.rect_width), H = std::max(1, u.rect_height);
  a = std::min(a, W - x);
  b = std::min(b, H - y);
  b = std::min(b, 3 * W / 2 - y);
  int gx = 0, gy = 0;
  const gfx::Picture snapshot = gfx::grab(u.window_surface, gx, gy, W, H);
  hard_copy(rt, std::move(document), snapshot, x, y, a, b, W, 3 * W / 2);
}

// The picture of a window with its frame, (w + 1) x (h + 1): the frame in
// the system's colours with the caption and title, the client area the
// main window's picture (other windows show an empty client area).
gfx::Picture window_picture(Runtime& rt, const gui::Window& win) {
  Ui& u = ui(rt);
  gui::Surface s(win.width + 1, win.height + 1, 0xFFC0C0C0u);
  int cx, cy, cw, ch;
  win.client_rect(cx, cy, cw, ch);
  cx -= win.x;
  cy -= win.y;
  for (int x = 0; x < win.width; ++x) s.row(0)[x] = s.row(win.height - 1)[x] = 0xFF000000u;
  for (int y = 0; y < win.height; ++y) s.row(y)[0] = s.row(y)[win.width - 1] = 0xFF000000u;
  const int caption_top = std::min(cy, 4), caption_bottom = cy - 1;
  if (caption_bottom - caption_top >= 8) {
    s.fill(caption_top, caption_top, win.width - 2 * caption_top, caption_bottom - caption_top, 0xFF000080u);
    const gui::FontMetrics& m = gui::stock_font_metrics(2);
    const int ty = caption_top + (caption_bottom - caption_top - m.height) / 2;
    gui::draw_text(s, 2, caption_top + 4, ty, reinterpret_cast<const uint8_t*>(win.title.data()),
                   static_cast<int>(win.title.size()), 0xFFFFFFFFu, 0xFF000080u, false);
  }
  s.fill(cx, cy, cw, ch, 0xFFFFFFFFu);
  if (win.hwnd == u.ev.main_window) s.copy_from(u.window_surface, 0, 0, cx, cy, cw, ch);
  int gx = 0, gy = 0;
  return gfx::grab(s, gx, gy, s.width, s.height);
}

void stmt_wincopy(Runtime& rt) {
  Ui& u = ui(rt);
  if (u.printing) return raise_error(rt, 221, Bytes::of("WINCOPY"));
  const PrinterCursor cursor(rt);
  const int32_t handle = scan_long(rt, SEP_REST, EXPECT_ANY);
  const gui::Window* win = handle > 0 ? u.layer.find(static_cast<gui::Handle>(handle & 0xFFFF)) : nullptr;
  if (!win || win->width <= 0 || win->height <= 0) return raise_error(rt, 242);
  const gfx::Picture picture = window_picture(rt, *win);
  std::unique_ptr<print::PrintDocument> document = open_printer(rt, "WindowCopy");
  if (!document) return raise_error(rt, 235);
  // Fitted by width, or by height when the window is more than 1.5 times
  // as high as wide.
  const int w = win->width, h = win->height;
  int ex = w, ey = 3 * w / 2;
  if (ey < h) {
    ex = 2 * h / 3;
    ey = h;
  }
  hard_copy(rt, std::move(document), picture, 0, 0, w, h, ex, ey);
}

}  // namespace

void end_print_job(Runtime& rt) {
  Printing& p = printing(rt);
  if (!p.job) return;
  const bool written = p.job->end();
  p.job.reset();
  ui(rt).printing = false;
  // A document that could not be written is no silent success.
  if (!written) raise_warning(rt, 235);
}

void note_printed_text(Runtime& rt, int x, int y, const uint8_t* text, int count) {
  Printing& p = printing(rt);
  if (p.job) p.job->note_text(x, y, text, count, p.job->dc().face.get());
}

void print_picture(Runtime& rt, const gfx::Picture& picture, int x, int y, int w, int h) {
  Printing& p = printing(rt);
  if (!p.job) return;
  const gui::DeviceContext& dc = p.job->dc();
  const int x0 = gfx::device_x(dc, x * 10), y0 = gfx::device_y(dc, y * 10);
  const int x1 = gfx::device_x(dc, (x + w) * 10), y1 = gfx::device_y(dc, (y + h) * 10);
  gfx::stretch(p.job->page(), x0, y0, x1 - x0, y1 - y0, picture, 0, 0, picture.width, picture.height, gfx::SRCCOPY);
}

void install_print_vocabulary(Dispatch& d) {
  d.statements[stmt::STARTPRINT] = stmt_startprint;
  d.statements[stmt::NEWPAGE] = stmt_newpage;
  d.statements[stmt::ENDPRINT] = stmt_endprint;
  d.statements[stmt::SCREENCOPY] = stmt_screencopy;
  d.statements[stmt::WINCOPY] = stmt_wincopy;
}

}  // namespace vk
