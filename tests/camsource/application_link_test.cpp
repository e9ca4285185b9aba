// The application link against a real settings property set, with this test
// playing the application in raw messages: handshake, replies, sets reaching
// the store, checks on what the other side claims, frames, the stop mark,
// stand-alone mode, the served link a feeder offers, failed launches and the
// link-closed message.
#include "camsource/application_link.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <thread>

#include "camsource/settings_property_set.h"
#include "lumetto/settings_ids.h"
#include "motionfx/mixing_filter.h"
#include "platform/link_offer.h"
#include "platform/ticks.h"
#include "platform/utf.h"

namespace fs = std::filesystem;
using namespace APP_CFG::IPC;

namespace {

// Launched as the application: writes the two channel names to the file
// named by its first argument and leaves the rest to the test.
std::vector<std::string> NameWriter(const fs::path& file) {
  return {"/bin/sh", "-c", "printf '%s %s' \"$1\" \"$2\" > \"$0\"", file.string()};
}

class LinkTest : public testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/link-XXXXXX";
    dir_ = mkdtemp(tmpl);
    setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
    store_ = platform::KeyStore(dir_ / "user.reg");
    mixer_.Attach(&filter_, &filter_, &filter_);
    SettingsPropertySet::Hooks hooks;
    hooks.currentFormat = [] { return OutputFormat{24, 64, 48}; };
    hooks.setStandAlone = [this] { link_->SetStandAlone(); };
    props_ = std::make_unique<SettingsPropertySet>(PropertyBag::Create(store_, kSettingsKey), mixer_, hooks);
    link_ = std::make_unique<ApplicationLink>(*props_, NameWriter(dir_ / "names"));
  }
  void TearDown() override {
    link_.reset();
    props_.reset();
    fs::remove_all(dir_);
  }

  // Starts the link on another thread and joins it as the application does:
  // reply channel first, then the handshake.
  void Join() {
    auto started = std::async(std::launch::async, [this] { return link_->Start(); });
    std::string names;
    for (int i = 0; i < 500 && names.find(' ') == std::string::npos; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      std::ifstream in(dir_ / "names");
      std::getline(in, names);
    }
    const size_t blank = names.find(' ');
    ASSERT_NE(blank, std::string::npos);
    commands_ = std::make_unique<Client>(platform::ToUtf16(names.substr(0, blank)).c_str());
    handshake_ = std::make_unique<Client>(platform::ToUtf16(names.substr(blank + 1)).c_str());
    ASSERT_TRUE(commands_->IsOpen() && handshake_->IsOpen());
    ASSERT_TRUE(Send(Property(kReplyChannel, Bytes(replies_.GetName()), replies_.GetName())));
    handshake_->GetDoneEvent()->Set();
    ASSERT_EQ(started.get(), 1);
    EXPECT_TRUE(link_->IsActive());
  }

  static uint32_t Bytes(const char16_t* text) { return uint32_t((std::char_traits<char16_t>::length(text) + 1) * 2); }

  // Writes raw message bytes and waits for the camera's done signal.
  bool SendRaw(const void* bytes, uint32_t size) {
    if (commands_->Write(bytes, size, nullptr, 500) != size) return false;
    return commands_->GetDoneEvent()->Wait(5000) == platform::WaitResult::kSignalled;
  }
  bool Send(const Property& message) { return SendRaw(message.Buffer(), message.BufferSize()); }

  // Sends a get request and reads the answer; its value size is returned.
  uint32_t Get(uint32_t id, uint32_t size, std::vector<uint8_t>& value) {
    EXPECT_TRUE(Send(Property(id + 39, size, nullptr)));
    Property reply(kPayloadSize);
    const uint32_t read = replies_.Read(reply.Buffer(), reply.BufferSize(), nullptr, 2000);
    EXPECT_TRUE(reply.IsWhole(read));
    EXPECT_EQ(reply.Id(), id);
    value.assign(reply.Value(), reply.Value() + reply.Size());
    return reply.Size();
  }

  std::optional<platform::RegValue> Stored(const std::string& name) { return store_.Read(kSettingsKey, name); }

  fs::path dir_;
  platform::KeyStore store_{""};
  platform::SteppedTicks ticks_{1000, 40};
  MixingFilter filter_{ticks_};
  MixerController mixer_;
  std::unique_ptr<SettingsPropertySet> props_;
  std::unique_ptr<ApplicationLink> link_;
  std::unique_ptr<Client> commands_, handshake_;
  Server replies_;
};

TEST_F(LinkTest, AnswersGetsAndStoresSets) {
  Join();
  std::vector<uint8_t> value;
  ASSERT_EQ(Get(kSampleWidth, 4, value), 4u);
  EXPECT_EQ(value[0] | value[1] << 8, 64);
  ASSERT_EQ(Get(kRGBMode, 1, value), 1u);
  EXPECT_EQ(value[0], 24);

  const int32_t off = 0;
  ASSERT_TRUE(Send(Property(kTransmitImage, 4, &off)));
  EXPECT_EQ(Stored("TransmitImage"), platform::RegValue::Dword(0));

  // Text travels in bytes; the property set counts characters. A long path
  // read into a 260-character answer must fit the answer exactly.
  const std::u16string path = u"/home/user/skins/" + std::u16string(200, u'p') + u".png";
  ASSERT_TRUE(Send(Property(kBackgroundImage, Bytes(path.c_str()), path.c_str())));
  ASSERT_EQ(Get(kBackgroundImage, 520, value), 520u);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(value.data())), path);
}

TEST_F(LinkTest, ClaimsFromTheApplicationAreChecked) {
  Join();
  std::vector<uint8_t> value;
  // A get claiming a size no message can carry is not whole: dropped.
  const uint32_t huge[2] = {kSampleWidth + 39, 0xFFFF0000u};
  ASSERT_TRUE(SendRaw(huge, sizeof huge));
  EXPECT_EQ(replies_.GetBlock(100), nullptr);
  // An id with no setting, and a text too long for the buffer asked:
  // answered with no value.
  EXPECT_EQ(Get(45, 4, value), 0u);
  const std::u16string path = u"/a/long/path.png";
  ASSERT_TRUE(Send(Property(kSkinImage, Bytes(path.c_str()), path.c_str())));
  EXPECT_EQ(Get(kSkinImage, 8, value), 0u);

  // A message claiming more value than arrived is dropped.
  const uint32_t lying[3] = {kTransmitImage, 1000, 0};
  ASSERT_TRUE(SendRaw(lying, sizeof lying));
  EXPECT_FALSE(Stored("TransmitImage"));
  // Too short for a header at all.
  ASSERT_TRUE(SendRaw(lying, 5));
  // A channel name without a terminator, and one that names nothing.
  const char16_t unterminated[4] = {u'I', u'P', u'C', u'_'};
  ASSERT_TRUE(Send(Property(kFrameChannel, sizeof unterminated, unterminated)));
  EXPECT_FALSE(link_->HasFrameChannel());
  EXPECT_EQ(link_->SendFrame(reinterpret_cast<const uint8_t*>("x"), 1), 1);
}

TEST_F(LinkTest, FramesArriveWholeUntilTheStopMarkEndsTheLink) {
  Join();
  Server frames;
  ASSERT_TRUE(Send(Property(kFrameChannel, Bytes(frames.GetName()), frames.GetName())));
  ASSERT_TRUE(link_->HasFrameChannel());

  // Two full blocks are followed by an empty one that ends the frame.
  std::vector<uint8_t> frame(2 * kPayloadSize);
  for (size_t i = 0; i < frame.size(); ++i) frame[i] = uint8_t(i / 3);
  auto receive = [&](uint32_t expected_blocks) {
    std::vector<uint8_t> got;
    for (uint32_t b = 0; b < expected_blocks; ++b) {
      Block* block = frames.GetBlock(1000);
      if (!block) break;
      got.insert(got.end(), block->payload, block->payload + block->length);
      frames.ReturnBlock(block);
    }
    EXPECT_EQ(frames.GetDoneEvent()->Wait(1000), platform::WaitResult::kSignalled);
    return got;
  };
  EXPECT_EQ(link_->SendFrame(frame.data(), uint32_t(frame.size())), 1);
  EXPECT_EQ(receive(3), frame);
  EXPECT_EQ(frames.GetBlock(0), nullptr);

  // Stop sending: exactly one more frame goes, then the link is down.
  ASSERT_TRUE(Send(Property(kFrameChannel, 0, nullptr)));
  EXPECT_TRUE(link_->IsActive());
  EXPECT_EQ(link_->SendFrame(frame.data(), 1000), 1);
  EXPECT_EQ(receive(1).size(), 1000u);
  EXPECT_FALSE(link_->IsActive());
  EXPECT_FALSE(link_->HasFrameChannel());
  EXPECT_EQ(link_->SendFrame(frame.data(), 1000), 1);
  EXPECT_EQ(frames.GetBlock(50), nullptr);
}

TEST_F(LinkTest, FullFrameChannelEndsTheFrameEarly) {
  Join();
  Server frames;
  ASSERT_TRUE(Send(Property(kFrameChannel, Bytes(frames.GetName()), frames.GetName())));
  // Nobody reads: 127 blocks fit, the rest of the frame times out.
  std::vector<uint8_t> frame(130 * size_t(kPayloadSize));
  EXPECT_EQ(link_->SendFrame(frame.data(), uint32_t(frame.size()), 10), 0);
}

TEST_F(LinkTest, StandAloneModeLaunchesNothing) {
  const uint32_t on = 1;
  ASSERT_EQ(props_->Set(PROPSETID_LumettoSettings, kStandAloneMode, nullptr, 0, &on, 4), S_OK);
  EXPECT_EQ(link_->Start(), 1);
  EXPECT_TRUE(link_->IsActive());
  EXPECT_TRUE(link_->IsStandAlone());
  EXPECT_FALSE(fs::exists(dir_ / "names"));
  EXPECT_EQ(link_->SendFrame(reinterpret_cast<const uint8_t*>("x"), 1), 1);
  link_->Stop();
  EXPECT_FALSE(link_->IsActive() || link_->IsStandAlone());
}

TEST_F(LinkTest, ServedLinkIsOfferedAndServedAfreshWhenTheApplicationLeaves) {
  link_->SetServed();
  const uint32_t on = 1;
  ASSERT_EQ(props_->Set(PROPSETID_LumettoSettings, kStandAloneMode, nullptr, 0, &on, 4), S_OK);
  ASSERT_EQ(link_->Start(), 1);
  EXPECT_FALSE(fs::exists(dir_ / "names"));  // nothing launched
  const std::string offered = platform::OfferedLink();
  const size_t blank = offered.find(' ');
  ASSERT_NE(blank, std::string::npos);

  // An application joins through the offer alone, and gets frames.
  commands_ = std::make_unique<Client>(platform::ToUtf16(offered.substr(0, blank)).c_str());
  ASSERT_TRUE(commands_->IsOpen());
  ASSERT_TRUE(Client(platform::ToUtf16(offered.substr(blank + 1)).c_str()).IsOpen());
  Server frames;
  ASSERT_TRUE(Send(Property(kFrameChannel, Bytes(frames.GetName()), frames.GetName())));
  EXPECT_EQ(link_->SendFrame(reinterpret_cast<const uint8_t*>("xy"), 2), 1);
  Block* block = frames.GetBlock(1000);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->length, 2u);
  frames.ReturnBlock(block);

  // It leaves: the last frame goes, then fresh channels are offered.
  ASSERT_TRUE(Send(Property(kFrameChannel, 0, nullptr)));
  EXPECT_EQ(link_->SendFrame(reinterpret_cast<const uint8_t*>("xy"), 2), 1);
  EXPECT_TRUE(link_->IsActive());
  EXPECT_FALSE(link_->HasFrameChannel());
  const std::string again = platform::OfferedLink();
  EXPECT_NE(again.find(' '), std::string::npos);
  EXPECT_NE(again, offered);

  link_->Stop();
  EXPECT_EQ(platform::OfferedLink(), "");
  // Started again (the pipeline stopped and played), it serves anew.
  ASSERT_EQ(link_->Start(), 1);
  EXPECT_NE(platform::OfferedLink().find(' '), std::string::npos);
}

// An application that joined the offer and died without a word leaves a
// frame channel nobody reads: once a frame does not fit and nobody holds
// the viewer lock, fresh channels are offered; a slow one that watches keeps
// its channel.
TEST_F(LinkTest, ServedLinkDropsAnApplicationThatDiedWithoutAWord) {
  link_->SetServed();
  const uint32_t on = 1;
  ASSERT_EQ(props_->Set(PROPSETID_LumettoSettings, kStandAloneMode, nullptr, 0, &on, 4), S_OK);
  ASSERT_EQ(link_->Start(), 1);
  const std::string offered = platform::OfferedLink();
  const size_t blank = offered.find(' ');
  ASSERT_NE(blank, std::string::npos);
  commands_ = std::make_unique<Client>(platform::ToUtf16(offered.substr(0, blank)).c_str());
  Server frames;
  ASSERT_TRUE(Send(Property(kFrameChannel, Bytes(frames.GetName()), frames.GetName())));
  std::vector<uint8_t> frame(130 * size_t(kPayloadSize));

  {
    platform::LinkViewer watching;
    ASSERT_TRUE(watching.Hold());
    EXPECT_EQ(link_->SendFrame(frame.data(), uint32_t(frame.size()), 10), 0);
    EXPECT_TRUE(link_->HasFrameChannel()) << "slow, but watching";
    EXPECT_EQ(platform::OfferedLink(), offered);
  }
  EXPECT_EQ(link_->SendFrame(frame.data(), uint32_t(frame.size()), 10), 0);
  EXPECT_FALSE(link_->HasFrameChannel());
  EXPECT_TRUE(link_->IsActive());
  const std::string again = platform::OfferedLink();
  EXPECT_NE(again.find(' '), std::string::npos);
  EXPECT_NE(again, offered);
  EXPECT_EQ(link_->SendFrame(frame.data(), uint32_t(frame.size()), 10), 1) << "no channel: nothing waits";
  link_->Stop();
}

TEST_F(LinkTest, FailedLaunchesStopTheLink) {
  for (const std::vector<std::string>& command :
       {std::vector<std::string>{"/nonexistent/lumetto"}, std::vector<std::string>{"/bin/false"}}) {
    ApplicationLink link(*props_, command);
    EXPECT_EQ(link.Start(), 0) << command[0];
    EXPECT_FALSE(link.IsActive());
  }
}

TEST_F(LinkTest, StoppingTellsTheShellWindow) {
  // The shell window's socket, as the running application would listen.
  fs::create_directory(dir_ / "lumetto");
  chmod((dir_ / "lumetto").c_str(), 0700);
  const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, (dir_ / "lumetto" / "shell").c_str());
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(listener, 1), 0);
  auto heard = std::async(std::launch::async, [&] {
    const int peer = accept(listener, nullptr, nullptr);
    char line[128] = {};
    const ssize_t n = read(peer, line, sizeof line - 1);
    if (n > 0 && write(peer, "0\n", 2) != 2) return std::string("no answer");
    close(peer);
    return std::string(line);
  });

  Join();
  link_->Stop();
  EXPECT_FALSE(link_->IsActive());
  EXPECT_EQ(heard.get(), "B93D3936-1631-4687-9872-60470301A76D 0 0\n");
  close(listener);
}

}  // namespace
