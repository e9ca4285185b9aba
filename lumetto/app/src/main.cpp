// lumetto: the desktop application. Started by the user, or by the virtual
// camera with the names of its two link channels.
#include <QApplication>

#include "corekit/module.h"
#include "lumetto_app/run.h"
#include "platform/utf.h"

int main(int argc, char** argv) {
  // The command line is taken before Qt reads its own options from argv.
  const std::u16string command_line = lumetto::CommandLine(argc, argv);
  QApplication qt(argc, argv);
  lumetto::RunOptions options;
  options.command_line = command_line;
  options.folders = lumetto::StartupFolders::FromEnvironment(
      platform::ToWide(QCoreApplication::applicationDirPath().toStdString()).c_str());
  // The shell window and its parts plug in here.
  return lumetto::Run(nullptr, options);
}
