// The client area of a window: shows the window's surface and its caret,
// and reports keys, mouse and focus as Windows messages.
#pragma once
#include <QRect>
#include <QWidget>

#include "platform/gui/qt/qt_input.h"
#include "platform/gui/surface.h"

namespace vk::gui::qt {

class Canvas : public QWidget {
 public:
  Canvas(QWidget* parent, const Poster& post, const Surface* surface);

  void set_surface(const Surface* surface);
  // An empty rectangle hides the caret.
  void set_caret(const QRect& caret);
  // Posts nothing from now on.
  void silence() { post_.sink = nullptr; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override { post_key(post_, *event); }
  void keyReleaseEvent(QKeyEvent* event) override { post_key(post_, *event); }
  void mousePressEvent(QMouseEvent* event) override { post_mouse(post_, *event); }
  void mouseReleaseEvent(QMouseEvent* event) override { post_mouse(post_, *event); }
  void mouseDoubleClickEvent(QMouseEvent* event) override { post_mouse(post_, *event); }
  void mouseMoveEvent(QMouseEvent* event) override { post_mouse(post_, *event); }
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  // Tab and Backtab are keys of the program, not focus moves.
  bool focusNextPrevChild(bool) override { return false; }


 private:
  Poster post_;
  const Surface* surface_;
  QRect caret_;
};

}  // namespace vk::gui::qt
