// Windows terms of the window layer: 16-bit handles, the message numbers
// programs and window procedures see, virtual-key codes, show states and
// message parameters packed the Windows way.
#pragma once
#include <cstdint>

namespace vk::gui {

using Handle = uint16_t;

// Message numbers (Windows 3.1 values).
namespace wm {
inline constexpr uint16_t CREATE = 0x0001, DESTROY = 0x0002, MOVE = 0x0003, SIZE = 0x0005,
                          SETFOCUS = 0x0007, KILLFOCUS = 0x0008, PAINT = 0x000F, CLOSE = 0x0010,
                          QUIT = 0x0012, GETMINMAXINFO = 0x0024, KEYDOWN = 0x0100, KEYUP = 0x0101,
                          CHAR = 0x0102, SYSKEYDOWN = 0x0104, SYSKEYUP = 0x0105, SYSCHAR = 0x0106,
                          KEYLAST = 0x0108, COMMAND = 0x0111, SYSCOMMAND = 0x0112, TIMER = 0x0113,
                          HSCROLL = 0x0114, VSCROLL = 0x0115, MOUSEMOVE = 0x0200,
                          LBUTTONDOWN = 0x0201, LBUTTONUP = 0x0202, LBUTTONDBLCLK = 0x0203,
                          RBUTTONDOWN = 0x0204, RBUTTONUP = 0x0205, RBUTTONDBLCLK = 0x0206,
                          MOUSELAST = 0x0209, PARENTNOTIFY = 0x0210, DDE_INITIATE = 0x03E0,
                          DDE_TERMINATE = 0x03E1, DDE_ACK = 0x03E4, DDE_EXECUTE = 0x03E8;
}  // namespace wm

// System commands (first parameter of wm::SYSCOMMAND).
namespace sc {
inline constexpr uint16_t CLOSE = 0xF060;
}

// Virtual-key codes.
namespace vkey {
inline constexpr uint8_t LBUTTON = 0x01, CANCEL = 0x03, BACK = 0x08, TAB = 0x09, RETURN = 0x0D,
                         SHIFT = 0x10, CONTROL = 0x11, MENU = 0x12, PAUSE = 0x13, CAPITAL = 0x14,
                         ESCAPE = 0x1B, SPACE = 0x20, PRIOR = 0x21, NEXT = 0x22, END = 0x23,
                         HOME = 0x24, LEFT = 0x25, UP = 0x26, RIGHT = 0x27, DOWN = 0x28,
                         INSERT = 0x2D, DELETE_ = 0x2E, F1 = 0x70, F4 = 0x73, F10 = 0x79,
                         F12 = 0x7B;
}  // namespace vkey

// Mouse-message key states (first parameter of mouse messages).
namespace mk {
inline constexpr uint16_t LBUTTON = 0x0001, RBUTTON = 0x0002, SHIFT = 0x0004, CONTROL = 0x0008;
}

// Show states.
namespace sw {
inline constexpr int HIDE = 0, NORMAL = 1, MINIMIZED = 2, MAXIMIZED = 3, SHOW = 5;
}

inline constexpr uint32_t make_long(uint16_t low, uint16_t high) {
  return static_cast<uint32_t>(low) | (static_cast<uint32_t>(high) << 16);
}
inline constexpr uint16_t low_word(uint32_t v) { return static_cast<uint16_t>(v & 0xFFFF); }
inline constexpr uint16_t high_word(uint32_t v) { return static_cast<uint16_t>(v >> 16); }

// The Tab key's messages from the display carry this bit of the second
// parameter (unused by Windows) when Shift was held: the dialog manager's
// Shift+Tab.
inline constexpr uint32_t kShiftHeld = 0x02000000u;

struct Message {
  Handle hwnd = 0;
  uint16_t message = 0;
  uint16_t wparam = 0;
  uint32_t lparam = 0;
};

// A colour reference as Windows passes it: red in the low byte, then green,
// then blue.
using ColorRef = uint32_t;
inline constexpr ColorRef rgb(uint8_t r, uint8_t g, uint8_t b) {
  return static_cast<ColorRef>(r) | (static_cast<ColorRef>(g) << 8) | (static_cast<ColorRef>(b) << 16);
}

}  // namespace vk::gui
