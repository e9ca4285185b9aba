// The run from start to teardown with the application's parts recording
// what is asked of them: the order of the steps, no splash with a command
// line, each failure's box and what it leaves undone, the picture that does
// not start, and the loop's exit code.
#include "lumetto_app/run.h"

#include <QTimer>
#include <fstream>
#include <thread>

#include "app_test_env.h"
#include "lumetto/startup.h"
#include "lumetto_app/previewer.h"
#include "lumetto_app/shell_window.h"
#include "lumetto_app/ui_text.h"
#include "platform/report.h"
#include "platform/utf.h"

namespace {

using namespace app_test;
using namespace lumetto;

using Steps = std::vector<std::string>;

// A shell window that writes each call into the shared step list. Its previewer is begun in Create
// only when the flag passed as `preview` is true, so a false flag leaves the picture never
// started.
struct Window final : ShellWindow {
  Window(const APP_CFG::Application& application, Steps& steps, bool preview)
      : preview_(application), steps_(steps), begin_(preview) {}
  ~Window() override {
    // The first test expects the report sent from Show's thread to arrive here, as the previewer's
    // problem text, and not as a box.
    if (!preview_.ProblemText().isEmpty()) steps_.push_back("shown: " + preview_.ProblemText().toStdString());
    steps_.push_back("destroy window");
  }
  // The command line is recorded after UTF-8 conversion, so an empty one gives the step "create "
  // with its trailing space.
  bool Create(const std::u16string& command_line) override {
    steps_.push_back("create " + platform::ToUtf8(command_line));
    if (begin_) preview_.Begin(command_line, false);
    return true;
  }
  void Show(bool minimized) override {
    steps_.push_back(minimized ? "show minimized" : "show");
    // Again and again: a box shown before the loop runs takes the first
    // exit for its own loop.
    QObject::connect(&quit_, &QTimer::timeout, [] { QCoreApplication::exit(7); });
    // The timer repeats every 50 ms. When the loop it ends is Run's own, Run returns 7, so the
    // tests take a result of 7 as proof that the loop ran.
    quit_.start(50);
    // A library's report from any thread (the camera's, in local mode).
    std::thread([] { platform::Report("The camera is busy.", "Lumetto VCam Filter"); }).join();
  }
  QWidget* Widget() override { return &preview_; }
  Previewer& Preview() override { return preview_; }
  void Activate() override {}

  Previewer preview_;
  Steps& steps_;
  // Whether Create begins the preview; copied from Parts::preview.
  bool begin_;
  // The timer is owned by the window, so no further exit is posted once Run has destroyed the
  // window.
  QTimer quit_;
};

// The application's parts as recorders. Each call appends a step. Setting one flag false makes
// that part fail: classes and skins through their results, window by returning no window, and
// preview through the window it makes.
struct Parts final : DesktopParts {
  Steps steps;
  bool classes = true, skins = true, window = true, preview = true;
  void OpenSplash(APP_CFG::Application&) override { steps.push_back("splash"); }
  void EndSplash() override { steps.push_back("end splash"); }
  bool RegisterWindowClasses(APP_CFG::Application&) override {
    steps.push_back("classes");
    return classes;
  }
  bool OpenSkinLibrary(APP_CFG::Application&, const std::wstring& folder) override {
    steps.push_back("skins " + platform::ToUtf8(folder));
    return skins;
  }
  void CloseSkinLibrary() override { steps.push_back("close skins"); }
  // The window holds `steps` by reference, so it must be destroyed before this Parts. Run destroys
  // it before returning, which the "destroy window" step shows.
  std::unique_ptr<ShellWindow> MakeShellWindow(APP_CFG::Application& application, bool minimized) override {
    steps.push_back(minimized ? "window minimized" : "window");
    return window ? std::make_unique<Window>(application, steps, preview) : nullptr;
  }
  // A non-null owner is the shell window's widget. Every test expects "welcome over the window".
  void WelcomeCheck(APP_CFG::Application&, QWidget* owner) override {
    steps.push_back(owner ? "welcome over the window" : "welcome");
  }
};

class RunTest : public AppTest {
 protected:
  // Run writes lumetto.cfg into the working folder (the first test checks it). Locales come from
  // the build, so box texts can be looked up in the real language files.
  RunOptions Options(const std::u16string& command_line = {}) {
    RunOptions options;
    options.folders.working = (dir_ / "config").wstring();
    options.folders.skins = (dir_ / "skins").wstring();
    options.folders.locales = fs::path(LUMETTO_LOCALES_DIR).wstring();
    options.command_line = command_line;
    return options;
  }
  // Expected box texts are taken through the same UI string lookup, so the tests do not depend on
  // the wording.
  QString Text(unsigned id) { return UiText(*application_, id); }
  // The step OpenSkinLibrary records for this test's skins folder.
  std::string Skins() { return "skins " + (dir_ / "skins").string(); }
};

// Teardown runs in reverse: the window is destroyed before the skins close. The splash ends only
// after the window is created, and the welcome check comes before the window is shown.
TEST_F(RunTest, StepsInOrderAndTeardownInReverse) {
  Parts parts;
  BoxWatcher boxes;
  EXPECT_EQ(lumetto::Run(&parts, Options()), 7);
  EXPECT_EQ(parts.steps,
            (Steps{"splash", "classes", Skins(), "window", "create ", "end splash", "welcome over the window", "show",
                   "shown: The camera is busy.", "destroy window", "close skins"}));
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  EXPECT_TRUE(fs::exists(dir_ / "config" / "lumetto.cfg"));
}

// A configured minimized window shows as "window minimized" and "show minimized". The command line
// removes only "splash"; "end splash" is still recorded.
TEST_F(RunTest, WithACommandLineNoSplashAndTheWindowStartsMinimizedWhenConfigured) {
  fs::create_directories(dir_ / "config");
  std::ofstream(dir_ / "config" / "lumetto.cfg") << "[General]\nwindow:minimized=1\n";
  Parts parts;
  BoxWatcher boxes;
  EXPECT_EQ(lumetto::Run(&parts, Options(u"IPC_a IPC_b")), 7);
  EXPECT_EQ(parts.steps, (Steps{"classes", Skins(), "window minimized", "create IPC_a IPC_b", "end splash",
                                "welcome over the window", "show minimized", "shown: The camera is busy.",
                                "destroy window", "close skins"}));
}

// Each case breaks one part through a pointer to its flag. The expected steps show what stays
// undone: the skins are closed only when they were opened, and the splash always ends.
TEST_F(RunTest, EachFailureShowsItsBoxAndStopsWithZero) {
  struct Case {
    bool Parts::*broken;
    unsigned text;
    Steps steps;
  };
  const Case cases[] = {
      {&Parts::classes, kTextWindowClassesFailed, {"splash", "classes", "end splash"}},
      {&Parts::skins, kTextSkinLibraryFailed, {"splash", "classes", Skins(), "end splash"}},
      {&Parts::window, kTextShellWindowFailed, {"splash", "classes", Skins(), "window", "end splash", "close skins"}},
  };
  for (const Case& c : cases) {
    Parts parts;
    // Only the selected flag turns false; the other parts keep working.
    parts.*c.broken = false;
    BoxWatcher boxes;
    EXPECT_EQ(lumetto::Run(&parts, Options()), 0);
    EXPECT_EQ(parts.steps, c.steps);
    EXPECT_EQ(boxes.texts, QStringList{Text(c.text)});
  }
  // The start-up failures before any resources come in built-in words.
  Parts parts;
  // An empty working folder fails before any part is asked for anything, so the step list stays
  // empty.
  RunOptions options = Options();
  options.folders.working.clear();
  BoxWatcher boxes;
  EXPECT_EQ(lumetto::Run(&parts, options), 0);
  EXPECT_TRUE(parts.steps.empty());
  // No resources are loaded yet, so the box uses the built-in constant and not UiText.
  EXPECT_EQ(boxes.texts, QStringList{kWorkingFolderFailure});
}

// A preview that never starts gives one box, yet the loop still ends through the timer (7) and
// teardown completes with "close skins" last.
TEST_F(RunTest, APictureThatDoesNotStartIsSaidAndTheApplicationRunsOn) {
  Parts parts;
  parts.preview = false;
  BoxWatcher boxes;
  EXPECT_EQ(lumetto::Run(&parts, Options()), 7);
  EXPECT_EQ(boxes.texts, QStringList{Text(kTextPreviewFailed)});
  EXPECT_EQ(parts.steps.back(), "close skins");
}

}  // namespace
