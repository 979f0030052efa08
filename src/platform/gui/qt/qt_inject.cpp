// Scripted input played as Qt events sent to a window, so that it passes
// through the same translation to Windows messages as the user's input.
#include <QCoreApplication>

#include "platform/gui/qt/qt_controls.h"
#include "platform/gui/qt/qt_display.h"
#include "platform/gui/qt/qt_keys.h"
#include "platform/text/cp1252.h"

namespace vk::gui::qt {
namespace {

Qt::KeyboardModifiers modifiers_of(const ScriptStep& step) {
  Qt::KeyboardModifiers mods;
  if (step.ctrl) mods |= Qt::ControlModifier;
  if (step.alt) mods |= Qt::AltModifier;
  if (step.shift) mods |= Qt::ShiftModifier;
  return mods;
}

void send_key(QWidget* target, const ScriptStep& step) {
  Qt::KeyboardModifiers mods = modifiers_of(step);
  QtKey key = qt_key_of(step.vkey);
  if (key.key == Qt::Key_unknown && step.character) key.key = qt_key_of_char(step.character);
  if (key.keypad) mods |= Qt::KeypadModifier;
  const QString text =
      step.character ? QString(QChar(static_cast<char16_t>(cp1252::to_unicode(step.character)))) : QString();
  QKeyEvent press(QEvent::KeyPress, key.key, mods, text);
  QCoreApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, key.key, mods, text);
  QCoreApplication::sendEvent(target, &release);
}

}  // namespace

void QtDisplay::send_mouse(QtWindow* w, QEvent::Type type, const ScriptStep& step, Qt::MouseButton button) {
  if (type == QEvent::MouseButtonPress) injected_buttons_ |= button;
  if (type == QEvent::MouseButtonRelease) injected_buttons_ &= ~button;
  const QPointF local(step.x, step.y);
  QMouseEvent event(type, local, w->canvas()->mapToGlobal(local), button, injected_buttons_,
                    modifiers_of(step));
  QCoreApplication::sendEvent(w->canvas(), &event);
}

bool QtDisplay::inject(Handle hwnd, const ScriptStep& step) {
  if (step.kind == ScriptStep::POPUP) return inject_popup(step);
  if (step.on_control()) {
    QWidget* c = control(hwnd);
    return c && inject_control(c, step);
  }
  QtWindow* w = window(hwnd);
  if (!w) return false;
  const Qt::MouseButton button = step.right ? Qt::RightButton : Qt::LeftButton;
  switch (step.kind) {
    case ScriptStep::KEY: {
      // Keys go to the control with the focus; what it leaves reaches the window.
      QWidget* focused = w->focusWidget();
      send_key(focused && w->isAncestorOf(focused) ? focused : w->canvas(), step);
      return true;
    }
    case ScriptStep::MOVE: send_mouse(w, QEvent::MouseMove, step, Qt::NoButton); return true;
    case ScriptStep::PRESS: send_mouse(w, QEvent::MouseButtonPress, step, button); return true;
    case ScriptStep::RELEASE: send_mouse(w, QEvent::MouseButtonRelease, step, button); return true;
    case ScriptStep::CLICK:
      send_mouse(w, QEvent::MouseButtonPress, step, button);
      send_mouse(w, QEvent::MouseButtonRelease, step, button);
      return true;
    case ScriptStep::MENU:
      return step.value >= 0 && step.value <= 0xFFFF && w->trigger_menu(static_cast<uint16_t>(step.value));
    case ScriptStep::CLOSE:
      w->close();  // the close event of the title bar's button; the window stays unless accepted
      return true;
    default: return false;  // not input
  }
}

}  // namespace vk::gui::qt
