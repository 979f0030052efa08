// The Qt display's services beside windows: the system clipboard, and host
// events (the end of a started program) that end a wait for events.
#include <QClipboard>
#include <QGuiApplication>

#include "platform/gui/qt/qt_display.h"

namespace vk::gui::qt {

void QtDisplay::watch(int fd) {
  watched_.reset();
  if (fd >= 0) watched_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
}

bool QtDisplay::clipboard_text(std::string& utf8) {
  const QClipboard* c = QGuiApplication::clipboard();
  if (!c) return false;
  utf8 = c->text().toStdString();
  return true;
}

bool QtDisplay::set_clipboard_text(const std::string& utf8) {
  QClipboard* c = QGuiApplication::clipboard();
  if (!c) return false;
  c->setText(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
  return true;
}

bool QtDisplay::clear_clipboard() {
  QClipboard* c = QGuiApplication::clipboard();
  if (!c) return false;
  c->clear();
  return true;
}

}  // namespace vk::gui::qt
