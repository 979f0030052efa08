// SETTIMER, KILLTIMER, SETCOMMAND, WAITVKEY, WAITKEY, WAITBUTTON, WAITEVENT
// and @SENDKEY.
#include "ui/wait_statements.h"

#include "interp/errors.h"
#include "interp/handler_kit.h"
#include "interp/scanner.h"
#include "interp/tokens.h"
#include "ui/events.h"
#include "ui/main_window.h"

namespace vk {
namespace {

// Binds the single timer, the wait statements, SETCOMMAND and @SENDKEY to their tokens. Each wait
// statement opens the window for input, clears the EventState fields its condition reads, and
// blocks in wait_until until a window procedure sets one of them. send_key posts key-down, an
// optional character and key-up messages, with character_of giving the German-layout character and
// EventState keeping the Caps Lock toggle. Every timer call uses this one id on the main window
// handle, and timer_active records whether one is set.
constexpr uint16_t kTimerId = 1;

void stmt_settimer(Runtime& rt) {
  scan_argument(rt, SEP_REST, EXPECT_ANY);
  // The interval is read as an unsigned 32-bit value, so a negative argument wraps to a large one.
  const uint32_t interval = static_cast<uint32_t>(rt.in.r.long_value);
  Ui& u = ui(rt);
  // An active timer is killed before the new one is set, so timer_active describes only the timer
  // set here.
  if (ui(rt).ev.timer_active) u.layer.kill_timer(ui(rt).ev.main_window, kTimerId);
  // Before the main window exists the timer ticks for window 0 and moves to
  // the main window when it is created.
  u.layer.set_timer(ui(rt).ev.main_window, kTimerId, interval, rt.clock.ticks());
  ui(rt).ev.timer_active = true;
}

void stmt_killtimer(Runtime& rt) {
  // KILLTIMER with no timer set only warns; the kill still runs, and timer_active ends false
  // either way.
  if (!ui(rt).ev.timer_active) raise_warning(rt, 250, Bytes::of("KILLTIMER"));
  ui(rt).layer.kill_timer(ui(rt).ev.main_window, kTimerId);
  ui(rt).ev.timer_active = false;
}

void stmt_setcommand(Runtime& rt) {
  scan_argument(rt, SEP_REST, EXPECT_ANY);
  // WAITBUTTON and WAITEVENT reset the menu command to 0 before they wait, so a value set here
  // does not end those waits.
  rt.in.menu_command = rt.in.r.int_value;
}

void stmt_waitvkey(Runtime& rt) {
  open_window_for_input(rt);
  EventState& ev = ui(rt).ev;
  // Only the virtual key is cleared and tested; key_result then takes last_key as the window
  // procedures left it.
  ev.last_virtual_key = 0;
  wait_until(rt, WaitFor::VIRTUAL_KEY, [&] { return ev.last_virtual_key != 0; });
  ev.key_result = ev.last_key;
}

void stmt_waitkey(Runtime& rt) {
  open_window_for_input(rt);
  EventState& ev = ui(rt).ev;
  // Both are cleared so keys pressed before the statement do not end the wait; a character or a
  // virtual key does.
  ev.last_key = ev.last_virtual_key = 0;
  wait_until(rt, WaitFor::KEY, [&] { return ev.last_key != 0 || ev.last_virtual_key != 0; });
  ev.key_result = ev.last_key;
}

void stmt_waitbutton(Runtime& rt) {
  open_window_for_input(rt);
  EventState& ev = ui(rt).ev;
  // Buttons and the menu command are cleared so only a click or menu choice made during the wait
  // ends it.
  ev.left_button_down = ev.right_button_down = false;
  rt.in.menu_command = 0;
  wait_until(rt, WaitFor::BUTTON, [&] { return ev.left_button_down || ev.right_button_down || rt.in.menu_command != 0; });
}

void stmt_waitevent(Runtime& rt) {
  open_window_for_input(rt);
  EventState& ev = ui(rt).ev;
  // Every flag the condition tests is cleared first except repaint_requested, so a repaint already
  // pending can end the wait.
  ev.waiting_for_event = true;
  ev.left_button_down = ev.right_button_down = false;
  rt.in.menu_command = 0;
  ev.timer_fired = ev.help_key_pressed = false;
  ev.child_left_click = ev.child_right_click = false;
  ev.last_key = ev.last_virtual_key = 0;
  wait_until(rt, WaitFor::EVENT, [&] {
    return ev.child_right_click || ev.child_left_click || ev.right_button_down || ev.last_key != 0 ||
           ev.left_button_down || ev.last_virtual_key != 0 || ev.repaint_requested || ev.timer_fired ||
           rt.in.menu_command != 0;
  });
  // last_key was cleared above, so key_result is 0 unless a character arrived during the wait.
  ev.key_result = ev.last_key;
  ev.waiting_for_event = false;
}

// The character the system's key translation (German layout) makes of a key
// pressed alone; Caps Lock makes letters capitals, digits and signs stay.
uint8_t character_of(int vkey, bool caps_lock) {
  // Letters become lower case by adding 32 unless Caps Lock is on: vkey 65 gives 97 without it and
  // 65 with it.
  if (vkey >= 'A' && vkey <= 'Z') return static_cast<uint8_t>(caps_lock ? vkey : vkey + 32);
  if ((vkey >= '0' && vkey <= '9') || vkey == gui::vkey::SPACE) return static_cast<uint8_t>(vkey);
  switch (vkey) {
    case gui::vkey::RETURN: return 13;
    case gui::vkey::ESCAPE: return 27;
    case gui::vkey::BACK: return 8;
    case gui::vkey::TAB: return 9;
    case 186: return caps_lock ? 0xDC : 0xFC;  // ü
    case 222: return caps_lock ? 0xC4 : 0xE4;  // ä
    case 192: return caps_lock ? 0xD6 : 0xF6;  // ö
    case 219: return 0xDF;                     // ß
    case 187: return '+';
    case 188: return ',';
    case 189: return '-';
    case 190: return '.';
    case 191: return '#';
    case 226: return '<';
    // Any other key gives 0, which send_key takes as no character message to post.
    default: return 0;
  }
}

void fn_sendkey(Runtime& rt) {
  scan_argument(rt, ',', EXPECT_ANY);
  const gui::Handle window = static_cast<gui::Handle>(rt.in.r.int_value);
  scan_argument(rt, ')', EXPECT_ANY);
  const bool posted = send_key(rt, window, rt.in.r.int_value);
  // 1 means the key messages were posted; 0 means the window was not found.
  set_int_result(rt, posted ? 1 : 0);
}

}  // namespace

bool send_key(Runtime& rt, gui::Handle window, int virtual_key) {
  Ui& u = ui(rt);
  if (window == 0) window = u.layer.focus;
  // A menu key is sent as F10.
  if (virtual_key == gui::vkey::MENU) virtual_key = gui::vkey::F10;
  if (!u.layer.find(window)) return false;
  // Only the low byte is used: 0x141 is posted as 0x41.
  const uint16_t key = static_cast<uint16_t>(virtual_key & 0xFF);
  u.layer.post(window, gui::wm::KEYDOWN, key, 1);
  // Caps Lock toggles before the character is made, so it changes the letters of keys sent after
  // it.
  if (key == gui::vkey::CAPITAL) u.ev.caps_lock = !u.ev.caps_lock;
  if (const uint8_t ch = character_of(key, u.ev.caps_lock)) u.layer.post(window, gui::wm::CHAR, ch, 1);
  // The key-up lParam sets the previous-state and transition bits above a repeat count of 1.
  u.layer.post(window, gui::wm::KEYUP, key, 0xC0000001u);
  return true;
}

void install_wait_statements(Dispatch& d) {
  d.statements[stmt::SETTIMER] = stmt_settimer;
  d.statements[stmt::KILLTIMER] = stmt_killtimer;
  d.statements[stmt::SETCOMMAND] = stmt_setcommand;
  d.statements[stmt::WAITVKEY] = stmt_waitvkey;
  d.statements[stmt::WAITKEY] = stmt_waitkey;
  d.statements[stmt::WAITBUTTON] = stmt_waitbutton;
  d.statements[stmt::WAITEVENT] = stmt_waitevent;
  d.functions[fn::SENDKEY] = fn_sendkey;
}

}  // namespace vk
