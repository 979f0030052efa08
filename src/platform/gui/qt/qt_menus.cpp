// Building Qt menus from menu entries and finding their actions.
#include "platform/gui/qt/qt_menus.h"

#include <QMenu>

namespace vk::gui::qt {
namespace {

QString qs(const std::string& utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

// Nesting limit shared by fill and find: entries deeper than 16 drop-down levels are neither built
// nor searched.
constexpr int kDeepest = 16;

void fill(QWidget* menu, const std::vector<MenuEntry>& items, const std::function<void(uint16_t)>& chosen, int depth) {
  if (depth > kDeepest) return;
  for (const MenuEntry& e : items) {
    const bool greyed = (e.flags & (mf::GRAYED | mf::DISABLED)) != 0;
    // A plain item with id 0 and no text counts as a separator, just like an entry flagged as one.
    if (e.separator() || (!e.drop_down() && e.id == 0 && e.text.empty())) {
      auto* separator = new QAction(menu);
      separator->setSeparator(true);
      menu->addAction(separator);
      continue;
    }
    if (e.drop_down()) {
      // The submenu is parented to its menu, so it is destroyed with it; greying it disables
      // everything beneath it.
      auto* sub = new QMenu(qs(e.text), menu);
      sub->setEnabled(!greyed);
      fill(sub, e.items, chosen, depth + 1);
      menu->addAction(sub->menuAction());
      continue;
    }
    auto* action = new QAction(qs(e.text), menu);
    // The id is stored as an int, and find compares it through toInt.
    action->setData(static_cast<int>(e.id));
    action->setCheckable((e.flags & mf::CHECKED) != 0);
    action->setChecked((e.flags & mf::CHECKED) != 0);
    // A greyed or disabled item sends no command.
    action->setEnabled(!greyed);
    const uint16_t id = e.id;
    // The lambda keeps its own copy of chosen, and the action as context ends the connection when
    // the action is destroyed.
    QObject::connect(action, &QAction::triggered, action, [chosen, id] { chosen(id); });
    menu->addAction(action);
  }
}

// The search is depth first in menu order, so with duplicate ids the first one met wins, even
// inside an earlier submenu.
QAction* find(QWidget* menu, uint16_t id, int depth) {
  if (depth > kDeepest) return nullptr;
  for (QAction* a : menu->actions()) {
    if (QMenu* sub = a->menu()) {
      if (QAction* inner = find(sub, id, depth + 1)) return inner;
    } else if (!a->isSeparator() && a->data().isValid() && a->data().toInt() == id) {
      return a;
    }
  }
  return nullptr;
}

}  // namespace

void fill_menu(QWidget* menu, const std::vector<MenuEntry>& items, const std::function<void(uint16_t)>& chosen) {
  fill(menu, items, chosen, 0);
}

QAction* find_action(QWidget* menu, uint16_t id) { return find(menu, id, 0); }

}  // namespace vk::gui::qt
