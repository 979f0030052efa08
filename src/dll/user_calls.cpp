// Provided USER calls that need no window of the program: the tick count,
// beeps and message boxes, system metrics, key states, ExitWindows.
#include <string>

#include "dll/provided_exports.h"
#include "interp/errors.h"
#include "platform/gui/window_layer.h"
#include "ui/main_window.h"
#include "ui/ui_state.h"

namespace vk {
namespace {

uint32_t get_tick_count(ApiCall& c) {
  const uint32_t t = static_cast<uint32_t>(c.rt.clock.ticks());
  if (c.rt.clock.virtual_ticks) c.rt.clock.advance(1);  // as &TICKS: time moves on every reading
  return t;
}

uint32_t message_beep(ApiCall& c) {
  ui_display(c.rt).beep();
  return 0;
}

// MessageBox(owner, text, caption, style): the button chosen.
uint32_t message_box(ApiCall& c) {
  std::string text, caption;
  bool null = false;
  if (!c.text(2, text, &null) && !null) return 0;
  if (!c.text(3, caption, &null) && !null) return 0;
  if (null && caption.empty()) caption = "Fehler";
  const int answer = ui_message_box(c.rt, text, caption, c.word(4));
  Ui& u = ui(c.rt);
  if (u.ev.main_window) {
    invalidate_main(c.rt);
    update_main(c.rt);
  }
  return static_cast<uint16_t>(answer);
}

// GetSystemMetrics(index) for the metrics of a VGA-style display.
uint32_t get_system_metrics(ApiCall& c) {
  int w = 0, h = 0, bits = 0;
  ui_display(c.rt).screen(w, h, bits);
  switch (c.word(1)) {
    case 0: return static_cast<uint16_t>(w);                         // SM_CXSCREEN
    case 1: return static_cast<uint16_t>(h);                         // SM_CYSCREEN
    case 2: case 3: case 9: case 10: case 20: case 21: return 17;    // scroll bars and thumbs
    case 4: return gui::kCaptionHeight;                              // SM_CYCAPTION
    case 5: case 6: return gui::kThinBorder;                         // SM_CXBORDER, SM_CYBORDER
    case 7: case 8: return 4;                                        // dialog frames
    case 11: case 12: case 13: case 14: return 32;                   // icons and cursors
    case 15: return gui::kMenuHeight;                                // SM_CYMENU
    case 16: return static_cast<uint16_t>(w);                        // SM_CXFULLSCREEN
    case 17: return static_cast<uint16_t>(h - gui::kCaptionHeight);  // SM_CYFULLSCREEN
    case 19: return 1;                                               // SM_MOUSEPRESENT
    case 32: case 33: return gui::kSizingBorder;                     // SM_CXFRAME, SM_CYFRAME
    case 43: return 2;                                               // SM_CMOUSEBUTTONS
    default: return 0;
  }
}

// GetKeyState and GetAsyncKeyState: the mouse buttons as the window saw
// them, Caps Lock's toggle; other keys read as up.
uint32_t get_key_state(ApiCall& c) {
  const EventState& ev = ui(c.rt).ev;
  switch (c.word(1)) {
    case 0x01: return ev.left_button_down ? 0x8000u : 0;
    case 0x02: return ev.right_button_down ? 0x8000u : 0;
    case 0x14: return ev.caps_lock ? 1u : 0;
    default: return 0;
  }
}

// Windows is not ended from here: the program ends, as EXITWINDOWS does.
uint32_t exit_windows(ApiCall& c) {
  end_program(c.rt, 0);
  return 0;
}

}  // namespace

void add_user_exports(std::vector<ProvidedExport>& out) {
  out.insert(out.end(), {
      {"USER", "MessageBox", 1, message_box},
      {"USER", "ExitWindows", 7, exit_windows},
      {"USER", "GetTickCount", 13, get_tick_count},
      {"USER", "GetCurrentTime", 15, get_tick_count},
      {"USER", "MessageBeep", 104, message_beep},
      {"USER", "GetKeyState", 106, get_key_state},
      {"USER", "GetSystemMetrics", 179, get_system_metrics},
      {"USER", "GetAsyncKeyState", 249, get_key_state},
  });
}

}  // namespace vk
