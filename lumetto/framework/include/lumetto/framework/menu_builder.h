// Menus of the resource library as toolkit menus: each command item an
// action carrying its command number, popups as sub-menus, "&" marking the
// mnemonic as it does in the library.
#pragma once

#include <QMenu>
#include <functional>
#include <memory>
#include <vector>

#include "corekit/resource_menu.h"

namespace lumetto {

// The menu of the items; chosen items are told to on_command.
std::unique_ptr<QMenu> BuildMenu(const std::vector<APP_CFG::MenuItem>& items,
                                 const std::function<void(unsigned command)>& on_command);

// The items a menu resource opens with: its first popup's, or, for a menu
// without popups, its own.
const std::vector<APP_CFG::MenuItem>& FirstSubMenu(const APP_CFG::Menu& menu);

// The action of the command, searched into sub-menus; null when none.
QAction* FindCommand(const QMenu* menu, unsigned command);
// The command of the item shown as the default, searched into sub-menus by
// their default items; 0 when there is none.
unsigned DefaultCommand(const QMenu* menu);

}  // namespace lumetto
