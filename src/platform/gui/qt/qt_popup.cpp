// The Qt display's menus: a window's menu bar, and pop-up menus opened at a
// point, whose closing (with the chosen command or none) is reported to the
// window layer; scripted choices from the open pop-up menu.
#include <QMenu>
#include <QTimer>

#include "platform/gui/qt/qt_display.h"
#include "platform/gui/qt/qt_menus.h"

namespace vk::gui::qt {

void QtDisplay::set_menu(Handle hwnd, bool bar, const std::vector<MenuEntry>& items) {
  if (QtWindow* w = window(hwnd)) w->set_menu(bar, items);
}

bool QtDisplay::open_popup(Handle hwnd, int x, int y, const std::vector<MenuEntry>& items) {
  QtWindow* w = window(hwnd);
  if (!w) return false;
  if (popup_) delete popup_.data();
  auto* menu = new QMenu(w);
  popup_ = menu;
  auto chosen = std::make_shared<int>(0);
  fill_menu(menu, items, [chosen](uint16_t id) { *chosen = id; });
  MessageSink* sink = sink_;
  // The menu hides before its chosen action fires: the report waits a turn.
  QObject::connect(menu, &QMenu::aboutToHide, menu, [menu, chosen, sink] {
    QTimer::singleShot(0, menu, [menu, chosen, sink] {
      ViewInput in(ViewInput::POPUP_CLOSED);
      in.value = *chosen;
      if (sink) sink->view_input(0, in);
      menu->deleteLater();
    });
  });
  menu->popup(w->canvas()->mapToGlobal(QPoint(x, y)));
  return true;
}

bool QtDisplay::inject_popup(const ScriptStep& step) {
  auto* menu = qobject_cast<QMenu*>(popup_.data());
  if (!menu) return false;
  if (step.value > 0) {
    QAction* action = find_action(menu, static_cast<uint16_t>(step.value));
    if (!action) return false;
    // A greyed item is passed over, as a click on it does nothing.
    if (action->isEnabled()) action->trigger();
  }
  menu->hide();
  return true;
}

}  // namespace vk::gui::qt
