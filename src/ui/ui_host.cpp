// Console output goes to the main window and to standard output; input
// comes from the window's keys, or from standard input when headless runs
// have no script; boxes go through the window layer.
#include "ui/ui_host.h"

#include <algorithm>

#include "interp/errors.h"
#include "ui/console.h"
#include "ui/events.h"
#include "ui/main_window.h"

namespace vk {

int UiHost::console_write(const uint8_t* bytes, int count) {
  // The console is no place to write to while a print job is open.
  if (ui(rt_).printing) {
    raise_error(rt_, 221, Bytes::of("PRINT"));
    return 0;
  }
  const int err = term_.console_write(bytes, count);
  vk::console_write(rt_, bytes, count);
  vk::pump_messages(rt_);
  return err;
}

int UiHost::console_read_line(uint8_t* buf, int capacity) {
  Ui& u = ui(rt_);
  if (u.printing) {
    raise_error(rt_, 221, Bytes::of("INPUT"));
    return 0;
  }
  if (!u.options.has_script && !ui_display(rt_).interactive()) {
    // Headless without a script: lines come from standard input, and the
    // echo goes onto the console as well.
    const int n = term_.console_read_line(buf, capacity);
    if (n >= 2) vk::console_write(rt_, buf, n - 2);
    return n;
  }
  // The window shows the line as it is typed and edited; standard output
  // gets the finished line.
  ensure_console(rt_);
  const int n = vk::console_read_line(rt_, buf, capacity);
  term_.console_write(buf, n - 2);
  return n;
}

// The runtime's own boxes (errors and warnings) also reach standard error on
// a display, where a box's caption may not be shown at all.
int UiHost::message_box(std::string_view text, std::string_view caption, unsigned style, unsigned) {
  const int answer = ui_message_box(rt_, text, caption, style, true);
  if (ui(rt_).ev.main_window) {
    invalidate_main(rt_);
    update_main(rt_);
  }
  return answer;
}

void UiHost::pump_messages() { vk::pump_messages(rt_); }

void UiHost::wait_event(int fd) {
  if (vk::messages_pending(rt_)) return;
  Ui& u = ui(rt_);
  term_.flush();
  gui::Display& d = ui_display(rt_);
  // Timers tick on while the program waits (on the virtual clock only the
  // program's own waits move time).
  const int64_t next = rt_.clock.virtual_ticks ? -1 : u.layer.next_timer(rt_.clock.ticks());
  d.watch(fd);
  d.process_events(next < 0 ? -1 : static_cast<int>(std::clamp<int64_t>(next, 1, 1000)));
  d.watch(-1);
}

}  // namespace vk
