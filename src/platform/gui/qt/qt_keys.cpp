// Keyboard translation tables: Qt key codes to virtual-key codes and back,
// and the character rules of a key press.
#include "platform/gui/qt/qt_keys.h"

#include "platform/gui/gui.h"
#include "platform/text/cp1252.h"

namespace vk::gui::qt {
namespace {

struct KeyPair {
  int qt;
  uint8_t vk;
};

// Keys outside the letter, digit, function-key and keypad ranges. The first
// pair naming a virtual key is the one injection uses.
constexpr KeyPair kKeys[] = {
    {Qt::Key_Cancel, vkey::CANCEL},   {Qt::Key_Backspace, vkey::BACK},
    {Qt::Key_Tab, vkey::TAB},         {Qt::Key_Backtab, vkey::TAB},
    {Qt::Key_Clear, 0x0C},            {Qt::Key_Return, vkey::RETURN},
    {Qt::Key_Enter, vkey::RETURN},    {Qt::Key_Shift, vkey::SHIFT},
    {Qt::Key_Control, vkey::CONTROL}, {Qt::Key_Alt, vkey::MENU},
    {Qt::Key_AltGr, vkey::MENU},      {Qt::Key_Pause, vkey::PAUSE},
    {Qt::Key_CapsLock, vkey::CAPITAL}, {Qt::Key_Escape, vkey::ESCAPE},
    {Qt::Key_Space, vkey::SPACE},     {Qt::Key_PageUp, vkey::PRIOR},
    {Qt::Key_PageDown, vkey::NEXT},   {Qt::Key_End, vkey::END},
    {Qt::Key_Home, vkey::HOME},       {Qt::Key_Left, vkey::LEFT},
    {Qt::Key_Up, vkey::UP},           {Qt::Key_Right, vkey::RIGHT},
    {Qt::Key_Down, vkey::DOWN},       {Qt::Key_Select, 0x29},
    {Qt::Key_Printer, 0x2A},          {Qt::Key_Execute, 0x2B},
    {Qt::Key_Print, 0x2C},            {Qt::Key_Insert, vkey::INSERT},
    {Qt::Key_Delete, vkey::DELETE_},  {Qt::Key_Help, 0x2F},
    {Qt::Key_NumLock, 0x90},          {Qt::Key_ScrollLock, 0x91},
    // Punctuation of the US layout, unshifted symbol first.
    {Qt::Key_Semicolon, 0xBA},   {Qt::Key_Colon, 0xBA},
    {Qt::Key_Equal, 0xBB},       {Qt::Key_Plus, 0xBB},
    {Qt::Key_Comma, 0xBC},       {Qt::Key_Less, 0xBC},
    {Qt::Key_Minus, 0xBD},       {Qt::Key_Underscore, 0xBD},
    {Qt::Key_Period, 0xBE},      {Qt::Key_Greater, 0xBE},
    {Qt::Key_Slash, 0xBF},       {Qt::Key_Question, 0xBF},
    {Qt::Key_QuoteLeft, 0xC0},   {Qt::Key_AsciiTilde, 0xC0},
    {Qt::Key_BracketLeft, 0xDB}, {Qt::Key_BraceLeft, 0xDB},
    {Qt::Key_Backslash, 0xDC},   {Qt::Key_Bar, 0xDC},
    {Qt::Key_BracketRight, 0xDD}, {Qt::Key_BraceRight, 0xDD},
    {Qt::Key_Apostrophe, 0xDE},  {Qt::Key_QuoteDbl, 0xDE},
    // Shifted digits of the US layout.
    {Qt::Key_ParenRight, '0'}, {Qt::Key_Exclam, '1'},     {Qt::Key_At, '2'},
    {Qt::Key_NumberSign, '3'}, {Qt::Key_Dollar, '4'},     {Qt::Key_Percent, '5'},
    {Qt::Key_AsciiCircum, '6'}, {Qt::Key_Ampersand, '7'}, {Qt::Key_Asterisk, '8'},
    {Qt::Key_ParenLeft, '9'},
    // The keys of the German layout that the US one lacks.
    {Qt::Key_Udiaeresis, 0xBA}, {Qt::Key_Odiaeresis, 0xC0}, {Qt::Key_Adiaeresis, 0xDE},
    {Qt::Key_ssharp, 0xDB},     {Qt::Key_Dead_Circumflex, 0xDC},
    {Qt::Key_Dead_Acute, 0xDD}, {Qt::Key_Dead_Grave, 0xDD},
    {Qt::Key_section, '3'},
};

// Keypad keys other than the digits.
constexpr KeyPair kKeypad[] = {
    {Qt::Key_Asterisk, 0x6A}, {Qt::Key_Plus, 0x6B},  {Qt::Key_Minus, 0x6D},
    {Qt::Key_Period, 0x6E},   {Qt::Key_Comma, 0x6E}, {Qt::Key_Slash, 0x6F},
};

constexpr uint8_t kVkF24 = 0x87;

}  // namespace

uint8_t vkey_of(int key, Qt::KeyboardModifiers modifiers) {
  if (modifiers & Qt::KeypadModifier) {
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return static_cast<uint8_t>(0x60 + (key - Qt::Key_0));
    for (const KeyPair& p : kKeypad)
      if (p.qt == key) return p.vk;
  }
  // Letters and digits have their ASCII codes in both worlds.
  if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
    return static_cast<uint8_t>(key);
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return static_cast<uint8_t>(vkey::F1 + (key - Qt::Key_F1));
  if (key == Qt::Key_Pause && (modifiers & Qt::ControlModifier)) return vkey::CANCEL;  // Ctrl+Break
  for (const KeyPair& p : kKeys)
    if (p.qt == key) return p.vk;
  return 0;
}

QtKey qt_key_of(uint8_t vk) {
  if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) return {vk, false};
  if (vk >= 0x60 && vk <= 0x69) return {Qt::Key_0 + (vk - 0x60), true};
  for (const KeyPair& p : kKeypad)
    if (p.vk == vk) return {p.qt, true};
  if (vk >= vkey::F1 && vk <= kVkF24) return {Qt::Key_F1 + (vk - vkey::F1), false};
  for (const KeyPair& p : kKeys)
    if (p.vk == vk) return {p.qt, false};
  return {};
}

int qt_key_of_char(uint8_t ch) {
  switch (ch) {
    case 8: return Qt::Key_Backspace;
    case 9: return Qt::Key_Tab;
    case 13: return Qt::Key_Return;
    case 27: return Qt::Key_Escape;
    default: break;
  }
  if (ch >= 1 && ch <= 26) return Qt::Key_A + (ch - 1);  // Ctrl+letter
  if (ch >= 'a' && ch <= 'z') return ch - 'a' + Qt::Key_A;
  if (ch >= 0x20 && ch < 0x7F) return ch;  // Qt's codes of ASCII symbols are the characters
  // Latin-1 letters: Qt codes them by their capital.
  if (ch >= 0xE0 && ch != 0xF7 && ch != 0xFF) return ch - 0x20;
  if (ch >= 0xA0) return ch;
  return Qt::Key_unknown;
}

int typed_char(int key, Qt::KeyboardModifiers modifiers, const QString& text) {
  const bool ctrl = (modifiers & Qt::ControlModifier) && !(modifiers & Qt::AltModifier);
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return ctrl ? 10 : 13;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Backspace: return ctrl ? 0x7F : 8;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 9;
    case Qt::Key_Delete: return -1;  // X11 types DEL with it; Windows does not
    default: break;
  }
  if (ctrl) {
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return key & 0x1F;
    switch (key) {
      case Qt::Key_BracketLeft: return 0x1B;
      case Qt::Key_Backslash: return 0x1C;
      case Qt::Key_BracketRight: return 0x1D;
      case Qt::Key_Space: return ' ';
      default: return -1;
    }
  }
  if (text.isEmpty()) return -1;
  char32_t cp = text.at(0).unicode();
  if (text.at(0).isHighSurrogate() && text.size() > 1)
    cp = QChar::surrogateToUcs4(text.at(0), text.at(1));
  const int byte = cp1252::from_unicode(cp);
  return byte == 0x7F ? -1 : byte;
}

}  // namespace vk::gui::qt
