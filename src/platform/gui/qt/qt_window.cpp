// Top-level windows: menu bar and canvas layout, placement by client area,
// and WM_SIZE / WM_MOVE / WM_COMMAND / WM_CLOSE for what the user does.
#include "platform/gui/qt/qt_window.h"

#include <QAction>
#include <QCloseEvent>
#include <algorithm>

namespace vk::gui::qt {

// A pop-up gets a window without a frame, and only a window that is neither pop-up nor dialog can
// be resized.
QtWindow::QtWindow(const Poster& post, const WindowDesc& desc, const Surface* surface)
    : QWidget(nullptr, desc.popup ? Qt::Window | Qt::FramelessWindowHint : Qt::Window),
      post_(post),
      sizable_(desc.sizable && !desc.popup && !desc.dialog) {
  setWindowTitle(QString::fromUtf8(desc.title.data(), static_cast<qsizetype>(desc.title.size())));
  canvas_ = new Canvas(this, post_, surface);
  // Focusing the window hands the keyboard focus to the canvas.
  setFocusProxy(canvas_);
  if (desc.menu_bar) set_menu(true, desc.menu);
  // This runs after the menu bar is built, so its height is known when the window is placed.
  place_client(desc.x, desc.y, desc.width, desc.height);
}

QtWindow::~QtWindow() {
  // With no sink the Poster drops messages, so events raised while the window is torn down post
  // nothing.
  post_.sink = nullptr;
  canvas_->silence();
}

int QtWindow::menu_height(int width) const {
  if (!menu_) return 0;
  const int h = menu_->heightForWidth(width);
  // heightForWidth gives -1 when the bar does not trade height for width; the size hint is used
  // instead.
  return h >= 0 ? h : menu_->sizeHint().height();
}

void QtWindow::place_client(int x, int y, int w, int h) {
  w = std::max(w, 0);
  h = std::max(h, 0);
  const int bar = menu_height(w);
  // These are preset to the requested placement, so the resize and move events that follow post no
  // WM_SIZE or WM_MOVE for the program's own call.
  reported_size_ = QSize(w, h);
  reported_pos_ = QPoint(x, y);
  if (!sizable_) setFixedSize(w, h + bar);
  // A top-level's geometry excludes the window manager's frame.
  setGeometry(x, y - bar, w, h + bar);
  lay_out();  // a hidden window gets its resize event only when shown
}

void QtWindow::set_menu(bool bar, const std::vector<MenuEntry>& items) {
  if (!bar) {
    delete menu_;
    menu_ = nullptr;
  } else {
    if (!menu_) {
      menu_ = new QMenuBar(this);
      menu_->setNativeMenuBar(false);  // in the window, where the client area is measured from
      menu_->show();
    }
    menu_->clear();
    const Poster post = post_;
    // Each chosen command posts WM_COMMAND with the id in wparam and 0 in lparam.
    fill_menu(menu_, items, [post](uint16_t id) { post(wm::COMMAND, id, 0); });
  }
  lay_out();
}

bool QtWindow::trigger_menu(uint16_t id) {
  if (!menu_) return false;
  QAction* action = find_action(menu_, id);
  if (!action) return false;
  // A greyed item is chosen in vain: it sends no command.
  if (action->isEnabled()) action->trigger();
  // True means only that the id exists; a greyed item still returns true.
  return true;
}

void QtWindow::lay_out() {
  const int bar = menu_height(width());
  if (menu_) menu_->setGeometry(0, 0, width(), bar);
  canvas_->setGeometry(0, bar, width(), std::max(0, height() - bar));
}

void QtWindow::report_size() {
  // The kind goes out as WM_SIZE's wparam: 0 restored, 1 minimized, 2 maximized.
  const int kind = isMinimized() ? 1 : isMaximized() ? 2 : 0;
  const QSize size = canvas_->size();
  if (kind == reported_kind_ && size == reported_size_) return;
  reported_kind_ = kind;
  reported_size_ = size;
  post_(wm::SIZE, static_cast<uint16_t>(kind),
        make_long(static_cast<uint16_t>(size.width()), static_cast<uint16_t>(size.height())));
}

void QtWindow::report_move() {
  // The client position is the window's top-left plus the canvas offset below the menu bar.
  const QPoint pos = geometry().topLeft() + canvas_->pos();
  if (pos == reported_pos_) return;
  reported_pos_ = pos;
  post_(wm::MOVE, 0, make_long(static_cast<uint16_t>(pos.x()), static_cast<uint16_t>(pos.y())));
}

void QtWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  lay_out();
  report_size();
}

void QtWindow::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  report_move();
}

void QtWindow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && report_activation_ && isActiveWindow() && post_.sink)
    post_.sink->view_input(post_.hwnd, ViewInput(ViewInput::ACTIVATED));
  // A state change can alter the kind without any resize event.
  if (event->type() == QEvent::WindowStateChange) report_size();
}

void QtWindow::closeEvent(QCloseEvent* event) {
  // The window stays open; the program decides through WM_CLOSE.
  event->ignore();
  post_(wm::CLOSE, 0, 0);
}

}  // namespace vk::gui::qt
