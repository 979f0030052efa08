// Menus as Qt shows them: actions from the window layer's menu entries
// (checked, greyed, separators, drop-down menus, "&" mnemonics), and the
// search of an action by its command id.
#pragma once
#include <QAction>
#include <QWidget>
#include <functional>
#include <vector>

#include "platform/gui/menus.h"

namespace vk::gui::qt {

// Adds the entries' actions to a menu or menu bar; a chosen command calls `chosen`.
void fill_menu(QWidget* menu, const std::vector<MenuEntry>& items, const std::function<void(uint16_t)>& chosen);
// The action of a command id under a menu or menu bar, nullptr when there is none.
QAction* find_action(QWidget* menu, uint16_t id);

}  // namespace vk::gui::qt
