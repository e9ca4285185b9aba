// Movies and pictures a movie loads from its own folder, over levels and into
// clips, and the background they share; the loads that are refused (names
// that lead out of the folder or to the network, any load of a movie given
// from memory) and movies that load themselves without end.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>

#include "fixtures.h"
#include "moviehost/movie.h"
#include "platform/image_codec.h"
#include "swf_writer.h"

namespace {

using namespace swfwriter;
using namespace swfwriter::actions;
namespace fs = std::filesystem;

// A fresh folder for one test's files, removed with everything in it.
class Folder {
 public:
  Folder() {
    std::string pattern = (fs::temp_directory_path() / "moviehost-loading-XXXXXX").string();
    // mkdtemp fills the six X's in place in the pattern's buffer, so on success the pattern holds
    // the created folder's name; on failure path_ stays empty and the expectation below fails the
    // test without stopping it.
    path_ = ::mkdtemp(pattern.data()) ? pattern : "";
    EXPECT_FALSE(path_.empty());
  }
  // Removes the whole tree, including files written into subfolders and any links made inside it.
  ~Folder() { fs::remove_all(path_); }
  const std::string& Path() const { return path_; }
  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
    const std::string path = path_ + "/" + name;
    // Parent folders are made first, so names such as "sub/inside.swf" can be written directly;
    // the full path is returned so it can go straight to Open.
    fs::create_directories(fs::path(path).parent_path());
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return path;
  }

 private:
  std::string path_;
};

// A 100 x 100 movie showing a 20 x 20 square of `color` at (x, 0).
std::vector<uint8_t> Square(Rgba color, double x = 0, const Rgba* background = nullptr) {
  Writer w(8, 100, 100, 12);
  if (background) w.Background(*background);
  Fill fill;
  fill.color = color;
  // The 20 x 20 square at (x, 0) covers pixels x to x + 19 on the first row, which is where the
  // tests sample it, for example (5, 5) or (35, 5).
  Place square{w.Shape({Path::Rect(0, 0, 20, 20)}, fill)};
  square.x = x;
  w.PlaceObject(1, square);
  w.ShowFrame();
  return w.Finish(false);
}

// A 100 x 100 movie whose first frame runs `script` (after the optional
// square named "sq" at (0, 40) is placed).
std::vector<uint8_t> Scripted(const std::vector<uint8_t>& script, int version = 8, const Rgba* background = nullptr,
                              bool square = false) {
  Writer w(version, 100, 100, 12);
  if (background) w.Background(*background);
  if (square) {
    Fill blue;
    blue.color = {0, 0, 255, 255};
    Place sq{w.Shape({Path::Rect(0, 0, 20, 20)}, blue)};
    // The name lets scripts move the square with SetMember("sq", ...), and its place at (0, 40)
    // lets a test check whether it is still shown.
    sq.y = 40, sq.name = "sq";
    w.PlaceObject(1, sq);
  }
  w.Action(script);
  w.ShowFrame();
  return w.Finish(false);
}

// A 10 x 10 green PNG.
std::vector<uint8_t> GreenPicture(const Folder& folder) {
  std::vector<uint8_t> bgra(10 * 10 * 4);
  // Bytes run B, G, R, A, so setting the second byte of each pixel gives opaque green; the stride
  // passed below is 10 pixels times 4 bytes, 40.
  for (size_t i = 0; i < bgra.size(); i += 4) bgra[i] = 0, bgra[i + 1] = 255, bgra[i + 2] = 0, bgra[i + 3] = 255;
  const std::string path = folder.Path() + "/encoded.png";
  // The encoder writes only to a file, so the picture goes through a scratch file in the folder
  // that is read back and removed; the caller writes the bytes under its own name.
  EXPECT_TRUE(platform::EncodeImageFile(platform::ImageFormat::Png, path, bgra.data(), 10, 10, 40));
  std::vector<uint8_t> bytes;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  int c;
  while (f && (c = std::fgetc(f)) != EOF) bytes.push_back(uint8_t(c));
  if (f) std::fclose(f);
  fs::remove(path);
  return bytes;
}

std::unique_ptr<SWF::Movie> Open(const std::string& path) {
  std::string error;
  // Loading from a path gives the movie a folder to resolve its own loads against; a movie given
  // from memory loads nothing.
  auto movie = SWF::Movie::LoadFile(path, &error);
  EXPECT_TRUE(movie) << error;
  return movie;
}

// The colour at (x, y) as 0xAARRGGBB.
uint32_t Pixel(const SWF::Movie& movie, int x, int y) {
  // The buffer starts zeroed and the stride is 100 pixels times 4 bytes, 400, so any pixel nothing
  // is drawn over reads 0 (kNothing).
  std::vector<uint8_t> px(100 * 100 * 4, 0);
  EXPECT_TRUE(movie.Render(px.data(), 100, 100, 400));
  const uint8_t* p = &px[(size_t(y) * 100 + x) * 4];
  // Reorders B, G, R, A into 0xAARRGGBB: opaque red, bytes 0, 0, 255, 255, becomes 0xFFFF0000,
  // kRed.
  return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

bool Reported(fixtures::Reports& reports, const std::string& part) {
  const auto lines = reports.Lines();
  // True when any line from reports.Lines() contains part as a substring, so a test can match a
  // fragment such as "did not load" without the whole message.
  return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != l.npos; });
}

constexpr uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kNothing = 0;

TEST(MovieLoading, LoadsShowFromTheNextFrameOverLevelsAndInClips) {
  Folder folder;
  const Rgba blue{0, 0, 255, 255}, red{255, 0, 0, 255};
  // The child has a blue background and a red square at (0, 0); the parent sets no background of
  // its own.
  folder.Write("child.swf", Square(red, 0, &blue));
  folder.Write("pic.png", GreenPicture(folder));
  // loadMovieNum("child.swf", 1); createEmptyMovieClip("holder", 1);
  // holder._x = 50; loadMovie("pic.png", "holder")
  const auto script = Join({GetUrl("child.swf", "_level1"), Call("", "createEmptyMovieClip", {"holder", 1.0}),
                            SetMember("holder", "_x", 50), PushString("pic.png"), PushString("holder"), GetUrl2(0x40)});
  auto movie = Open(folder.Write("parent.swf", Scripted(script)));
  ASSERT_TRUE(movie);
  // Sampled before any Advance: loads asked for in the first frame appear only once the movie
  // advances.
  EXPECT_EQ(Pixel(*movie, 5, 5), kNothing) << "nothing is loaded within the frame that asks";
  EXPECT_EQ(movie->BackgroundColor(), 0xFFFFFFu);
  movie->Advance(1);
  EXPECT_EQ(Pixel(*movie, 5, 5), kRed) << "the movie over level 1";
  // The 10-pixel picture in holder at x 50 covers x 50 to 59, so 55 is green and 65, below, is
  // past its right edge.
  EXPECT_EQ(Pixel(*movie, 55, 5), kGreen) << "the picture at its own size in the clip, where the clip is";
  EXPECT_EQ(Pixel(*movie, 65, 5), kNothing);
  EXPECT_EQ(movie->BackgroundColor(), 0x0000FFu) << "a level's background where the movie sets none";

  // The movie's own background holds against the loaded one's.
  auto coloured = Open(folder.Write("coloured.swf", Scripted(GetUrl("child.swf", "_level1"), 8, &red)));
  ASSERT_TRUE(coloured);
  coloured->Advance(2);
  EXPECT_EQ(Pixel(*coloured, 5, 5), kRed);
  EXPECT_EQ(coloured->BackgroundColor(), 0xFF0000u);
}

TEST(MovieLoading, LoadsOverLevelZeroReplaceEveryLevelAndUnloadsEmptyThem) {
  Folder folder;
  folder.Write("red.swf", Square({255, 0, 0, 255}));
  folder.Write("green.swf", Square({0, 255, 0, 255}, 30));
  // Level 1 then level 0: the new level 0 takes level 1's place too.
  auto replaced =
      Open(folder.Write("replaced.swf", Scripted(Join({GetUrl("red.swf", "_level1"), GetUrl("green.swf", "_level0")}),
                                                 8, nullptr, true)));
  ASSERT_TRUE(replaced);
  replaced->Advance(1);
  EXPECT_EQ(Pixel(*replaced, 35, 5), kGreen);
  EXPECT_EQ(Pixel(*replaced, 5, 5), kNothing);
  EXPECT_EQ(Pixel(*replaced, 5, 45), kNothing) << "the first movie's square went with it";

  // unloadMovieNum(1) on the frame after the load.
  Writer w(8, 100, 100, 12);
  w.Action(GetUrl("red.swf", "_level1"));
  w.ShowFrame();
  w.Action(Join({GetUrl("", "_level1"), Stop()}));
  w.ShowFrame();
  auto unloaded = Open(folder.Write("unloaded.swf", w.Finish(false)));
  ASSERT_TRUE(unloaded);
  unloaded->Advance(1);
  EXPECT_EQ(Pixel(*unloaded, 5, 5), kRed);
  // The load shows after the first advance; the empty-name load on frame 2 takes effect only in
  // the advances that follow.
  unloaded->Advance(2);
  EXPECT_EQ(Pixel(*unloaded, 5, 5), kNothing);
}

TEST(MovieLoading, NamesThatLeaveTheFolderOrReachTheNetworkAreRefused) {
  Folder folder;
  folder.Write("outside.swf", Square({255, 0, 0, 255}));
  folder.Write("sub/inside.swf", Square({255, 0, 0, 255}));
  // The link lies inside sub but leads to a file one folder up, and it is expected to be refused
  // like the plain "../" names.
  fs::create_symlink(folder.Path() + "/outside.swf", folder.Path() + "/sub/link.swf");
  // Refused even though it names a file inside the folder, because it is absolute.
  const std::string absolute = folder.Path() + "/sub/inside.swf";
  const struct {
    std::string url;
    bool loads;
  } cases[] = {
      {"inside.swf", true},       {"./inside.swf?frame=2", true},
      {"../outside.swf", false},  {"deeper/../../outside.swf", false},
      {absolute, false},          {"link.swf", false},
      {"http:inside.swf", false}, {"https:inside.swf", false},
      {"ftp:inside.swf", false},  {"file://" + absolute, false},
      {"C:inside.swf", false},    {"sub\\inside.swf", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    // Made anew inside the loop, so the "did not load" check reads only the current case's
    // reports.
    fixtures::Reports reports;
    // Each case rewrites sub/parent.swf, so relative names resolve against sub, where inside.swf
    // and link.swf lie and outside.swf does not.
    auto movie = Open(folder.Write("sub/parent.swf", Scripted(GetUrl(c.url, "_level1"))));
    ASSERT_TRUE(movie);
    movie->Advance(2);
    EXPECT_EQ(Pixel(*movie, 5, 5), c.loads ? kRed : kNothing);
    // Both ways: every refused case must report "did not load" and no case that loads may report
    // it.
    EXPECT_EQ(Reported(reports, "did not load"), !c.loads);
  }
}

TEST(MovieLoading, MoviesGivenFromMemoryLoadNothing) {
  Folder folder;
  folder.Write("child.swf", Square({255, 0, 0, 255}));
  fixtures::Reports reports;
  std::string error;
  // Even with the file in the working folder.
  const fs::path was = fs::current_path();
  // The working folder is switched to the one holding child.swf, so the refusal cannot come from
  // the file being out of reach; it is switched back before the pixel checks.
  fs::current_path(folder.Path());
  auto movie = SWF::Movie::Load(Scripted(GetUrl("child.swf", "_level1")), &error);
  ASSERT_TRUE(movie) << error;
  movie->Advance(2);
  fs::current_path(was);
  EXPECT_EQ(Pixel(*movie, 5, 5), kNothing);
  EXPECT_TRUE(Reported(reports, "from memory"));
}

TEST(MovieLoading, MoviesThatLoadThemselvesStopAtTheirDepth) {
  Folder folder;
  // A red 4 x 4 square, and a clip 5 pixels to the right loading this
  // movie again: each copy shows one square further on.
  Writer w(8, 100, 100, 12);
  Fill red;
  red.color = {255, 0, 0, 255};
  w.PlaceObject(1, {w.Shape({Path::Rect(0, 0, 4, 4)}, red)});
  w.Action(Join({Call("", "createEmptyMovieClip", {"c", 2.0}), SetMember("c", "_x", 5), PushString("self.swf"),
                 PushString("c"), GetUrl2(0x40)}));
  w.ShowFrame();
  fixtures::Reports reports;
  auto nested = Open(folder.Write("self.swf", w.Finish(false)));
  ASSERT_TRUE(nested);
  // Thirty advances leave room for every nested load, each of which shows only from a later frame.
  nested->Advance(30);
  EXPECT_EQ(Pixel(*nested, 36, 1), kRed) << "the seventh copy";
  EXPECT_EQ(Pixel(*nested, 41, 1), kNothing) << "no eighth";
  EXPECT_TRUE(Reported(reports, "deep"));

  // Over its own level, again and again.
  fixtures::Reports again;
  auto level = Open(folder.Write("level.swf", Scripted(GetUrl("level.swf", "_level1"))));
  ASSERT_TRUE(level);
  level->Advance(30);
  EXPECT_TRUE(Reported(again, "deep"));
  // The repeated level loads end through the depth report, not through advanceRanOut being set.
  EXPECT_FALSE(level->GetUsage().advanceRanOut);
}

TEST(MovieLoading, MovieClipLoaderTellsItsListenersHowTheLoadWent) {
  Folder folder;
  folder.Write("pic.png", GreenPicture(folder));
  // Builds name = new MovieClipLoader() with no arguments, then sets its event member to a
  // function running body.
  auto loader = [](const std::string& name, const std::string& event, const std::vector<uint8_t>& body) {
    return Join({PushString(name), PushNumber(0), PushString("MovieClipLoader"), NewObject(), SetVariable(),
                 GetVariable(name), PushString(event), DefineFunction2("", body), SetMember()});
  };
  // l.onLoadInit moves the clip the picture went to; m.onLoadError the
  // square; a listener of m's hears the error too and moves the square
  // down.
  const auto script = Join({Call("", "createEmptyMovieClip", {"holder", 1.0}),
                            Call("", "createEmptyMovieClip", {"other", 2.0}),
                            loader("l", "onLoadInit", SetMember("holder", "_x", 60)),
                            Call("l", "loadClip", {"pic.png", "holder"}),
                            loader("m", "onLoadError", SetMember("sq", "_x", 80)),
                            PushString("ear"),
                            PushNumber(0),
                            PushString("Object"),
                            NewObject(),
                            SetVariable(),
                            GetVariable("ear"),
                            PushString("onLoadError"),
                            DefineFunction2("", SetMember("sq", "_y", 70)),
                            SetMember(),
                            GetVariable("ear"),
                            PushNumber(1),
                            GetVariable("m"),
                            PushString("addListener"),
                            CallMethod(),
                            Pop(),
                            Call("m", "loadClip", {"missing.png", "other"})});
  // Version 7, with the square on so that sq exists for the error handlers to move.
  auto movie = Open(folder.Write("parent.swf", Scripted(script, 7, nullptr, true)));
  ASSERT_TRUE(movie);
  movie->Advance(1);
  // holder moved to x 60 puts the picture over x 60 to 69, so 65 turns green only if onLoadInit
  // ran.
  EXPECT_EQ(Pixel(*movie, 65, 5), kGreen) << "onLoadInit saw the picture's clip";
  // sq starts at (0, 40); m's handler moves it to x 80 and ear's to y 70, so (85, 75) lies on the
  // square only if both ran for the one failed load.
  EXPECT_EQ(Pixel(*movie, 85, 75), kBlue) << "onLoadError, on the loader and on its listener";
}

}  // namespace
