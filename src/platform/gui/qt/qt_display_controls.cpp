// The Qt display's controls: their views inside a window's client area,
// the keyboard focus, and the picture of a window as the user sees it.
#include <QImage>
#include <algorithm>
#include <QPixmap>

#include "platform/gui/qt/qt_controls.h"
#include "platform/gui/qt/qt_display.h"

namespace vk::gui::qt {

// A QPointer turns null once its widget is destroyed with its window, so a stale entry reads the
// same as an unknown handle.
QWidget* QtDisplay::control(Handle hwnd) const {
  const auto it = controls_.find(hwnd);
  return it == controls_.end() ? nullptr : it->second.data();
}

void QtDisplay::create_control(Handle hwnd, Handle parent, const ControlView& view) {
  QWidget* host = nullptr;
  // The parent is first taken as a top-level window, whose canvas hosts the control, then as a
  // control for nested ones; an unknown parent drops the request.
  if (QtWindow* w = window(parent)) host = w->canvas();
  else host = control(parent);
  if (!host) return;
  QWidget* widget = make_control(host, hwnd, view, sink_);
  // A handle that is created again overwrites its entry; the old widget stays with its parent
  // widget.
  controls_[hwnd] = widget;
}

void QtDisplay::update_control(Handle hwnd, const ControlView& view, unsigned what) {
  if (QWidget* w = control(hwnd)) qt::update_control(w, view, what);
}

void QtDisplay::set_focus(Handle hwnd) {
  if (QWidget* c = control(hwnd)) {
    if (!c->hasFocus()) c->setFocus(Qt::OtherFocusReason);
  } else if (QtWindow* w = window(hwnd)) {
    if (!w->canvas()->hasFocus()) w->canvas()->setFocus(Qt::OtherFocusReason);
  }
}

bool QtDisplay::window_picture(Handle hwnd, std::vector<uint32_t>& pixels, int& width, int& height) {
  QtWindow* w = window(hwnd);
  if (!w) return false;
  // Only the canvas is grabbed, so the menu bar and the frame are left out.
  const QImage image = w->canvas()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  if (image.isNull()) return false;
  width = image.width();
  height = image.height();
  pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  // Rows are copied one scan line at a time into a packed buffer of width × height; in a 3×2
  // image, row 1 fills pixels[3..5].
  for (int y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(image.constScanLine(y));
    std::copy(row, row + width, pixels.begin() + static_cast<std::ptrdiff_t>(y) * width);
  }
  return true;
}

}  // namespace vk::gui::qt
