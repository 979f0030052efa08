// Painting of a window's client area (the surface's pixels, white beyond
// them, the caret inverting what it covers) and its focus messages.
#include "platform/gui/qt/qt_canvas.h"

#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <algorithm>

namespace vk::gui::qt {

Canvas::Canvas(QWidget* parent, const Poster& post, const Surface* surface)
    : QWidget(parent), post_(post), surface_(surface) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
}

void Canvas::set_surface(const Surface* surface) {
  surface_ = surface;
  update();
}

void Canvas::set_caret(const QRect& caret) {
  if (caret == caret_) return;
  update(caret_);
  caret_ = caret;
  update(caret_);
}

void Canvas::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  const QRect area = event->rect();
  QRect shown;
  const Surface* s = surface_;
  if (s && s->width > 0 && s->height > 0 &&
      s->pixels.size() >= static_cast<size_t>(s->width) * static_cast<size_t>(s->height)) {
    // The surface's pixels are RGB32 already: each run of rows that lies in
    // sequence is wrapped without a copy.
    shown = QRect(0, 0, s->width, s->height);
    const QRect part = area & shown;
    for (int y = part.top(); y <= part.bottom();) {
      const int rows = std::min(s->rows_in_sequence(y), part.bottom() + 1 - y);
      const QImage image(reinterpret_cast<const uchar*>(s->row(y)), s->width, rows, s->width * 4,
                         QImage::Format_RGB32);
      painter.drawImage(QPoint(part.left(), y), image, QRect(part.left(), 0, part.width(), rows));
      y += rows;
    }
  }
  for (const QRect& r : QRegion(area).subtracted(QRegion(shown))) painter.fillRect(r, Qt::white);
  if (caret_.intersects(area)) {
    // White minus the pixel: the caret inverts what it covers.
    painter.setCompositionMode(QPainter::CompositionMode_Difference);
    painter.fillRect(caret_ & area, Qt::white);
  }
}

void Canvas::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  // The window itself has the focus again (a click beside its controls).
  if (post_.sink) post_.sink->view_input(post_.hwnd, ViewInput(ViewInput::FOCUSED));
  post_(wm::SETFOCUS, 0, 0);
}

void Canvas::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  post_(wm::KILLFOCUS, 0, 0);
}

}  // namespace vk::gui::qt
