// lumetto: the desktop application. Started by the user, or by the virtual
// camera with the names of its two link channels. `lumetto --screenshot DIR`
// writes pictures of the shell window and exits.
#include <QApplication>
#include <cstring>

#include "lumetto_app/desktop_parts.h"
#include "lumetto_app/run.h"
#include "lumetto_app/screenshots.h"
#include "platform/utf.h"

int main(int argc, char** argv) {
  // The command line is taken before Qt reads its own options from argv.
  const std::u16string command_line = lumetto::CommandLine(argc, argv);
  const bool screenshots = argc == 3 && std::strcmp(argv[1], "--screenshot") == 0;
  const QString shots = screenshots ? QString::fromLocal8Bit(argv[2]) : QString();
  QApplication qt(argc, argv);
  lumetto::RunOptions options;
  options.command_line = command_line;
  options.folders = lumetto::StartupFolders::FromEnvironment(
      platform::ToWide(QCoreApplication::applicationDirPath().toStdString()).c_str());
  if (screenshots) return lumetto::WriteScreenshots(options.folders, shots);
  lumetto::LumettoParts parts(options.folders.shipped_skins);
  return lumetto::Run(&parts, options);
}
