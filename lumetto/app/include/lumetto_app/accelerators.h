// An accelerator table of the resource library as shortcuts of a window:
// each key sends its command number while the window (or a child) has the
// focus. The shell window installs table 117 this way.
#pragma once

#include <functional>

class QWidget;
namespace APP_CFG {
class Application;
}

namespace lumetto {

inline constexpr unsigned kShellAccelerators = 117;

// The number of shortcuts made; 0 when the table is missing.
int InstallAccelerators(const APP_CFG::Application& application, unsigned table, QWidget* window,
                        const std::function<void(unsigned command)>& command);

}  // namespace lumetto
