// Window, input and colour functions and the MESSAGEBOX statement. They keep
// no state: they read and clear the event state of the message loop.
#include "ui/input_functions.h"

#include <cstring>

#include "interp/handler_kit.h"
#include "interp/scanner.h"
#include "interp/tokens.h"
#include "ui/events.h"
#include "ui/main_window.h"

namespace vk {
namespace {

// A key as a text of one character, or the empty text.
void char_result(Runtime& rt, uint8_t code, bool empty) { set_text_result(rt, Bytes{&code, empty ? 0 : 1}); }

// Takes one handle argument and gives the client area's width or height in pixels. A handle that
// names no window gives 0 rather than an error.
void client_size(Runtime& rt, bool height) {
  const gui::Handle hwnd = static_cast<gui::Handle>(scan_int(rt, ')'));
  int value = 0;
  if (gui::Window* w = ui(rt).layer.find(hwnd)) {
    int x, y, cw, ch;
    w->client_rect(x, y, cw, ch);
    value = height ? ch : cw;
  }
  set_int_result(rt, value);
}

void fn_clientheight(Runtime& rt) { client_size(rt, true); }
void fn_clientwidth(Runtime& rt) { client_size(rt, false); }

// Arguments are scanned in order: handle, message, wparam, lparam. The casts keep only the low 16
// bits of message and wparam, so 65537 becomes 1. The message is only posted, and only when the
// handle names a known window; the result is 1 then and 0 otherwise.
void fn_postmessage(Runtime& rt) {
  const gui::Handle hwnd = static_cast<gui::Handle>(scan_long(rt, ','));
  const uint16_t message = static_cast<uint16_t>(scan_long(rt, ','));
  const uint16_t wparam = static_cast<uint16_t>(scan_int(rt, ','));
  const uint32_t lparam = static_cast<uint32_t>(scan_long(rt, ')'));
  Ui& u = ui(rt);
  const bool ok = u.layer.find(hwnd) != nullptr;
  if (ok) u.layer.post(hwnd, message, wparam, lparam);
  set_int_result(rt, ok ? 1 : 0);
}

// Gives the first top-level window, in the layer's order, whose title begins with the given text,
// compared byte by byte; 0 if none matches.
void fn_findwindow(Runtime& rt) {
  scan_argument(rt, ')', EXPECT_TEXT);
  const Text prefix = rt.in.r.text();
  Ui& u = ui(rt);
  int32_t found = 0;
  for (gui::Handle h : u.layer.top_level()) {
    const gui::Window* w = u.layer.find(h);
    if (w && w->title.size() >= prefix.len && std::memcmp(w->title.data(), prefix.b, prefix.len) == 0) {
      found = h;
      break;
    }
  }
  set_int_result(rt, found);
}

// A message box over the main window; the main window is restored after it.
int show_box(Runtime& rt, const Text& text, const Text& caption, unsigned style) {
  // The answer is also kept in dialog_result, where it stays readable after the call. Repainting
  // happens only when a main window exists.
  const int answer = ui_message_box(rt, text.view(), caption.view(), style);
  ui(rt).ev.dialog_result = static_cast<int16_t>(answer);
  if (ui(rt).ev.main_window) {
    invalidate_main(rt);
    update_main(rt);
  }
  return answer;
}

// The style is cut to 16 bits before it reaches the box.
void fn_messagebox(Runtime& rt) {
  scan_argument(rt, ',', EXPECT_TEXT);
  const Text text = rt.in.r.text();
  scan_argument(rt, ',', EXPECT_TEXT);
  const Text caption = rt.in.r.text();
  const unsigned style = static_cast<uint16_t>(scan_int(rt, ')'));
  set_int_result(rt, show_box(rt, text, caption, style));
}

// The statement form scans the style as the rest of the line. The answer survives only in
// dialog_result.
void stmt_messagebox(Runtime& rt) {
  scan_argument(rt, ',', EXPECT_TEXT);
  const Text text = rt.in.r.text();
  scan_argument(rt, ',', EXPECT_TEXT);
  const Text caption = rt.in.r.text();
  scan_argument(rt, SEP_REST, EXPECT_NUMBER);
  show_box(rt, text, caption, static_cast<uint16_t>(rt.in.r.int_value));
}

// Reading clears last_key, so each key is reported once. A stored 0 means no key, since queue_key
// stores 1 for code 0. An empty result calls idle_poll, so a polling loop still lets the next
// scripted step play or the virtual clock advance.
void fn_inkey(Runtime& rt) {
  const uint8_t key = ui(rt).ev.last_key;
  char_result(rt, key, key == 0);
  ui(rt).ev.last_key = 0;
  if (key == 0) idle_poll(rt);
}

// The window is opened first so that keys have somewhere to arrive. Both key fields are cleared
// before the wait, so an earlier key cannot end it at once. A virtual key alone also ends the
// wait; the result is then a one-byte text holding 0. key_result keeps the key for @KEYIN.
void fn_waitkey(Runtime& rt) {
  open_window_for_input(rt);
  EventState& ev = ui(rt).ev;
  ev.last_key = ev.last_virtual_key = 0;
  wait_until(rt, WaitFor::KEY, [&] { return ev.last_key != 0 || ev.last_virtual_key != 0; });
  ev.key_result = ev.last_key;
  char_result(rt, ev.last_key, false);
}

// Checks the key_result from the last @WAITKEY$ against every byte of the given text.
void fn_keyin(Runtime& rt) {
  scan_argument(rt, ')', EXPECT_TEXT);
  const Text& set = rt.in.r.text();
  const bool in = std::memchr(set.b, ui(rt).ev.key_result, set.len) != nullptr;
  set_int_result(rt, in ? 1 : 0);
}

// Four bounds, always all scanned; inclusive comparisons of the unsigned
// point with the signed bounds.
void point_in(Runtime& rt, int32_t px, int32_t py, bool rows_first, int cell_w, int cell_h) {
  // The separators make the form (a1,b1-a2,b2); all four bounds are scanned even when the first
  // comparison already fails.
  const int32_t a1 = scan_int(rt, ','), b1 = scan_int(rt, '-'), a2 = scan_int(rt, ','), b2 = scan_int(rt, ')');
  // With cells of 8 by 13 pixels, the pixel point (17,26) becomes column 3, row 3; a cell size of
  // 0 keeps pixels.
  const int32_t x = cell_w ? px / cell_w + 1 : px, y = cell_h ? py / cell_h + 1 : py;
  bool inside;
  // In row-first order a1 and a2 bound the row and b1 and b2 the column.
  if (rows_first) inside = a1 <= y && y <= a2 && b1 <= x && x <= b2;
  else inside = a1 <= x && x <= a2 && b1 <= y && y <= b2;
  set_int_result(rt, inside ? 1 : 0);
}

void fn_mousein(Runtime& rt) { point_in(rt, ui(rt).ev.mouse_x, ui(rt).ev.mouse_y, false, 0, 0); }
void fn_cmousein(Runtime& rt) { point_in(rt, ui(rt).ev.mouse_x, ui(rt).ev.mouse_y, true, 8, 13); }

// menu_command is positive for menu commands, negative for control notifications and 255 for the
// empty menu command, so a control's id must be given negated.
void fn_menuitem(Runtime& rt) { set_int_result(rt, scan_int(rt, ')') == rt.in.menu_command ? 1 : 0); }

// Unlike @INKEY$, this does not clear last_virtual_key. When no virtual key is stored, idle_poll
// runs so that polling makes progress.
void fn_keycode(Runtime& rt) {
  scan_argument(rt, ')', EXPECT_ANY);
  const bool hit = rt.in.r.long_value == ui(rt).ev.last_virtual_key && ui(rt).ev.last_virtual_key != 0;
  set_int_result(rt, hit ? 1 : 0);
  if (!ui(rt).ev.last_virtual_key) idle_poll(rt);
}

// Raw colours pack r + 256g + 65536b with each part capped at 255; for example, (255,128,0) gives
// 33023. Otherwise each part is capped at 31 and packed as r + 32g + 1024b, so (31,31,31) gives
// 32767.
void fn_rgb(Runtime& rt) {
  int32_t r = scan_int(rt, ',', EXPECT_NUMBER), g = scan_int(rt, ',', EXPECT_NUMBER), b = scan_int(rt, ')', EXPECT_NUMBER);
  if (ui(rt).raw_colours) {
    r = std::min(r, 255);
    g = std::min(g, 255);
    b = std::min(b, 255);
    set_int_result(rt, static_cast<int32_t>(static_cast<uint32_t>(r) + 256u * static_cast<uint32_t>(g) +
                                            65536u * static_cast<uint32_t>(b)));
  } else {
    r = std::min(r, 31);
    g = std::min(g, 31);
    b = std::min(b, 31);
    set_int_result(rt, r + 32 * g + static_cast<int16_t>(static_cast<uint16_t>(1024 * b)));
  }
}

// 0 red, 1 green, 2 blue.
void colour_part(Runtime& rt, int part) {
  // In the 15-bit form, red is c % 32, green is c / 1024 and blue is (c % 1024) / 32; red and blue
  // above 1 are lowered by one. For c = 32767 this gives red 30, green 31 and blue 30.
  const int32_t c = scan_long(rt, ')');
  int32_t v;
  if (ui(rt).raw_colours) {
    v = (c >> (8 * part)) & 255;
  } else if (part == 0) {
    v = c % 32;
    if (v > 1) --v;
  } else if (part == 1) {
    v = c / 1024;
  } else {
    v = (c % 1024) / 32;
    if (v > 1) --v;
  }
  set_int_result(rt, v);
}

void fn_getred(Runtime& rt) { colour_part(rt, 0); }
void fn_getgreen(Runtime& rt) { colour_part(rt, 1); }
void fn_getblue(Runtime& rt) { colour_part(rt, 2); }

// The result is -1 without a main window or outside its surface. Otherwise each channel is divided
// by 8 and packed r + 32b + 1024g, the layout colour_part reads; white gives 32767.
void fn_getpixel(Runtime& rt) {
  const int x = scan_int(rt, ','), y = scan_int(rt, ')');
  int32_t result = -1;  // outside the window: no colour
  if (ui(rt).ev.main_window) {
    const gui::Surface& s = ui(rt).window_surface;
    if (s.contains(x, y)) {
      const gui::ColorRef c = gui::colorref_of(s.at(x, y));
      if (ui(rt).raw_colours) {
        result = static_cast<int32_t>(c);
      } else {
        const int32_t r = (c & 0xFF) / 8, g = ((c >> 8) & 0xFF) / 8, b = ((c >> 16) & 0xFF) / 8;
        result = r + 32 * b + 1024 * g;
      }
    }
  }
  set_long_result(rt, result);
}

}  // namespace

// Binds each function and statement token to its handler in the dispatch tables.
void install_input_functions(Dispatch& d) {
  d.functions[fn::CLIENTHEIGHT] = fn_clientheight;
  d.functions[fn::CLIENTWIDTH] = fn_clientwidth;
  d.functions[fn::POSTMESSAGE] = fn_postmessage;
  d.functions[fn::FINDWINDOW] = fn_findwindow;
  d.functions[fn::MESSAGEBOX] = fn_messagebox;
  d.statements[stmt::MESSAGEBOX] = stmt_messagebox;
  d.functions[fn::INKEY_TEXT] = fn_inkey;
  d.functions[fn::WAITKEY_TEXT] = fn_waitkey;
  d.functions[fn::KEYIN] = fn_keyin;
  d.functions[fn::MOUSEIN] = fn_mousein;
  d.functions[fn::CMOUSEIN] = fn_cmousein;
  d.functions[fn::MENUITEM] = fn_menuitem;
  d.functions[fn::KEYCODE] = fn_keycode;
  d.functions[fn::RGB] = fn_rgb;
  d.functions[fn::GETRED] = fn_getred;
  d.functions[fn::GETGREEN] = fn_getgreen;
  d.functions[fn::GETBLUE] = fn_getblue;
  d.functions[fn::GETPIXEL] = fn_getpixel;
}

}  // namespace vk
