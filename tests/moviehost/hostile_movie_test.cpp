// Hostile movies through the engine and the player: each one either loads and
// plays within its budgets or fails to load, and none takes the process's
// memory or holds its caller. Memory is checked through the budgets' own
// counters, the allocator's count of bytes in use, or an address-space limit
// in a child; never through time.
#include <gtest/gtest.h>

#include <malloc.h>
#include <sys/resource.h>

#include "../support/child_process.h"
#include "fixtures.h"
#include "hostile_movies.h"
#include "moviehost/flash.h"
#include "moviehost/movie.h"

namespace {

using fixtures::Reports;

// AddressSanitizer reserves terabytes of address space: no address-space
// limit under it.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HOSTILE_TEST_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(HOSTILE_TEST_ASAN)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif

constexpr size_t kScriptBudget = 16u << 20;
constexpr uint64_t kAdvanceSteps = 1'000'000;
constexpr uint64_t kDrawUnits = 2'000'000;

std::unique_ptr<SWF::Movie> Load(const hostile::Bytes& bytes) {
  std::string error;
  auto movie = SWF::Movie::Load(bytes, &error);
  EXPECT_TRUE(movie) << error;
  return movie;
}

std::vector<uint8_t> Render(SWF::Movie& movie, int w, int h) {
  std::vector<uint8_t> pixels(size_t(w) * h * 4, 0);
  EXPECT_TRUE(movie.Render(pixels.data(), w, h, size_t(w) * 4));
  return pixels;
}

bool AnyPixel(const std::vector<uint8_t>& pixels, int channel) {
  for (size_t i = 0; i < pixels.size(); i += 4)
    if (pixels[i + channel] > 200 && pixels[i + 3] > 200) return true;
  return false;
}

size_t HeapInUse() {
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
}

TEST(HostileMovie, ScriptsThatGrowAStringStopAtTheirMemoryBudget) {
  for (auto make : {hostile::GrowingString, hostile::GrowingVariable}) {
    Reports reports;
    auto movie = Load(make());  // the first frame's script runs while loading
    ASSERT_TRUE(movie);
    auto usage = movie->GetUsage();
    EXPECT_TRUE(usage.scriptsStopped);
    EXPECT_GT(usage.scriptPeakBytes, kScriptBudget / 4);
    EXPECT_LE(usage.scriptPeakBytes, kScriptBudget);
    EXPECT_EQ(usage.scriptBytes, 0u) << "a stopped movie's scripts hold nothing";
    movie->Advance(3);
    movie->GotoFrame(0);
    EXPECT_TRUE(AnyPixel(Render(*movie, 100, 100), 2)) << "the movie still draws";
    const auto lines = reports.Lines();
    ASSERT_EQ(lines.size(), 1u) << "one line, however often the movie runs on";
    EXPECT_NE(lines[0].find("scripts"), std::string::npos) << lines[0];
  }
}

TEST(HostileMovie, ScriptsThatDrawLoopRecurseOrGrowObjectsWithoutEndAreStopped) {
  struct Case {
    const char* name;
    hostile::Bytes (*make)();
    const char* said;  // in the one line about the bound
  };
  for (const Case& c :
       {Case{"drawing", hostile::EndlessDrawing, "MB"}, Case{"loop", hostile::EndlessLoop, "actions"},
        Case{"recursion", hostile::EndlessRecursion, "deep"}, Case{"array", hostile::EndlessArray, "MB"},
        Case{"nested objects", hostile::NestedObjects, "MB"}}) {
    SCOPED_TRACE(c.name);
    Reports reports;
    auto movie = Load(c.make());
    ASSERT_TRUE(movie);
    // The drawing grows over many frames; an advance that runs out of time
    // ends the rest of its steps, so each is asked for alone.
    for (int i = 0; i < 200; ++i) movie->Advance();
    const auto usage = movie->GetUsage();
    EXPECT_TRUE(usage.scriptsStopped);
    EXPECT_EQ(usage.scriptBytes, 0u);
    EXPECT_TRUE(AnyPixel(Render(*movie, 100, 100), 2)) << "the movie still draws";
    size_t about = 0;
    for (const auto& line : reports.Lines()) about += line.find(c.said) != std::string::npos;
    EXPECT_EQ(about, 1u) << "one line about the bound";
  }
}

TEST(HostileMovie, JumpsBetweenFarFramesEndWithEachAdvance) {
  Reports reports;
  auto movie = Load(hostile::PingPong());
  ASSERT_TRUE(movie);
  auto usage = movie->GetUsage();
  EXPECT_TRUE(usage.advanceRanOut);
  EXPECT_LE(usage.steps, kAdvanceSteps);
  movie->Advance(5);  // runs out in its first step and gives up the rest
  movie->GotoFrame(60000);
  EXPECT_LE(movie->GetUsage().steps, 3 * kAdvanceSteps);
  EXPECT_TRUE(AnyPixel(Render(*movie, 100, 100), 2));
  EXPECT_EQ(reports.Lines().size(), 1u);
}

TEST(HostileMovie, CostlyFramesAreDrawnInPartWithinTheirBudget) {
  struct Case {
    hostile::Bytes (*make)();
    int channel;  // of what the budget still draws
  };
  for (auto [make, channel] : {Case{hostile::ManyEdges, -1}, Case{hostile::ManyMasks, 1}}) {
    Reports reports;
    auto movie = Load(make());
    ASSERT_TRUE(movie);
    for (auto [w, h] : {std::pair{100, 100}, std::pair{1920, 1080}}) {
      const auto pixels = Render(*movie, w, h);
      const auto usage = movie->GetUsage();
      EXPECT_TRUE(usage.drawingCut);
      EXPECT_LE(usage.lastDrawUnits, kDrawUnits);
      if (channel >= 0) {
        EXPECT_TRUE(AnyPixel(pixels, channel)) << "what fits the budget is drawn";
      }
    }
    EXPECT_EQ(reports.Lines().size(), 1u);
  }
}

TEST(HostileMovie, HugeStagesFitTheLargestSnapshot) {
  auto huge = Load(hostile::HugeStage());
  ASSERT_TRUE(huge);
  EXPECT_EQ(huge->SnapshotWidth(), SWF::Movie::kMaxSnapshotSide);
  EXPECT_EQ(huge->SnapshotHeight(), SWF::Movie::kMaxSnapshotSide);
  auto wide = Load(hostile::WideStage());
  ASSERT_TRUE(wide);
  EXPECT_EQ(wide->SnapshotWidth(), 4096u);
  EXPECT_EQ(wide->SnapshotHeight(), 3072u);
  unsigned w = 550, h = 400;
  SWF::Movie::FitSnapshot(w, h);
  EXPECT_EQ(w, 550u) << "a stage that fits keeps its size";
  w = 100000, h = 1;
  SWF::Movie::FitSnapshot(w, h);
  EXPECT_EQ(w, 4096u);
  EXPECT_EQ(h, 1u);

  const std::string path = fixtures::WriteFile("wide.swf", hostile::WideStage());
  SWF::Flash f;
  ASSERT_EQ(f.Load(path.c_str(), 20000), 1);
  EXPECT_EQ(f.GetWidth(), 4096u);
  EXPECT_EQ(f.GetHeight(), 3072u);
  EXPECT_EQ(f.MakeSnapshot(20000), 1);
  SWF::Color c;
  ASSERT_EQ(f.GetPixelColor(10, 10, &c), 1);
  EXPECT_EQ(c.red, 255) << "the stage is drawn scaled down";
  EXPECT_EQ(f.SetMovieSize(20000, 100, 20000), 0) << "a snapshot past the bound is refused";
  EXPECT_EQ(f.GetWidth(), 4096u);
  EXPECT_EQ(f.Stop(SWF::DEFAULT_TIMEOUT), 1);
}

// Each would take gigabytes as parsed: the load fails on the timeline budget
// in a child that may not map more than 1 GB.
TEST(HostileMovie, TagListsPastTheTimelineBudgetFailToLoadWithinAGigabyte) {
  for (auto make : {hostile::ManyPlaceTags, hostile::ManyActions, hostile::ManySpriteFrames}) {
    const hostile::Bytes bytes = make();
    EXPECT_LT(bytes.size(), size_t(1) << 20) << "a small file";
    const pid_t child = test_support::ForkChild([&bytes] {
      const rlimit limit{size_t(1) << 30, size_t(1) << 30};
      if (!kAddressSanitizer && setrlimit(RLIMIT_AS, &limit) != 0) return 2;
      std::string error;
      auto movie = SWF::Movie::Load(bytes, &error);
      return !movie && error.find("frames, tags and scripts") != std::string::npos ? 0 : 1;
    });
    EXPECT_EQ(test_support::Reap(child), 0);
  }
}

TEST(HostileMovie, PicturesThatFailLateLeakNothingAndCountTowardTheBitmapBudget) {
  const hostile::Bytes three = hostile::LateFailingJpegs(3);
  const size_t before = HeapInUse();
  {
    auto movie = Load(three);
    ASSERT_TRUE(movie);
    EXPECT_EQ(movie->GetUsage().bitmapPixels, 3 * 4096 * 4096) << "charged as claimed, though none decoded";
    EXPECT_TRUE(AnyPixel(Render(*movie, 100, 100), 2));
  }
  EXPECT_LT(HeapInUse(), before + (16u << 20)) << "each failed picture would leak 64 MB";

  std::string error;
  EXPECT_FALSE(SWF::Movie::Load(hostile::LateFailingJpegs(20), &error));
  EXPECT_EQ(error, "too many bitmap pixels");
}

// Through the player: every hostile movie loads and gives snapshots, or fails
// to load, and Stop always ends its worker.
TEST(HostileMovie, ThePlayerLoadsOrRefusesEachAndAlwaysStops) {
  Reports reports;
  const int threads = fixtures::Threads();
  for (const auto& [name, make] : hostile::All()) {
    const std::string path = fixtures::WriteFile(std::string(name) + ".swf", make());
    SWF::Flash f;
    const bool loads = f.Load(path.c_str(), 30000) == 1;
    const bool refused = std::string(name).rfind("many-", 0) == 0 && std::string(name) != "many-edges" &&
                         std::string(name) != "many-masks";
    EXPECT_EQ(loads, !refused && std::string(name) != "late-failing-jpegs") << name;
    if (loads) {
      EXPECT_EQ(f.SetMovieSize(160, 120, 30000), 1) << name;
      EXPECT_EQ(f.MakeSnapshot(30000), 1) << name;
      EXPECT_EQ(f.MakeSnapshot(30000), 1) << name;
    }
    EXPECT_EQ(f.Stop(30000), 1) << name;
    EXPECT_EQ(fixtures::ThreadsSettleAt(threads), threads) << name;
    std::remove(path.c_str());
  }
}

// A stop while the worker is still inside a load that would take minutes
// (the mixer's load time-out passing) ends the worker instead of waiting for
// the load; so does the last owner letting go.
TEST(HostileMovie, StopDuringALongLoadEndsTheWorker) {
  const std::string path = fixtures::WriteFile("slow.swf", hostile::SlowToMeasure());
  const int threads = fixtures::Threads();
  {
    SWF::Flash f;
    EXPECT_EQ(f.Load(path.c_str(), 200), 0);
    EXPECT_EQ(f.Stop(30000), 1);
    EXPECT_EQ(fixtures::ThreadsSettleAt(threads), threads);
  }
  {
    SWF::Flash f;
    EXPECT_EQ(f.Load(path.c_str(), 200), 0);
  }
  EXPECT_EQ(fixtures::ThreadsSettleAt(threads), threads);
  std::remove(path.c_str());
}

}  // namespace
