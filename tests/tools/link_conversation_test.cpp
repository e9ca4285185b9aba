// The whole conversation between two processes: this process is the camera
// (application link over a real settings property set and key store), and
// `lumetto-link join` is the application (link setter and frame receiver).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>
#include <zlib.h>

#include <filesystem>
#include <string>

#include "camsource/application_link.h"
#include "camsource/settings_property_set.h"
#include "lumetto/settings_ids.h"
#include "motionfx/mixing_filter.h"
#include "platform/ticks.h"

namespace fs = std::filesystem;

namespace {

// Standard input and output of the launched application, on pipes: the link
// launches with this process's own, so they are swapped in for the launch.
class ApplicationPipes {
 public:
  ApplicationPipes() {
    if (pipe2(in_, O_CLOEXEC) != 0 || pipe2(out_, O_CLOEXEC) != 0) return;
  }
  ~ApplicationPipes() {
    for (int fd : {in_[0], in_[1], out_[0], out_[1]})
      if (fd >= 0) close(fd);
  }
  template <typename Launch>
  int LaunchWith(Launch launch) {
    const int savedIn = dup(0), savedOut = dup(1);
    dup2(in_[0], 0);
    dup2(out_[1], 1);
    const int result = launch();
    dup2(savedIn, 0);
    dup2(savedOut, 1);
    close(savedIn);
    close(savedOut);
    close(in_[0]), in_[0] = -1;
    close(out_[1]), out_[1] = -1;
    return result;
  }
  void Send(const std::string& text) { ASSERT_EQ(write(in_[1], text.data(), text.size()), ssize_t(text.size())); }
  void CloseInput() { close(in_[1]), in_[1] = -1; }
  // The next line that is not a frame-rate report.
  std::string ReadLine() {
    for (;;) {
      std::string line;
      char c;
      while (read(out_[0], &c, 1) == 1 && c != '\n') line += c;
      if (line.size() < 4 || line.compare(line.size() - 4, 4, " fps") != 0) return line;
    }
  }

 private:
  int in_[2] = {-1, -1};
  int out_[2] = {-1, -1};
};

TEST(LinkConversation, CameraAndApplicationInTwoProcesses) {
  char tmpl[] = "/tmp/conversation-XXXXXX";
  const fs::path dir = mkdtemp(tmpl);
  setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
  setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
  platform::KeyStore store(platform::KeyStore::CurrentUserFile());
  platform::SteppedTicks ticks(1000, 40);
  MixingFilter filter(ticks);
  MixerController mixer;
  mixer.Attach(&filter, &filter, &filter);
  SettingsPropertySet::Hooks hooks;
  hooks.currentFormat = [] { return OutputFormat{24, 320, 240}; };
  SettingsPropertySet settings(PropertyBag::Create(store, kSettingsKey), mixer, hooks);
  ApplicationLink link(settings, {LUMETTO_LINK, "join", "--frames"});

  // Start: launch, handshake (32, 31, gets of 34 to 36 happen before it).
  ApplicationPipes app;
  ASSERT_EQ(app.LaunchWith([&] { return link.Start(); }), 1);
  EXPECT_EQ(app.ReadLine(), "linked 24 320 240");
  EXPECT_TRUE(link.HasFrameChannel());

  // 320 x 240 x 24 bits is 230,400 bytes: three full blocks and a short one.
  std::vector<uint8_t> frame(230'400);
  for (int n = 0; n < 3; ++n) {
    for (size_t i = 0; i < frame.size(); ++i) frame[i] = uint8_t(i * (n + 3) + i / 640);
    ASSERT_EQ(link.SendFrame(frame.data(), uint32_t(frame.size())), 1);
    EXPECT_EQ(app.ReadLine(), "frame 230400 " + std::to_string(crc32(0, frame.data(), uInt(frame.size()))));
  }

  // Settings requests reach the store and come back.
  app.Send("set 1 0\nset 9 7\nset 26 /home/me/beach.png\nget 26\nget 35\nget 9\nget 50\n");
  EXPECT_EQ(app.ReadLine(), "set 1");
  EXPECT_EQ(app.ReadLine(), "set 9");
  EXPECT_EQ(app.ReadLine(), "set 26");
  EXPECT_EQ(app.ReadLine(), "26 /home/me/beach.png");
  EXPECT_EQ(app.ReadLine(), "35 320");
  EXPECT_EQ(app.ReadLine(), "9 7");
  EXPECT_EQ(app.ReadLine(), "failed get 50");
  EXPECT_EQ(store.Read(kSettingsKey, "TransmitImage"), platform::RegValue::Dword(0));
  EXPECT_EQ(store.Read(kSettingsKey, "BackgroundImage"), platform::RegValue::Sz(u"/home/me/beach.png"));
  const auto edge = store.Read(kSettingsKey, "InternalEdgeWidth");
  ASSERT_TRUE(edge);
  EXPECT_EQ(edge->type == platform::ValueType::kByte ? edge->byte : edge->dword, 7u);

  // The application leaves: 31 with size 0; one more frame, then the link is down.
  app.CloseInput();
  EXPECT_EQ(app.ReadLine(), "left after 3 frames");
  EXPECT_TRUE(link.IsActive());
  EXPECT_EQ(link.SendFrame(frame.data(), uint32_t(frame.size())), 1);
  EXPECT_FALSE(link.IsActive());
  EXPECT_FALSE(link.HasFrameChannel());
  fs::remove_all(dir);
}

}  // namespace
