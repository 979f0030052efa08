// Keyboard translation between Qt and Windows: Qt key codes <-> virtual-key
// codes, and the code page 1252 character a key event types.
#pragma once
#include <QString>
#include <Qt>
#include <cstdint>

namespace vk::gui::qt {

// The virtual-key code of a Qt key (0 when Windows has none for it).
// Punctuation follows the US layout by symbol (';' and ':' are both 0xBA);
// the German letters and dead keys get the codes of their German keys.
uint8_t vkey_of(int qt_key, Qt::KeyboardModifiers modifiers);

// A Qt key (with the keypad modifier for keypad keys) for a virtual key;
// key is Qt::Key_unknown when the code has none.
struct QtKey {
  int key = Qt::Key_unknown;
  bool keypad = false;
};
QtKey qt_key_of(uint8_t vkey);

// The Qt key of a key that types the code page 1252 character `ch`
// (Qt::Key_unknown when no key of its own types it).
int qt_key_of_char(uint8_t ch);

// The code page 1252 byte a key event types, -1 when none: Enter, Escape,
// Backspace and Tab always type their control character; Ctrl (without
// Alt) turns letters into control characters and types nothing else but
// the few Windows control combinations; otherwise the first character of
// the event's text when code page 1252 has it.
int typed_char(int qt_key, Qt::KeyboardModifiers modifiers, const QString& text);

}  // namespace vk::gui::qt
