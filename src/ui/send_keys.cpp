// @SENDKEYS: each character of a text becomes the keys of the German layout
// that type it, a shifted one as Caps Lock, the key, Caps Lock again; other
// characters are skipped. Messages are processed after each character.
#include "ui/send_keys.h"

#include "interp/handler_kit.h"
#include "interp/scanner.h"
#include "interp/tokens.h"
#include "ui/events.h"
#include "ui/ui_state.h"
#include "ui/wait_statements.h"

namespace vk {
namespace {

constexpr int kShifted = 0x100;  // the key is sent with Caps Lock around it
constexpr int kCapsLock = 20;

// The key (and shift) that types a character; 0 for none.
int key_of(uint8_t c) {
  if (c >= '0' && c <= '9') return c;
  if (c >= 'A' && c <= 'Z') return kShifted | c;
  if (c >= 'a' && c <= 'z') return c - 32;
  switch (c) {
    case 8: case 9: case 13: case 32: return c;
    case '#': return 191;
    case '+': return 187;
    case ',': return 188;
    case '-': return 189;
    case '.': return 190;
    case '<': return 226;
    case 0xDF: return 219;  // ß
    case 0xE4: return 222;  // ä
    case 0xF6: return 192;  // ö
    case 0xFC: return 186;  // ü
    case '!': return kShifted | 49;
    case 0xA7: return kShifted | 51;  // §
    case '$': return kShifted | 52;
    case '%': return kShifted | 53;
    case '&': return kShifted | 54;
    case '/': return kShifted | 55;
    case '(': return kShifted | 56;
    case ')': return kShifted | 57;
    case '=': return kShifted | 48;
    case '\'': return kShifted | 191;
    case '*': return kShifted | 187;
    case ';': return kShifted | 188;
    case '_': return kShifted | 189;
    case ':': return kShifted | 190;
    case '>': return kShifted | 226;
    case '?': return kShifted | 219;
    case 0xC4: return kShifted | 222;  // Ä
    case 0xD6: return kShifted | 192;  // Ö
    case 0xDC: return kShifted | 186;  // Ü
    default: return 0;
  }
}

void fn_sendkeys(Runtime& rt) {
  scan_argument(rt, ',', EXPECT_ANY);
  gui::Handle window = static_cast<gui::Handle>(rt.in.r.int_value);
  // The focus window itself means: whichever window has the focus at each key.
  if (window == ui(rt).layer.focus) window = 0;
  scan_argument(rt, ')', EXPECT_ANY);
  const Text text = rt.in.r.text();
  for (int i = 0; i < text.len; ++i) {
    const int key = key_of(text.b[i]);
    if (key == 0) continue;
    if (key & kShifted) send_key(rt, window, kCapsLock);
    send_key(rt, window, key & 0xFF);
    if (key & kShifted) send_key(rt, window, kCapsLock);
    pump_messages(rt);
  }
  set_int_result(rt, 1);
}

}  // namespace

void install_send_keys(Dispatch& d) { d.functions[fn::SENDKEYS] = fn_sendkeys; }

}  // namespace vk
