// Translation of Qt key and mouse events to Windows messages: message
// choice (system keys under Alt and for F10), key data and mouse key states.
#include "platform/gui/qt/qt_input.h"

#include "platform/gui/qt/qt_keys.h"

namespace vk::gui::qt {
namespace {

constexpr uint32_t kAltDown = 0x20000000u;      // context code
constexpr uint32_t kWasDown = 0x40000000u;      // previous key state (autorepeat)
constexpr uint32_t kReleasing = 0xC0000000u;    // previous state + transition
constexpr quint32 kX11Break = 0xFF6B;            // the X keysym Ctrl+Pause types; Qt has no key for it

uint16_t mouse_keys(const QMouseEvent& event) {
  uint16_t keys = 0;
  if (event.buttons() & Qt::LeftButton) keys |= mk::LBUTTON;
  if (event.buttons() & Qt::RightButton) keys |= mk::RBUTTON;
  if (event.modifiers() & Qt::ShiftModifier) keys |= mk::SHIFT;
  if (event.modifiers() & Qt::ControlModifier) keys |= mk::CONTROL;
  return keys;
}

}  // namespace

void post_key(const Poster& post, const QKeyEvent& event) {
  const bool press = event.type() == QEvent::KeyPress;
  if (!press && event.isAutoRepeat()) return;
  const int key = event.key();
  const Qt::KeyboardModifiers mods = event.modifiers();
  uint8_t vk = vkey_of(key, mods);
  if (vk == 0 && event.nativeVirtualKey() == kX11Break) vk = vkey::CANCEL;
  const int ch = press ? typed_char(key, mods, event.text()) : -1;

  // Alt is held while its own key goes down even if the event does not say so.
  const bool alt = (mods & Qt::AltModifier) || key == Qt::Key_Alt;
  // Ctrl+Alt is AltGr to Windows: ordinary keys. F10 is the menu key.
  const bool alt_only = alt && !(mods & Qt::ControlModifier);
  const bool system = alt_only || vk == vkey::F10;
  uint32_t data = 1u | ((event.nativeScanCode() & 0xFFu) << 16);
  if (alt) data |= kAltDown;
  // Shift+Tab is the dialog manager's backwards move.
  if (vk == vkey::TAB && ((mods & Qt::ShiftModifier) || key == Qt::Key_Backtab)) data |= kShiftHeld;
  if (event.isAutoRepeat()) data |= kWasDown;
  // A key without a virtual-key code (one Windows does not know, or a
  // character typed through an input method) posts only its character.
  if (!press) {
    if (vk) post(system ? wm::SYSKEYUP : wm::KEYUP, vk, data | kReleasing);
    return;
  }
  if (vk) post(system ? wm::SYSKEYDOWN : wm::KEYDOWN, vk, data);
  if (ch >= 0) post(alt_only ? wm::SYSCHAR : wm::CHAR, static_cast<uint16_t>(ch), data);
}

void post_mouse(const Poster& post, const QMouseEvent& event) {
  const bool right = event.button() == Qt::RightButton;
  uint16_t message;
  switch (event.type()) {
    case QEvent::MouseMove: message = wm::MOUSEMOVE; break;
    case QEvent::MouseButtonPress: message = right ? wm::RBUTTONDOWN : wm::LBUTTONDOWN; break;
    case QEvent::MouseButtonRelease: message = right ? wm::RBUTTONUP : wm::LBUTTONUP; break;
    case QEvent::MouseButtonDblClick: message = right ? wm::RBUTTONDBLCLK : wm::LBUTTONDBLCLK; break;
    default: return;
  }
  if (event.type() != QEvent::MouseMove && event.button() != Qt::LeftButton && !right) return;
  const QPoint p = event.position().toPoint();
  // Coordinates outside the window (while a button is held) stay negative
  // as 16-bit two's complement numbers.
  post(message, mouse_keys(event), make_long(static_cast<uint16_t>(p.x()), static_cast<uint16_t>(p.y())));
}

}  // namespace vk::gui::qt
