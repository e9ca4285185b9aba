/*
 * Once per program, sets up a Qt application on the offscreen platform, the project's plugin path
 * and GStreamer. Per test, it makes a scratch folder serving as the config and runtime folder,
 * plus an Application holding the English resources. BoxWatcher polls every 20 ms for a modal
 * widget, records its text and closes it. CameraSide wires a MixingFilter into settings over its
 * own key store, together with an ApplicationLink whose launched program only writes its two
 * arguments to a file, which Launch polls for.
 */
#include "app_test_env.h"

#include <gst/gst.h>
#include <stdlib.h>

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <fstream>
#include <thread>

#include "lumetto/settings_ids.h"
#include "pipeline_run/pipeline_run.h"

namespace app_test {

namespace {

// One Qt application for the whole program, on the offscreen platform.
class QtEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    // An overwrite flag of 0 keeps a platform the environment has already chosen.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Before GStreamer reads its registry: the camera's and the mixer's plugins.
    setenv("GST_PLUGIN_PATH", LUMETTO_PLUGIN_PATH, 1);
    // Static because QApplication keeps referring to argc and argv for its whole life.
    static int argc = 1;
    static char name[] = "lumetto_app_tests";
    static char* argv[] = {name, nullptr};
    app_ = std::make_unique<QApplication>(argc, argv);
    gst_init(nullptr, nullptr);
  }
  void TearDown() override { app_.reset(); }

 private:
  std::unique_ptr<QApplication> app_;
};

// Registered during static initialisation so gtest runs this SetUp before any test; gtest owns the
// object from then on.
[[maybe_unused]] const auto* const kQt = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

}  // namespace

void AppTest::SetUp() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  dir_ = fs::temp_directory_path() / ("lumetto-app-" + std::to_string(getpid()) + "-" + info->name());
  fs::remove_all(dir_);
  fs::create_directories(dir_ / "run");
  // Owner-only permissions on the runtime folder.
  fs::permissions(dir_ / "run", fs::perms::owner_all);
  setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
  setenv("XDG_RUNTIME_DIR", (dir_ / "run").c_str(), 1);
  application_ = std::make_unique<APP_CFG::Application>(nullptr);
  application_->SetResources(fs::path(LUMETTO_LOCALES_DIR "/en-us.lres").wstring().c_str(), 1033);
  ASSERT_TRUE(application_->HasResources());
}

void AppTest::TearDown() {
  application_.reset();
  fs::remove_all(dir_);
}

fs::path AppTest::MakeClip(const char* name, const char* pattern) {
  const fs::path file = dir_ / name;
  EXPECT_TRUE(pipeline_run::WriteClip(file.string(), 10, 320, 240, 10, pattern));
  return file;
}

bool AppTest::WaitFor(const std::function<bool()>& done) { return QTest::qWaitFor(done, 20000); }

BoxWatcher::BoxWatcher() : timer_(std::make_unique<QTimer>()) {
  QObject::connect(timer_.get(), &QTimer::timeout, [this] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) return;
    if (auto* box = qobject_cast<QMessageBox*>(modal)) texts << box->text();
    else texts << modal->windowTitle();
    static_cast<QDialog*>(modal)->done(0);
  });
  timer_->start(20);
}

BoxWatcher::~BoxWatcher() = default;

CameraSide::CameraSide(const fs::path& dir) : dir_(dir), store_(dir / "camera.reg") {
  mixer_.Attach(&filter_, &detector_, &filter_);
  SettingsPropertySet::Hooks hooks;
  hooks.currentFormat = [] { return OutputFormat{24, 320, 240}; };
  settings_ = std::make_unique<SettingsPropertySet>(PropertyBag::Create(store_, kSettingsKey), mixer_, hooks);
  link_ = std::make_unique<ApplicationLink>(
      *settings_,
      std::vector<std::string>{"/bin/sh", "-c", "printf '%s %s' \"$1\" \"$2\" > \"$0\"", (dir / "names").string()});
}

CameraSide::~CameraSide() {
  link_.reset();
  settings_.reset();
}

std::u16string CameraSide::Launch() {
  // Removing the previous file keeps the poll below from reading stale names.
  fs::remove(dir_ / "names");
  // Start runs on another thread because it blocks until the application answers the handshake.
  started_ = std::async(std::launch::async, [this] { return link_->Start(); });
  std::string names;
  // Polls up to 500 times at 10 ms, about 5 s, until a space shows both names are written.
  // Whatever was read is returned, possibly empty.
  for (int i = 0; i < 500 && names.find(' ') == std::string::npos; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(dir_ / "names");
    std::getline(in, names);
  }
  // Widens byte by byte, so only ASCII names come back unchanged.
  return std::u16string(names.begin(), names.end());
}

// A future can be read once; afterwards valid() is false and a second call returns 0.
int CameraSide::Joined() { return started_.valid() ? started_.get() : 0; }

std::optional<platform::RegValue> CameraSide::Stored(const std::string& name) const {
  return store_.Read(kSettingsKey, name);
}

std::vector<uint8_t> TwoColourFrame(uint32_t left_rgb, uint32_t right_rgb) {
  std::vector<uint8_t> frame(320 * 240 * 3);
  for (size_t y = 0; y < 240; ++y)
    for (size_t x = 0; x < 320; ++x) {
      const uint32_t c = x < 160 ? left_rgb : right_rgb;
      uint8_t* p = &frame[(y * 320 + x) * 3];
      // A colour given as 0xRRGGBB is stored blue first: 0xFF0000 gives bytes 0, 0, 255.
      p[0] = uint8_t(c);
      p[1] = uint8_t(c >> 8);
      p[2] = uint8_t(c >> 16);
    }
  return frame;
}

}  // namespace app_test
