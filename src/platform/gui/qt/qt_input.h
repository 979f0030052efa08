// Qt input events of a window turned into the Windows messages a program
// sees: keys (down, character, up) and mouse buttons and moves.
#pragma once
#include <QKeyEvent>
#include <QMouseEvent>

#include "platform/gui/display.h"

namespace vk::gui::qt {

// Where the messages of one window go.
struct Poster {
  MessageSink* sink = nullptr;
  Handle hwnd = 0;
  void operator()(uint16_t message, uint16_t wparam, uint32_t lparam) const {
    if (sink) sink->post(hwnd, message, wparam, lparam);
  }
};

// Key press: (SYS)KEYDOWN, then (SYS)CHAR when the key types a character.
// Release: (SYS)KEYUP. Autorepeated releases post nothing.
void post_key(const Poster& post, const QKeyEvent& event);

// Button presses, releases, double clicks and moves, in client coordinates.
void post_mouse(const Poster& post, const QMouseEvent& event);

}  // namespace vk::gui::qt
