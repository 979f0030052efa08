// The language's printing: the open print job (STARTPRINT, NEWPAGE,
// ENDPRINT), the hard copies SCREENCOPY and WINCOPY, and choosing where a
// job goes (--print-to, or the printer entry of WIN.INI).
#pragma once
#include <memory>
#include <string>

#include "gfx/bmp_file.h"
#include "gfx/print_job.h"
#include "interp/state.h"

namespace vk {

struct Printing : Subsystem {
  std::unique_ptr<gfx::PrintJob> job;  // while a print job is open
  std::string print_to;                // --print-to: the folder every job goes to (host path)
  int jobs_sent = 0;                   // jobs numbered in that folder so far
  // A job still open when the run ends (normally, after a runtime error,
  // Ctrl+C) is ended and written as far as it got.
  ~Printing() override;
};

Printing& printing(Runtime& rt);

// The printer's context while a job is open, else nullptr.
gui::DeviceContext* printer_context(Runtime& rt);

// Ends the open job: the page and the document, the screen surfaces back.
void end_print_job(Runtime& rt);

// A text just drawn on the printer page at device (x, y), for the text layer.
void note_printed_text(Runtime& rt, int x, int y, const uint8_t* text, int count);

// DRAWBMP and DRAWSIZEDBMP while printing: the picture stretched onto the
// page at (x, y) with size (w, h), each times 10 in page coordinates.
void print_picture(Runtime& rt, const gfx::Picture& p, int x, int y, int w, int h);

void install_print_vocabulary(Dispatch& d);

}  // namespace vk
