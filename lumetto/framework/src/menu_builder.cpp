/*
 * Turns a configured tree of menu items into a QMenu, nesting popups recursively. Each command
 * number is stored in its action's data, and triggering the action calls on_command with that
 * number. FindCommand and DefaultCommand later read that data back, searching submenus depth
 * first. FirstSubMenu picks the items of the first popup.
 */
#include "lumetto/framework/menu_builder.h"

namespace lumetto {

namespace {

void AddItems(QMenu& menu, const std::vector<APP_CFG::MenuItem>& items,
              const std::function<void(unsigned)>& on_command) {
  for (const APP_CFG::MenuItem& item : items) {
    const QString text = QString::fromStdWString(item.text);
    switch (item.type) {
      case APP_CFG::MenuItem::Type::Separator: menu.addSeparator(); break;
      // Recurses into the popup's own items; the submenu that addMenu creates is owned by its
      // parent menu.
      case APP_CFG::MenuItem::Type::Popup: AddItems(*menu.addMenu(text), item.items, on_command); break;
      case APP_CFG::MenuItem::Type::Command: {
        QAction* action = menu.addAction(text);
        const unsigned command = item.command;
        action->setData(command);
        // The callback is copied into the lambda, so it stays valid after BuildMenu returns. An
        // empty function is skipped when the action triggers.
        QObject::connect(action, &QAction::triggered, action, [on_command, command] {
          if (on_command) on_command(command);
        });
        break;
      }
    }
  }
}

}  // namespace

std::unique_ptr<QMenu> BuildMenu(const std::vector<APP_CFG::MenuItem>& items,
                                 const std::function<void(unsigned command)>& on_command) {
  auto menu = std::make_unique<QMenu>();
  AddItems(*menu, items, on_command);
  return menu;
}

const std::vector<APP_CFG::MenuItem>& FirstSubMenu(const APP_CFG::Menu& menu) {
  for (const APP_CFG::MenuItem& item : menu.items)
    if (item.type == APP_CFG::MenuItem::Type::Popup) return item.items;
  // When no top-level item is a popup, the whole top level is returned.
  return menu.items;
}

QAction* FindCommand(const QMenu* menu, unsigned command) {
  if (!menu) return nullptr;
  for (QAction* action : menu->actions()) {
    if (action->menu()) {
      // Submenus are searched before the later actions of this menu, so the first match in
      // depth-first order wins.
      if (QAction* found = FindCommand(action->menu(), command)) return found;
    } else if (!action->isSeparator() && action->data().toUInt() == command) {
      return action;
    }
  }
  return nullptr;
}

unsigned DefaultCommand(const QMenu* menu) {
  const QAction* action = menu ? menu->defaultAction() : nullptr;
  if (!action) return 0;
  // A default action that opens a submenu defers to that submenu's default. A result of 0 means no
  // default was found.
  if (action->menu()) return DefaultCommand(action->menu());
  return action->data().toUInt();
}

}  // namespace lumetto
