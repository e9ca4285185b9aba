// The feeder's link offer as the application finds it: only while a living
// feeder holds it, one feeder at a time, and only in a folder of our own.
#include "platform/link_offer.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

class LinkOfferTest : public testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/offer-XXXXXX";
    dir_ = mkdtemp(tmpl);
    setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(LinkOfferTest, OfferedWhileItsFeederHoldsIt) {
  EXPECT_EQ(platform::OfferedLink(), "");
  {
    platform::LinkOffer offer;
    ASSERT_TRUE(offer.Publish("commands-one handshake-one"));
    EXPECT_EQ(platform::OfferedLink(), "commands-one handshake-one");
    struct stat st {};
    ASSERT_EQ(stat((dir_ / "lumetto" / "vcam-link").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // A second feeder does not take the offer over.
    platform::LinkOffer other;
    EXPECT_FALSE(other.Publish("commands-two handshake-two"));
    ASSERT_TRUE(offer.Publish("c h"));
    EXPECT_EQ(platform::OfferedLink(), "c h");
  }
  EXPECT_EQ(platform::OfferedLink(), "");
  EXPECT_FALSE(fs::exists(dir_ / "lumetto" / "vcam-link"));
}

TEST_F(LinkOfferTest, OffersNobodyHoldsOrOthersMayWriteAreIgnored) {
  // Left by a feeder that died: nobody holds its lock.
  fs::create_directory(dir_ / "lumetto");
  chmod((dir_ / "lumetto").c_str(), 0700);
  std::ofstream(dir_ / "lumetto" / "vcam-link") << "stale names";
  chmod((dir_ / "lumetto" / "vcam-link").c_str(), 0600);
  EXPECT_EQ(platform::OfferedLink(), "");

  platform::LinkOffer offer;
  fs::remove(dir_ / "lumetto" / "vcam-link");
  ASSERT_TRUE(offer.Publish("a b"));
  chmod((dir_ / "lumetto").c_str(), 0770);
  EXPECT_EQ(platform::OfferedLink(), "");
  chmod((dir_ / "lumetto").c_str(), 0700);
  chmod((dir_ / "lumetto" / "vcam-link").c_str(), 0644);
  EXPECT_EQ(platform::OfferedLink(), "");
}

}  // namespace

// The viewer lock: seen while any application holds it, gone with the
// application even when it is killed, and not taken from a file others may
// write.
TEST_F(LinkOfferTest, TheViewerIsSeenWhileAnApplicationHoldsItAndGoesWithIt) {
  EXPECT_FALSE(platform::LinkHasViewer());
  {
    platform::LinkViewer viewer, second;
    ASSERT_TRUE(viewer.Hold());
    EXPECT_TRUE(platform::LinkHasViewer());
    ASSERT_TRUE(second.Hold()) << "two windows may show the picture";
    viewer.Release();
    EXPECT_TRUE(platform::LinkHasViewer());
  }
  EXPECT_FALSE(platform::LinkHasViewer());

  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  if (child == 0) {
    platform::LinkViewer held;
    const char told = held.Hold() ? '1' : '0';
    (void)!write(ready[1], &told, 1);
    pause();
    _exit(0);
  }
  char told = 0;
  ASSERT_EQ(read(ready[0], &told, 1), 1);
  EXPECT_EQ(told, '1');
  EXPECT_TRUE(platform::LinkHasViewer());
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  EXPECT_FALSE(platform::LinkHasViewer()) << "a killed application leaves no viewer behind";
  close(ready[0]), close(ready[1]);

  chmod((dir_ / "lumetto" / "vcam-viewer").c_str(), 0666);
  platform::LinkViewer viewer;
  EXPECT_FALSE(viewer.Hold());
  EXPECT_FALSE(platform::LinkHasViewer());
}
