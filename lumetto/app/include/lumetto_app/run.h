// The desktop application's run, on Qt's event loop: the single-instance
// check, the application context (working folder, lumetto.cfg, locale,
// resource library, tray icon), the splash, the window types, the start
// defaults, the skin library, the shell window, the welcome check, the
// picture, the loop, and everything taken down again in reverse order. Each
// failure ends the run with 0 after a box saying why.
#pragma once

#include <string>

#include "lumetto/startup.h"

namespace lumetto {

class DesktopParts;

struct RunOptions {
  StartupFolders folders;
  // The parameters the program was started with, joined by blanks: empty
  // when the user starts it, the camera's two channel names when the camera
  // does.
  std::u16string command_line;
};

// The loop's exit code, or 0 when start-up stops early or another copy runs.
// Without parts (none plugged in) start-up stops where the shell window
// would be made. A QApplication must exist.
int Run(DesktopParts* parts, const RunOptions& options);

// The command line of argv: the arguments after the program, joined by blanks.
std::u16string CommandLine(int argc, char** argv);

}  // namespace lumetto
