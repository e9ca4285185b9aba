/*
 * Turns an accelerator table from the application's resource library into Qt shortcuts on a
 * window. QtKeyText rewrites the library's key names into Qt's portable spelling, and
 * InstallAccelerators makes one window-wide shortcut per readable entry that hands the entry's
 * command number to the given callback.
 */
#include "lumetto_app/accelerators.h"

#include <QKeySequence>
#include <QShortcut>
#include <QWidget>
#include <string>

#include "corekit/application.h"
#include "corekit/resource_menu.h"

namespace lumetto {

namespace {

// The library's key names where Qt spells them otherwise.
QString QtKeyText(std::string text) {
  for (const auto& [ours, qt] : {std::pair{"Escape", "Esc"},
                                 {"Enter", "Return"},
                                 {"Insert", "Ins"},
                                 {"Delete", "Del"},
                                 {"PageUp", "PgUp"},
                                 {"PageDown", "PgDown"}}) {
    const std::string name(ours);
    // The name must end the text and either be all of it or follow a '+', so "Shift+Insert"
    // becomes "Shift+Ins" while a longer key name that merely ends in "Insert" stays untouched.
    if (text.size() >= name.size() && text.compare(text.size() - name.size(), name.size(), name) == 0 &&
        (text.size() == name.size() || text[text.size() - name.size() - 1] == '+'))
      text.replace(text.size() - name.size(), name.size(), qt);
  }
  return QString::fromStdString(text);
}

}  // namespace

int InstallAccelerators(const APP_CFG::Application& application, unsigned table, QWidget* window,
                        const std::function<void(unsigned command)>& command) {
  // No resources or no such table means no shortcuts, reported as 0.
  if (!application.HasResources()) return 0;
  const auto accelerators = application.GetResources().LoadAcceleratorsW(table);
  if (!accelerators) return 0;
  int made = 0;
  for (const APP_CFG::Accelerator& accelerator : *accelerators) {
    const QKeySequence keys(QtKeyText(APP_CFG::AcceleratorKeyText(accelerator)), QKeySequence::PortableText);
    // Text Qt cannot parse gives an empty sequence; such entries are skipped and not counted.
    if (keys.isEmpty()) continue;
    auto* shortcut = new QShortcut(keys, window);
    shortcut->setContext(Qt::WindowShortcut);
    const unsigned number = accelerator.command;
    // The number is captured by value, so each shortcut reports its own command.
    QObject::connect(shortcut, &QShortcut::activated, window, [command, number] { command(number); });
    ++made;
  }
  return made;
}

}  // namespace lumetto
