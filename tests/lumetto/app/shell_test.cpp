// Messages between processes: the lines the shell socket takes and refuses,
// a second start of the real program with and without parameters (and while
// the first copy has no shell window yet), and what the previewer does with
// a copy-data block and the link-closed message.
#include <QProcess>
#include <cstring>

#include "app_test_env.h"
#include "lumetto/settings_ids.h"
#include "lumetto/shell_messages.h"
#include "lumetto_app/accelerators.h"
#include "lumetto_app/instance_lock.h"
#include "lumetto_app/previewer.h"
#include "lumetto_app/shell_messages.h"
#include "lumetto_app/shell_socket_server.h"
#include "lumetto_app/shell_window.h"
#include "platform/shell_socket.h"

namespace {

using namespace app_test;
using namespace lumetto;

struct Recorder final : ShellMessageReceiver {
  int activations = 0, closings = 0;
  std::vector<std::pair<uint32_t, QByteArray>> blocks;
  void OnActivate() override { ++activations; }
  void OnLinkClosed() override { ++closings; }
  void OnCopyData(uint32_t id, const QByteArray& block) override { blocks.emplace_back(id, block); }
};

TEST_F(AppTest, TheShellSocketTakesItsThreeMessagesAndNothingElse) {
  Recorder recorder;
  ShellSocketServer server(recorder);
  const QByteArray activate = QByteArray(kActivateMessage) + " 0 0";
  EXPECT_TRUE(server.Dispatch(activate));
  EXPECT_TRUE(server.Dispatch(QByteArray(kLinkClosedMessage) + " 0 0"));
  EXPECT_TRUE(server.Dispatch("WM_COPYDATA 7 " + QByteArray("ab\0c", 4).toBase64()));
  for (const QByteArray& refused : {QByteArray(kActivateMessage), activate + " 0", QByteArray("OTHER 0 0"),
                                    QByteArray("WM_COPYDATA x YWI="), QByteArray("WM_COPYDATA 0 !!!"), QByteArray()})
    EXPECT_FALSE(server.Dispatch(refused)) << refused.toStdString();
  EXPECT_EQ(recorder.activations, 1);
  EXPECT_EQ(recorder.closings, 1);
  ASSERT_EQ(recorder.blocks.size(), 1u);
  EXPECT_EQ(recorder.blocks[0], std::make_pair(7u, QByteArray("ab\0c", 4)));
}

// Runs the program as a second start and waits for it, serving Qt's events.
int SecondStart(const QStringList& arguments) {
  QProcess program;
  program.start(LUMETTO_PROGRAM, arguments);
  EXPECT_TRUE(program.waitForStarted());
  EXPECT_TRUE(QTest::qWaitFor([&] { return program.state() == QProcess::NotRunning; }, 20000));
  return program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
}

TEST_F(AppTest, ASecondStartActivatesTheRunningCopyAndHandsOnItsParameters) {
  InstanceLock lock;
  ASSERT_EQ(lock.Acquire(), InstanceLock::Result::kOnlyCopy);
  // No shell window yet: nobody to tell, and the second start ends all the same.
  EXPECT_EQ(SecondStart({}), 0);

  Recorder recorder;
  ShellSocketServer server(recorder);
  ASSERT_TRUE(server.Listen());
  EXPECT_EQ(SecondStart({}), 0);
  EXPECT_EQ(recorder.activations, 1);
  EXPECT_TRUE(recorder.blocks.empty()) << "no parameters, no copy-data";

  // The camera's two channel names arrive whole; what is beyond what the
  // previewer keeps (129 characters) is cut, in a zeroed block of 260 bytes.
  const QString commands = "IPC_" + QString(30, 'c'), handshake = "IPC_" + QString(30, 'h');
  EXPECT_EQ(SecondStart({commands, handshake}), 0);
  EXPECT_EQ(recorder.activations, 2);
  ASSERT_EQ(recorder.blocks.size(), 1u);
  EXPECT_EQ(recorder.blocks[0].first, 0u);
  ASSERT_EQ(recorder.blocks[0].second.size(), 260);
  EXPECT_EQ(ShellMessages::BlockText(recorder.blocks[0].second), (commands + " " + handshake).toStdU16String());
  EXPECT_EQ(SecondStart({QString(100, 'a'), QString(100, 'b')}), 0);
  ASSERT_EQ(recorder.blocks.size(), 2u);
  EXPECT_EQ(ShellMessages::BlockText(recorder.blocks[1].second),
            (QString(100, 'a') + " " + QString(28, 'b')).toStdU16String());

  // A short command line still fills a whole block.
  EXPECT_EQ(SecondStart({"A", "B"}), 0);
  ASSERT_EQ(recorder.blocks.size(), 3u);
  EXPECT_EQ(recorder.blocks[2].second.size(), 260);
  EXPECT_EQ(ShellMessages::BlockText(recorder.blocks[2].second), u"A B");
}

// The shell window as far as the messages need it.
struct Shell final : ShellWindow {
  explicit Shell(const APP_CFG::Application& application) : preview(application) {}
  bool Create(const std::u16string&) override { return true; }
  void Show(bool) override {}
  QWidget* Widget() override { return &preview; }
  Previewer& Preview() override { return preview; }
  void Activate() override { ++activations; }
  Previewer preview;
  int activations = 0;
};

TEST_F(AppTest, CopyDataWithTheSameParametersClearsTheCameraAndLinkClosedGoesLocal) {
  CameraSide camera(dir_);
  const std::u16string parameters = camera.Launch();
  Shell shell(*application_);
  ShellMessages messages(shell, shell.preview);
  ASSERT_EQ(shell.preview.Begin(parameters, true), 1);
  ASSERT_EQ(camera.Joined(), 1);
  camera.Store().Write(kSettingsKey, "SourceDevice", platform::RegValue::Sz(u"/dev/v4l/by-id/cam"));

  const auto block = [](const std::u16string& text) {
    QByteArray bytes(kForwardBlockBytes, '\0');
    std::memcpy(bytes.data(), text.data(), std::min(text.size(), kForwardedCharacters) * 2);
    return bytes;
  };
  // Other parameters: a new link, the camera choice left alone.
  messages.OnCopyData(0, block(u"IPC_none_1 IPC_none_2"));
  EXPECT_TRUE(shell.preview.LinkParametersEqual(u"IPC_none_1 IPC_none_2"));
  EXPECT_EQ(camera.Stored("SourceDevice")->text, u"/dev/v4l/by-id/cam");

  ASSERT_EQ(shell.preview.Begin(parameters, true), 1);
  messages.OnCopyData(0, block(parameters));
  EXPECT_TRUE(shell.preview.LinkParametersEqual(parameters));
  EXPECT_EQ(camera.Stored("SourceDevice")->text, u"") << "the camera lost its device: none is chosen";
  EXPECT_FALSE(shell.preview.ProblemText().isEmpty());

  messages.OnActivate();
  EXPECT_EQ(shell.activations, 1);

  messages.OnLinkClosed();
  EXPECT_FALSE(shell.preview.IsLinked());
  EXPECT_TRUE(shell.preview.IsRunning()) << "the local preview runs";
  EXPECT_NE(shell.preview.Setter(), nullptr);
}

TEST_F(AppTest, TheAcceleratorTableBecomesTheWindowsShortcuts) {
  QWidget window;
  std::vector<unsigned> commands;
  // The table: F1, Shift+F1, F6, Ctrl+Q, Ctrl+1, Ctrl+2, Ctrl+K.
  EXPECT_EQ(InstallAccelerators(*application_, kShellAccelerators, &window, [&](unsigned c) { commands.push_back(c); }),
            7);
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  QTest::keyClick(&window, Qt::Key_K, Qt::ControlModifier);
  QTest::keyClick(&window, Qt::Key_F1, Qt::ShiftModifier);
  QTest::keyClick(&window, Qt::Key_F1);
  QTest::keyClick(&window, Qt::Key_K);  // no accelerator
  EXPECT_EQ(commands, (std::vector<unsigned>{222, 57664, 209}));
  EXPECT_EQ(InstallAccelerators(*application_, 999, &window, [](unsigned) {}), 0);
}

}  // namespace
