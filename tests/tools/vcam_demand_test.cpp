// When the feeder opens the real camera: readers of a stand-in for the
// loopback device counted from inotify, and the wait before switching.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "camera_demand.h"
#include "device_readers.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

class DeviceReadersTest : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/vcam-readers-XXXXXX";
    dir_ = mkdtemp(pattern);
    node_ = (dir_ / "video10").string();
    std::ofstream(node_) << "";
  }
  void TearDown() override { fs::remove_all(dir_); }
  int Open(int flags = O_RDWR) { return ::open(node_.c_str(), flags | O_CLOEXEC); }

  fs::path dir_;
  std::string node_;
};

TEST_F(DeviceReadersTest, CountsOpensAndClosesWhateverTheMode) {
  DeviceReaders readers(node_);
  ASSERT_EQ(readers.Error(), "");
  EXPECT_EQ(readers.Drain(), 0);
  const int a = Open(O_RDWR), b = Open(O_RDONLY);
  EXPECT_EQ(readers.Drain(), 2) << "capture programs open read-write too";
  const int c = Open(O_WRONLY);
  EXPECT_EQ(readers.Drain(), 3);
  ::close(a);
  ::close(c);
  EXPECT_EQ(readers.Drain(), 1);
  ::close(b);
  EXPECT_EQ(readers.Drain(), 0);
  EXPECT_EQ(readers.Readers(), 0);
  EXPECT_FALSE(readers.Gone());
}

// The feeder's own opening comes before the watch: neither it nor its close counts.
TEST_F(DeviceReadersTest, OpensBeforeTheWatchAreNotCounted) {
  const int own = Open();
  DeviceReaders readers(node_);
  const int reader = Open();
  EXPECT_EQ(readers.Drain(), 1);
  ::close(own);
  ::close(reader);
  EXPECT_EQ(readers.Drain(), 0);
  const int later = Open();
  EXPECT_EQ(readers.Drain(), 1) << "a close too many does not hide the next reader";
  ::close(later);
}

TEST_F(DeviceReadersTest, ANodeThatGoesAwayLeavesNoReaders) {
  DeviceReaders readers(node_);
  const int reader = Open();
  EXPECT_EQ(readers.Drain(), 1);
  ::close(reader);
  fs::remove(node_);
  EXPECT_EQ(readers.Drain(), 0);
  EXPECT_TRUE(readers.Gone());

  DeviceReaders missing((dir_ / "video11").string());
  EXPECT_NE(missing.Error(), "");
  EXPECT_EQ(missing.Drain(), 0);
}

// Times in ms from a start; each step sets the readers (or leaves them, -1)
// and asks what the camera should be.
TEST(CameraDemandTest, OpensForReadersThatStayAndClosesAfterTheLastLeaves) {
  struct Step {
    int at, readers;
    bool wanted;
  };
  const Step steps[] = {
      {0, -1, false},    {100, 1, false},  {200, 0, false},                      // a glance at the device: no switch
      {1000, -1, false}, {1100, 2, false}, {1349, -1, false}, {1350, -1, true},  // a reader that stays
      {1400, 1, true},   {1500, 0, true},  {1700, 1, true},                      // a brief gap keeps the camera
      {3000, 0, true},   {3499, -1, true}, {3500, -1, false},
  };
  CameraDemand demand(250ms, 500ms);
  const auto start = CameraDemand::Clock::time_point{} + 1h;
  for (const Step& step : steps) {
    const auto now = start + std::chrono::milliseconds(step.at);
    if (step.readers >= 0) demand.SetReaders(step.readers, now);
    const bool wanted = demand.Wanted(now);
    EXPECT_EQ(wanted, step.wanted) << "at " << step.at << " ms";
    if (wanted != demand.Open()) {
      demand.SetOpen(wanted);
      EXPECT_FALSE(demand.NextChange()) << "settled at " << step.at << " ms";
    }
  }
}

// The application watching through the feeder's link keeps the camera
// open as a reader does, and its leaving closes it once no reader is left.
TEST(CameraDemandTest, TheApplicationWatchingCountsAsAReader) {
  CameraDemand demand(250ms, 500ms);
  const auto t = CameraDemand::Clock::time_point{} + 1h;
  demand.SetViewer(true, t);
  EXPECT_TRUE(demand.Wanted(t + 250ms));
  demand.SetOpen(true);
  demand.SetReaders(1, t + 300ms);
  demand.SetViewer(false, t + 400ms);
  EXPECT_TRUE(demand.Wanted(t + 2s)) << "the device's reader still watches";
  demand.SetReaders(0, t + 3s);
  EXPECT_FALSE(demand.Wanted(t + 3500ms));
}

TEST(CameraDemandTest, NextChangeIsWhenThePendingSwitchFalls) {
  CameraDemand demand(250ms, 500ms);
  const auto t = CameraDemand::Clock::time_point{} + 1h;
  EXPECT_FALSE(demand.NextChange());
  demand.SetReaders(1, t);
  EXPECT_EQ(demand.NextChange(), t + 250ms);
  demand.SetReaders(3, t + 100ms);
  EXPECT_EQ(demand.NextChange(), t + 250ms) << "more readers do not restart the wait";
  demand.SetOpen(true);
  demand.SetReaders(0, t + 400ms);
  EXPECT_EQ(demand.NextChange(), t + 900ms);
}

}  // namespace
