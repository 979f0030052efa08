// The Qt display's window management, event processing and screen, and the
// factory the module exports.
#include "platform/gui/qt/qt_display.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <exception>

namespace vk::gui::qt {

QtDisplay::QtDisplay(const DisplayOptions& options, MessageSink* sink, std::unique_ptr<QtApp> app)
    : options_(options), sink_(sink), app_(std::move(app)) {}

QtDisplay::~QtDisplay() {
  windows_.clear();
  // Deferred deletions of Qt's own objects (message box internals) go now.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Null for an unknown handle, and also for a control, whose widget is kept in controls_ instead.
QtWindow* QtDisplay::window(Handle hwnd) const {
  const auto it = windows_.find(hwnd);
  return it == windows_.end() ? nullptr : it->second.get();
}

void QtDisplay::screen(int& width, int& height, int& bits) {
  const QScreen* s = QGuiApplication::primaryScreen();
  // Off-screen, or with no primary screen, the emulated size is reported with 24 bits per pixel.
  if (options_.offscreen || !s) {
    width = options_.screen_width;
    height = options_.screen_height;
    bits = 24;
    return;
  }
  width = s->geometry().width();
  height = s->geometry().height();
  bits = s->depth();
}

void QtDisplay::create_window(Handle hwnd, const WindowDesc& desc, const Surface* surface) {
  // A window already under this handle is replaced, and the old one is destroyed.
  windows_[hwnd] = std::make_unique<QtWindow>(Poster{sink_, hwnd}, desc, surface);
  windows_[hwnd]->report_activation(app_->interactive());
  // Erased first and appended, so created_ keeps creation order with no duplicates.
  std::erase(created_, hwnd);
  created_.push_back(hwnd);
}

void QtDisplay::destroy_window(Handle hwnd) {
  // A handle is looked up as a control first; only when it is none is it treated as a window.
  if (const auto c = controls_.find(hwnd); c != controls_.end()) {
    delete c->second.data();
    controls_.erase(c);
    return;
  }
  windows_.erase(hwnd);
  std::erase(created_, hwnd);
}

void QtDisplay::set_surface(Handle hwnd, const Surface* surface) {
  if (QtWindow* w = window(hwnd)) w->canvas()->set_surface(surface);
}

void QtDisplay::set_title(Handle hwnd, const std::string& title) {
  if (QtWindow* w = window(hwnd))
    w->setWindowTitle(QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())));
}

void QtDisplay::set_geometry(Handle hwnd, int x, int y, int width, int height) {
  if (QtWindow* w = window(hwnd)) w->place_client(x, y, width, height);
}

void QtDisplay::show(Handle hwnd, int show_state) {
  QtWindow* w = window(hwnd);
  if (!w) return;
  bool activate = false;
  switch (show_state) {
    // Hiding never activates, so it returns before the activation step.
    case sw::HIDE: w->hide(); return;
    case sw::NORMAL:
    case 9:  // restore
      w->showNormal();
      activate = true;
      break;
    case sw::MINIMIZED:
    case 6:  // minimize
    case 7:  // minimized, not active
      w->showMinimized();
      break;
    case sw::MAXIMIZED:
      w->showMaximized();
      activate = true;
      break;
    case sw::SHOW:
      w->show();
      activate = true;
      break;
    default:  // the states that show without activating
      w->show();
      break;
  }
  // Raising and activating happen only where a user sees the windows; off-screen they are skipped.
  if (activate && app_->interactive()) {
    w->raise();
    w->activateWindow();
  }
}

void QtDisplay::update(Handle hwnd, int x, int y, int width, int height) {
  if (QtWindow* w = window(hwnd)) w->canvas()->update(QRect(x, y, width, height));
}

void QtDisplay::set_caret(Handle hwnd, int x, int y, int width, int height) {
  if (QtWindow* w = window(hwnd))
    w->canvas()->set_caret(width > 0 && height > 0 ? QRect(x, y, width, height) : QRect());
}

void QtDisplay::set_cursor(Handle hwnd, const Cursor& cursor) {
  QtWindow* w = window(hwnd);
  if (!w) return;
  // id 0 with at least width × height pixels makes a custom ARGB cursor with its hot spot; for
  // example, 16 by 16 needs 256 values. A shorter array, and any id not listed below, gives the
  // arrow.
  if (cursor.id == 0 && cursor.width > 0 && cursor.height > 0 &&
      cursor.pixels.size() >= static_cast<size_t>(cursor.width) * static_cast<size_t>(cursor.height)) {
    QImage image(cursor.width, cursor.height, QImage::Format_ARGB32);
    for (int y = 0; y < cursor.height; ++y)
      for (int x = 0; x < cursor.width; ++x)
        image.setPixel(x, y, cursor.pixels[static_cast<size_t>(y) * static_cast<size_t>(cursor.width) + static_cast<size_t>(x)]);
    w->canvas()->setCursor(QCursor(QPixmap::fromImage(image), cursor.hot_x, cursor.hot_y));
    return;
  }
  Qt::CursorShape shape = Qt::ArrowCursor;
  switch (cursor.id) {
    case 32513: shape = Qt::IBeamCursor; break;
    case 32514: shape = Qt::WaitCursor; break;
    case 32515: shape = Qt::CrossCursor; break;
    case 32516: shape = Qt::UpArrowCursor; break;
    case 32640: shape = Qt::SizeAllCursor; break;
    case 32641: shape = Qt::BlankCursor; break;
    case 32642: shape = Qt::SizeFDiagCursor; break;
    case 32643: shape = Qt::SizeBDiagCursor; break;
    case 32644: shape = Qt::SizeHorCursor; break;
    case 32645: shape = Qt::SizeVerCursor; break;
    default: break;
  }
  w->canvas()->setCursor(shape);
}

void QtDisplay::show_cursor(bool visible) {
  // Qt keeps a stack of override cursors, so this check makes each hide push one override and the
  // next show pop that same one.
  if (visible == cursor_visible_) return;
  cursor_visible_ = visible;
  if (visible) QGuiApplication::restoreOverrideCursor();
  else QGuiApplication::setOverrideCursor(Qt::BlankCursor);
}

void QtDisplay::process_events(int wait_ms) {
  if (wait_ms > 0) {
    // The timer ends the wait when nothing else arrives first.
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(wait_ms);
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  } else if (wait_ms < 0) {
    // A negative wait blocks until an event arrives; zero does not wait at all.
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  // Then everything pending is handled without waiting.
  QCoreApplication::processEvents();
  // Objects released with deleteLater are deleted at the end of each pass.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void QtDisplay::beep() { QApplication::beep(); }

}  // namespace vk::gui::qt

extern "C" __attribute__((visibility("default"))) vk::gui::Display* veskar_create_qt_display(
    const vk::gui::DisplayOptions* options, vk::gui::MessageSink* sink, std::string* error) {
  try {
    // Null options mean default options.
    const vk::gui::DisplayOptions o = options ? *options : vk::gui::DisplayOptions{};
    std::string reason;
    auto app = vk::gui::qt::QtApp::start(o, reason);
    if (!app) {
      // The error pointer is optional; without it, only the null result tells of the failure.
      if (error) *error = reason;
      return nullptr;
    }
    return new vk::gui::qt::QtDisplay(o, sink, std::move(app));
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return nullptr;
  }
}
