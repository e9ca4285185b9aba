/*
 * Starts the desktop application. Run keeps a single instance, joins a link offered by a running
 * camera feeder when started with no command line, prepares the application context and tray icon,
 * then hands over to RunWindows. RunWindows shows a splash only when there is no command line,
 * registers window classes, opens the skin library and creates the shell window. Only then does it
 * open the message and socket paths other processes use, and it runs the Qt event loop. Each
 * failure shows an error box and returns 0.
 */
#include "lumetto_app/run.h"

#include <QApplication>
#include <QPointer>
#include <memory>

#include "corekit/application.h"
#include "lumetto/config_schema.h"
#include "lumetto/framework/tray_notify_icon.h"
#include "lumetto_app/error_box.h"
#include "lumetto_app/instance_lock.h"
#include "lumetto_app/previewer.h"
#include "lumetto_app/shell_messages.h"
#include "lumetto_app/shell_socket_server.h"
#include "lumetto_app/shell_window.h"
#include "lumetto_app/ui_text.h"
#include "platform/link_offer.h"
#include "platform/report.h"
#include "platform/utf.h"

namespace lumetto {

namespace {

// Reports of the libraries in this process (the camera's, in local mode):
// shown over the picture, on the main thread, while there is one.
class ReportsOverPicture {
 public:
  explicit ReportsOverPicture(Previewer* previewer) : previewer_(previewer) {
    // The sink may be called from any thread: the text is collapsed onto one line and posted to
    // the main thread. The sink it replaces is kept and put back on destruction.
    previous_ = platform::SetReportSink([this](const std::string& text, const std::string&) {
      const QString line = QString::fromStdString(text).simplified();
      QMetaObject::invokeMethod(
          qApp,
          [previewer = previewer_, line] {
            // The QPointer is copied into the posted call, so a report that arrives after the
            // previewer is destroyed is dropped instead of drawn.
            if (previewer) previewer->ShowProblem(line);
          },
          Qt::QueuedConnection);
    });
  }
  ~ReportsOverPicture() { platform::SetReportSink(std::move(previous_)); }

 private:
  QPointer<Previewer> previewer_;
  platform::ReportSink previous_;
};

// The steps after the application context, up to the end of the loop.
int RunWindows(APP_CFG::Application& application, DesktopParts& parts, const RunOptions& options) {
  const bool splash = options.command_line.empty();
  if (splash) parts.OpenSplash(application);
  if (!parts.RegisterWindowClasses(application)) {
    ErrorBox(application, kTextTitle, kTextWindowClassesFailed, nullptr);
    parts.EndSplash();
    return 0;
  }
  APP_CFG::IniFile& file = application.GetConfigurationFile();
  const std::wstring skins = WriteStartDefaults(file, options.folders.skins);
  if (!parts.OpenSkinLibrary(application, skins)) {
    ErrorBox(application, kTextTitle, kTextSkinLibraryFailed, nullptr);
    parts.EndSplash();
    return 0;
  }
  // Made only after the library opened, so it closes the library on every later return: a shell
  // window failure or the normal end of the loop.
  struct SkinLibraryClose {
    DesktopParts& parts;
    ~SkinLibraryClose() { parts.CloseSkinLibrary(); }
  } closeSkins{parts};

  const bool minimized = file.GetBool(config::kGeneral, config::kWindowMinimized, 0) != 0;
  std::unique_ptr<ShellWindow> shell = parts.MakeShellWindow(application, minimized);
  if (!shell || !shell->Create(options.command_line)) {
    ErrorBox(application, kTextTitle, kTextShellWindowFailed, nullptr);
    parts.EndSplash();
    return 0;
  }
  // From here on other processes reach the shell window.
  ShellMessages messages(*shell, shell->Preview());
  ShellSocketServer socket(messages);
  socket.Listen();
  // Declared last among these, so it is destroyed first and no report is posted to the preview
  // while the socket and messages are torn down.
  const ReportsOverPicture reports(&shell->Preview());

  parts.EndSplash();
  parts.WelcomeCheck(application, shell->Widget());
  shell->Show(minimized);
  // A preview that fails to start is reported, but the window and loop still run.
  if (!shell->Preview().Start()) ErrorBox(application, kTextTitle, kTextPreviewFailed, shell->Widget());
  const int code = QApplication::exec();
  // The socket is closed before the shell window is destroyed, so no new connection reaches a
  // window that is going away.
  socket.Close();
  shell.reset();
  return code;
}

}  // namespace

int Run(DesktopParts* parts, const RunOptions& given) {
  InstanceLock lock;
  // When the check reports true, this process ends before any context or window is made.
  if (SingleInstanceCheck(lock, given.command_line)) return 0;
  // Started on its own while the camera feeder runs: the camera is the
  // feeder's, so the application joins its link as if the feeder had started it.
  RunOptions options = given;
  if (options.command_line.empty()) options.command_line = platform::ToUtf16(platform::OfferedLink());

  APP_CFG::Application application(nullptr);
  const StartupResult prepared = PrepareApplication(application, options.folders);
  if (prepared.failure) {
    ErrorBox(kStartupTitle, prepared.failure, nullptr);
    return 0;
  }
  if (!application.AddTrayIcon(&TrayNotifyIcon::Make)) {
    ErrorBox(application, kTextTitle, kTextTrayIconFailed, nullptr);
    return 0;
  }
  QApplication::setApplicationDisplayName(UiText(application, kTextTitle));
  // Parts are checked only after the context and tray icon exist, so the error box can use the
  // application's texts.
  if (!parts) {
    ErrorBox(application, kTextTitle, kTextShellWindowFailed, nullptr);
    return 0;
  }
  return RunWindows(application, *parts, options);
}

std::u16string CommandLine(int argc, char** argv) {
  std::string line;
  // Joins the arguments after the program name with single spaces, dropping any quoting. For
  // example, {"app", "a b", "c"} gives "a b c", which cannot be told apart from three arguments.
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line += ' ';
    line += argv[i];
  }
  return platform::ToUtf16(line);
}

}  // namespace lumetto
