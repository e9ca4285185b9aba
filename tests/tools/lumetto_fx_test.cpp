// lumetto-fx as people run it: real files in, files or clear errors out.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../moviehost/hostile_movies.h"
#include "../support/hostile_files.h"
#include "pixkit/bitmap.h"
#include "platform/image_codec.h"
#include "swf_writer.h"

namespace fs = std::filesystem;

namespace {

// Each test gets its own folder under the system temporary directory, removed in TearDown. Run
// starts the tool through the shell with its error and standard output sent to files in that
// folder, then loads them into said_ and printed_ for the checks.
class LumettoFx : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder name carries the process id. Tests run one after another in a process, so they
    // reuse this name, and TearDown empties it between them.
    dir_ = fs::temp_directory_path() / ("lumetto-fx-test-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  // Runs lumetto-fx with the arguments (after a shell prefix); returns its
  // exit status and keeps what it said and printed.
  int Run(const std::string& args, const std::string& prefix = "") {
    // The prefix comes first so that a shell command such as ulimit runs in the same shell before
    // the tool starts.
    const std::string command =
        prefix + std::string(LUMETTO_FX) + " " + args + " 2>" + Path("stderr") + " >" + Path("stdout");
    const int status = std::system(command.c_str());
    said_ = Read("stderr");
    printed_ = Read("stdout");
    // std::system returns a wait status. A tool killed by a signal gives -1, so a crash can never
    // match an expected 0 or 2.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // Frames of 8 x 6 pixels, 3 bytes each: a flat scene, then a block appears.
  void WriteFrames(const std::string& name, int frames, size_t extra = 0) {
    std::vector<char> bytes;
    // A frame is 8 x 6 pixels of 3 bytes, 144 bytes in all. Frame 0 is flat 90. Every later frame
    // has a block of 200 over x 2..5 and y 1..4.
    for (int f = 0; f < frames; ++f)
      for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
          for (int c = 0; c < 3; ++c) bytes.push_back(char(f > 0 && x >= 2 && x < 6 && y >= 1 && y < 5 ? 200 : 90));
    // The extra zero bytes leave the file short of a whole frame. Two frames with extra 5 give 293
    // bytes, the "5 bytes left over" case below.
    bytes.resize(bytes.size() + extra, 0);
    std::ofstream(Path(name), std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
  }

  // Names are relative to the test folder. A missing file yields an empty string because the
  // failed stream gives no characters.
  std::string Read(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  fs::path dir_;
  std::string said_, printed_;
};

}  // namespace

TEST_F(LumettoFx, DetectWritesAMapAndAnObjectLinePerFrame) {
  WriteFrames("in.raw", 3);
  ASSERT_EQ(Run("detect --width 8 --height 6 --bpp 3 --median 0 --min-area 0 --in " + Path("in.raw") + " --movemaps " +
                Path("maps.raw") + " --objects " + Path("objects.tsv")),
            0)
      << said_;
  const std::string maps = Read("maps.raw");
  // There is one map per frame and one byte per pixel, so three frames give 3 x 48 bytes.
  ASSERT_EQ(maps.size(), 3u * 48u);
  EXPECT_EQ(maps.substr(0, 48), std::string(48, '\0')) << "the first frame is learned";
  // The offset 48 + 2 * 8 + 3 is pixel x=3, y=2 of the second map, inside the block.
  EXPECT_EQ(uint8_t(maps[48 + 2 * 8 + 3]), 255) << "the block moves in the second frame";
  const std::string objects = Read("objects.tsv");
  EXPECT_EQ(objects.substr(0, objects.find('\n')), "0\t-1\t-1\t-1\t-1\t-1\t-1");
  // Surrounding the line with newlines makes the second frame's line match whole.
  EXPECT_NE(objects.find("\n1\t3\t2\t1\t0\t6\t5\n"), std::string::npos) << objects;
}

TEST_F(LumettoFx, CorrectWritesFramesAndResults) {
  WriteFrames("in.raw", 2);
  ASSERT_EQ(Run("correct --width 8 --height 6 --bpp 3 --in " + Path("in.raw") + " --out " + Path("out.raw") +
                " --results " + Path("results.tsv")),
            0)
      << said_;
  // The output keeps the input's size, 144 bytes for each of the two frames.
  EXPECT_EQ(Read("out.raw").size(), 2u * 144u);
  EXPECT_EQ(Read("results.tsv"), "0\t1\n1\t1\n");
}

TEST_F(LumettoFx, ProcessMixesABackgroundPictureBehindThePerson) {
  WriteFrames("in.raw", 2);
  // The tool stretches this single pixel over the whole 8 x 6 frame.
  const uint8_t green[] = {0, 255, 0, 255};  // one BGRA pixel, stretched over the frame
  ASSERT_TRUE(platform::EncodeImageFile(platform::ImageFormat::Png, Path("green.png"), green, 1, 1, 4));
  const std::string common = "process --width 8 --height 6 --bpp 3 --median 0 --min-area 0 --in " + Path("in.raw") +
                             " --out " + Path("out.raw") + " --movemaps " + Path("maps.raw") + " --background-image " +
                             Path("green.png");
  // Starting at 3000 ms passes the default two-second start delay, so the second frame is mixed.
  ASSERT_EQ(Run(common + " --start-ms 3000"), 0) << said_;
  std::string out = Read("out.raw");
  ASSERT_EQ(out.size(), 2u * 144u);
  const size_t second = 144;
  // Pixel (0,0) of the second frame lies outside the block, so it is scene and takes the green
  // picture.
  EXPECT_EQ(out.substr(second, 3), std::string("\0\xff\0", 3)) << "the scene is replaced";
  // The byte offset is 144 + (2 * 8 + 3) * 3 = 201, pixel (3,2) inside the moving block, which
  // keeps its 200.
  EXPECT_EQ(uint8_t(out[second + (2 * 8 + 3) * 3]), 200) << "the person stays";
  EXPECT_EQ(uint8_t(Read("maps.raw")[48 + 2 * 8 + 3]), 255);

  // From time 0 the first two seconds pass untouched, with empty move maps.
  ASSERT_EQ(Run(common), 0) << said_;
  out = Read("out.raw");
  EXPECT_EQ(uint8_t(out[second + (2 * 8 + 3) * 3]), 200);
  EXPECT_EQ(uint8_t(out[second]), 90);
  // The expected 96 bytes are two maps of 48 pixels, all zero.
  EXPECT_EQ(Read("maps.raw"), std::string(96, '\0'));
}

TEST_F(LumettoFx, BadInputFailsClearlyAndWritesNothing) {
  WriteFrames("ragged.raw", 2, 5);
  WriteFrames("in.raw", 2);
  // Zero frames make an empty file. It is used where the frame size alone must be refused before
  // any frame is read.
  WriteFrames("empty.raw", 0);
  fs::create_directories(Path("folder"));
  test_support::WaitingFifo fifo(Path("fifo"));
  // The picture cases share this prefix. It writes to "out", the name every case then checks for
  // absence.
  const std::string process = "process --width 8 --height 6 --bpp 3 --in " + Path("in.raw") + " --out " + Path("out");
  struct Case {
    const char* name;
    std::string args;
    std::string says;
  };
  // Each case must exit with 2 and say the given fragment. It must also leave neither the output
  // nor its ".part" file behind.
  const Case cases[] = {
      {"missing file", "detect --width 8 --height 6 --bpp 3 --in " + Path("none.raw") + " --movemaps " + Path("out"),
       "No such file"},
      {"not whole frames",
       "detect --width 8 --height 6 --bpp 3 --in " + Path("ragged.raw") + " --movemaps " + Path("out"),
       "5 bytes left over"},
      {"unknown option", "detect --width 8 --height 6 --bpp 3 --colour 1", "unknown option --colour"},
      {"bad value", "detect --width 8 --height 6 --bpp 5 --in x --movemaps y", "bad value \"5\" for --bpp"},
      {"admix below what the filter takes", "detect --admix -5", "bad value \"-5\" for --admix"},
      {"no brightness range", "correct --ranges 0", "bad value \"0\" for --ranges"},
      {"a negative time", "process --forget -1", "bad value \"-1\" for --forget"},
      {"a switch is 0 or 1", "process --grey 2", "bad value \"2\" for --grey"},
      {"missing option", "correct --width 8 --height 6 --bpp 3 --in x", "--out is required"},
      {"unknown command", "sharpen", "unknown command"},
      {"snapshot of a non-movie", "snapshot " + Path("ragged.raw") + " --out " + Path("out"), "ragged.raw: "},
      {"bad size", "snapshot " + std::string(SKIN_MOVIE) + " --size 12by3 --out " + Path("out"),
       "bad value \"12by3\" for --size"},
      {"cursor without both coordinates", "snapshot " + std::string(SKIN_MOVIE) + " --cursor 5 --out " + Path("out"),
       "bad value \"5\" for --cursor"},
      {"snapshot without --out", "snapshot " + std::string(SKIN_MOVIE), "--out is required"},
      {"swfinfo without files", "swfinfo", "a FILE is required"},
      {"snapshot of a folder", "snapshot " + Path("folder") + " --out " + Path("out"),
       "folder: cannot open file: is a folder"},
      {"snapshot of a FIFO", "snapshot " + fifo.Path() + " --out " + Path("out"), "fifo: cannot open file: is a FIFO"},
      {"missing picture", process + " --background-image " + Path("none.png"),
       "LoadImage: Can't load image file: \n" + Path("none.png") + ": No such file"},
      {"folder as a picture", process + " --skin-image " + Path("folder"), "folder: is a folder"},
      {"not a picture", process + " --foreground-image " + Path("in.raw"), "in.raw: not a PNG or JPEG picture"},
      {"two outputs, one file", process + " --movemaps " + Path("folder/../out"), "are the same file"},
      // 8.4 GB before the first frame, were it not refused.
      {"frames too large",
       "process --width 32768 --height 32768 --bpp 4 --in " + Path("empty.raw") + " --out " + Path("out"),
       "32768 x 32768 frames are too large"},
  };
  for (const auto& c : cases) {
    // No case may need much memory: 1 GB of address space at most.
    EXPECT_EQ(Run(c.args, "ulimit -v 1048576; "), 2) << c.name;
    EXPECT_NE(said_.find(c.says), std::string::npos) << c.name << ": " << said_;
    EXPECT_FALSE(fs::exists(Path("out"))) << c.name;
    // Checking ".part" as well catches a partly written temporary output that was not cleaned up.
    EXPECT_FALSE(fs::exists(Path("out.part"))) << c.name;
  }
}

TEST_F(LumettoFx, HelpGivesEachSettingsRangeAndDefault) {
  ASSERT_EQ(Run("--help"), 0);
  // Each entry reads as the option, its range and its default in brackets. --skin-movie takes a
  // file, so it shows no range.
  for (const char* line : {"--admix 0..100 [3]", "--internal-edge 0..255 [0]", "--start-delay 0..1000000 [2]",
                           "--ranges 1..8 [2]", "--bypass 0|1 [0]", "--skin-movie FILE"})
    EXPECT_NE(printed_.find(line), std::string::npos) << line;
}

TEST_F(LumettoFx, OutputsAreDistinctRegularFiles) {
  WriteFrames("in.raw", 2);
  const std::string process = "process --width 8 --height 6 --bpp 3 --in " + Path("in.raw");
  // The hard link gives one file two names. The symlink and the FIFO are outputs the tool must
  // refuse to replace.
  std::ofstream(Path("kept.raw")) << "kept";
  fs::create_hard_link(Path("kept.raw"), Path("other-name.raw"));
  fs::create_symlink(Path("kept.raw"), Path("link.raw"));
  test_support::WaitingFifo fifo(Path("fifo.raw"));
  struct Case {
    std::string args;
    std::string says;
  };
  const Case cases[] = {
      {" --out " + Path("kept.raw") + " --movemaps " + Path("other-name.raw"), "are the same file"},
      {" --out " + Path("link.raw"), "link.raw: is a symbolic link, not a regular file; left as it is"},
      {" --out " + Path("fifo.raw"), "fifo.raw: is a FIFO, not a regular file; left as it is"},
  };
  for (const auto& c : cases) {
    // Each refusal exits with 2, the same status as bad arguments.
    EXPECT_EQ(Run(process + c.args), 2) << c.args;
    EXPECT_NE(said_.find(c.says), std::string::npos) << said_;
  }
  EXPECT_EQ(Read("kept.raw"), "kept");
  EXPECT_TRUE(fs::is_symlink(Path("link.raw")));
  EXPECT_EQ(fs::status(Path("fifo.raw")).type(), fs::file_type::fifo);
  // A link count still at 2 shows neither name was removed or replaced.
  EXPECT_EQ(fs::hard_link_count(Path("kept.raw")), 2u);
}

TEST_F(LumettoFx, SwfInfoPrintsEachHeaderOrSaysNotAnSwfFile) {
  WriteFrames("frames.raw", 1);
  const std::string movie = SKIN_MOVIE, other = Path("frames.raw");
  // The status is 2 even though the first file's header is still printed.
  EXPECT_EQ(Run("swfinfo " + movie + " " + other), 2) << "a file that is not a movie is bad input";
  // A compressed version 8 movie of 640 x 480; its stored length is the
  // inflated size, larger than the file.
  const std::string first = printed_.substr(0, printed_.find('\n'));
  // The line starts with the path, a tab, version 8 and a tab. The stored length follows.
  ASSERT_EQ(first.substr(0, movie.size() + 3), movie + "\t8\t") << printed_;
  EXPECT_GT(std::stoull(first.substr(movie.size() + 3)), fs::file_size(movie));
  // The last ten characters are the line's final three fields.
  EXPECT_EQ(first.substr(first.size() - 10), "\t1\t640\t480") << first;
  // Everything after the first line is the second file's single line.
  EXPECT_EQ(printed_.substr(first.size() + 1), other + "\tnot an SWF file\n");

  // Neither waits on a FIFO nor reads a folder.
  fs::create_directories(Path("folder.swf"));
  test_support::WaitingFifo fifo(Path("fifo.swf"));
  EXPECT_EQ(Run("swfinfo " + fifo.Path() + " " + Path("folder.swf")), 2);
  // Both are answered as "not an SWF file" without blocking on the FIFO.
  EXPECT_EQ(printed_, fifo.Path() + "\tnot an SWF file\n" + Path("folder.swf") + "\tnot an SWF file\n");
}

TEST_F(LumettoFx, SnapshotWritesAPngAtTheStageOrTheGivenSize) {
  platform::Image image;
  ASSERT_EQ(Run("snapshot " + std::string(SKIN_MOVIE) + " --out " + Path("stage.png")), 0) << said_;
  ASSERT_TRUE(platform::DecodeImageFile(Path("stage.png"), image));
  EXPECT_EQ(image.width, 640);
  EXPECT_EQ(image.height, 480);
  // The index (y * width + x) * 4 + 3 is the alpha byte, here at (320,240), the middle of the
  // stage.
  EXPECT_EQ(image.pixels[(240 * 640 + 320) * 4 + 3], 0) << "transparent where the movie draws nothing";
  EXPECT_EQ(image.pixels[(2 * 640 + 2) * 4 + 3], 255) << "the leaf frame";

  ASSERT_EQ(
      Run("snapshot " + std::string(SKIN_MOVIE) + " --size 320x200 --advance 3 --opaque --out " + Path("small.png")), 0)
      << said_;
  ASSERT_TRUE(platform::DecodeImageFile(Path("small.png"), image));
  EXPECT_EQ(image.width, 320);
  EXPECT_EQ(image.height, 200);
  // Over the movie's white background; the 4:3 stage is centred in the
  // wider picture and nothing is drawn beside it.
  const uint8_t* middle = &image.pixels[(100 * 320 + 160) * 4];
  // Pixel (160,100) is the centre of the 320 x 200 picture.
  EXPECT_EQ(std::vector<uint8_t>(middle, middle + 4), (std::vector<uint8_t>{255, 255, 255, 255}));
  // A 4:3 stage at height 200 is about 267 wide. Centred, it leaves about 26 pixels on each side,
  // so x=5 lies outside it.
  EXPECT_EQ(image.pixels[(100 * 320 + 5) * 4 + 1], 255) << "beside the stage: the background only";
}

TEST_F(LumettoFx, SnapshotPutsTheCursorWhereScriptsReadIt) {
  // A dot that moves to _root._xmouse, _root._ymouse on every frame.
  swfwriter::Writer w(8, 100, 100, 12);
  swfwriter::Fill red;
  red.color = {255, 0, 0, 255};
  // The rectangle spans -5..5 around the dot's own origin, so the dot is centred where the script
  // places it.
  swfwriter::Place dot{w.Shape({swfwriter::Path::Rect(-5, -5, 10, 10)}, red)};
  dot.name = "dot";
  w.PlaceObject(1, dot);
  using namespace swfwriter::actions;
  for (int frame = 0; frame < 2; ++frame) {
    w.Action(Join({GetProperty("", 20), SetProperty("dot", 0), GetProperty("", 21), SetProperty("dot", 1)}));
    w.ShowFrame();
  }
  const auto movie = w.Finish(false);
  std::ofstream(Path("follow.swf"), std::ios::binary)
      .write(reinterpret_cast<const char*>(movie.data()), std::streamsize(movie.size()));
  // The tool advances one frame after the start, so the script has run and moved the dot to the
  // cursor at (70.5, 30).
  ASSERT_EQ(Run("snapshot " + Path("follow.swf") + " --advance 1 --cursor 70.5,30 --out " + Path("follow.png")), 0)
      << said_;
  platform::Image image;
  ASSERT_TRUE(platform::DecodeImageFile(Path("follow.png"), image));
  EXPECT_EQ(image.pixels[(30 * 100 + 70) * 4 + 3], 255) << "the dot under the cursor";
  // Left at the origin, the dot would cover (2,2), so that pixel being clear shows it moved.
  EXPECT_EQ(image.pixels[(2 * 100 + 2) * 4 + 3], 0) << "not left at the origin";
}

TEST_F(LumettoFx, SnapshotOfAStageTooLargeForAPictureIsScaledDown) {
  const hostile::Bytes movie = hostile::HugeStage();  // 2^30 twips a side
  std::ofstream(Path("huge.swf"), std::ios::binary)
      .write(reinterpret_cast<const char*>(movie.data()), std::streamsize(movie.size()));
  ASSERT_EQ(Run("snapshot " + Path("huge.swf") + " --out " + Path("huge.png")), 0) << said_;
  platform::Image image;
  ASSERT_TRUE(platform::DecodeImageFile(Path("huge.png"), image));
  EXPECT_EQ(image.width, 4096);
  // The picture is capped at 4096 on each side.
  EXPECT_EQ(image.height, 4096);
  // Byte 2 of a BGRA pixel is red, here at (10,10).
  EXPECT_EQ(image.pixels[(10 * 4096 + 10) * 4 + 2], 255) << "the red square in the corner";
}

namespace {

std::string RandomBytes(size_t n, unsigned state) {
  std::string bytes(n, '\0');
  // This is a linear congruential step. Bits 16..23 of each new state become the byte, so the same
  // seed always gives the same bytes.
  for (auto& b : bytes) b = char((state = state * 1103515245 + 12345) >> 16);
  return bytes;
}

}  // namespace

TEST_F(LumettoFx, ScaleGivesWhatTheLibraryGivesForRawAndPngFiles) {
  const std::string source = RandomBytes(7 * 5 * 4, 7);
  std::ofstream(Path("in.raw"), std::ios::binary) << source;
  // The reference is computed in this process with the library: a 7 x 5 source scaled to a 3 x 9
  // target.
  APP_GUI::ArgbBitmap bitmap(7, 5), want(3, 9);
  std::copy(source.begin(), source.end(), bitmap.Pixels());
  ASSERT_EQ(APP_GUI::Bitmap::Scale(bitmap, want, APP_GUI::GaussianFilter(3.0), 4), 1);
  // The expected output is the target's rows of Stride() bytes, 9 of them.
  const std::string wantBytes(reinterpret_cast<const char*>(want.Pixels()), want.Stride() * 9);

  const std::string scale = "scale --to-width 3 --to-height 9 --kernel gaussian --factor 3";
  // A raw input carries no size, so --width and --height give it.
  ASSERT_EQ(Run(scale + " --in " + Path("in.raw") + " --width 7 --height 5 --out " + Path("out.raw")), 0) << said_;
  EXPECT_EQ(Read("out.raw"), wantBytes);
  // The same through PNG files on either side.
  ASSERT_EQ(APP_GUI::Bitmap::Save(bitmap, Path("in.png"), "image/png"), 1);
  // A PNG input carries its own size, so the source dimensions are left out.
  ASSERT_EQ(Run(scale + " --in " + Path("in.png") + " --out " + Path("out.png")), 0) << said_;
  const auto png = APP_GUI::Bitmap::LoadFromFile(Path("out.png"));
  ASSERT_TRUE(png);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(png->Pixels()), png->Stride() * 9), wantBytes);
  // The kernel is given by number here instead of by name. A --width that matches the PNG is
  // accepted, unlike the mismatching --width 5 case in the next test.
  ASSERT_EQ(Run("scale --to-width 3 --to-height 9 --kernel 2 --factor 3 --in " + Path("in.png") + " --width 7 --out " +
                Path("from-png.raw")),
            0)
      << said_;
  EXPECT_EQ(Read("from-png.raw"), wantBytes);
}

TEST_F(LumettoFx, ScaleOfTwoPixelsToFourWithTheBox) {
  std::ofstream(Path("in.raw"), std::ios::binary) << std::string("\xFF\x00\xC8\xFF\xFF\x00\x64\x01", 8);
  ASSERT_EQ(Run("scale --in " + Path("in.raw") + " --width 2 --height 1 --out " + Path("out.raw") +
                " --to-width 4 --to-height 1 --kernel box --factor 0.5"),
            0)
      << said_;
  // Four output pixels of 4 bytes each give 16 bytes.
  EXPECT_EQ(Read("out.raw"), std::string("\xFE\x00\xC7\xFE\xFE\x00\x95\x7F\xFE\x00\x63\x00\xFE\x00\x63\x00", 16));
}

TEST_F(LumettoFx, ScaleRefusesBadArgumentsAndWritesNothing) {
  std::ofstream(Path("in.raw"), std::ios::binary) << RandomBytes(4 * 3 * 4, 1);
  // This 4 x 3 PNG serves the case where --width 5 disagrees with the picture.
  APP_GUI::ArgbBitmap bitmap(4, 3);
  ASSERT_EQ(APP_GUI::Bitmap::Save(bitmap, Path("in.png"), "image/png"), 1);
  fs::create_directories(Path("folder"));
  const std::string raw = "scale --in " + Path("in.raw") + " --out " + Path("out") + " --width 4 --height 3";
  const std::string to = " --to-width 2 --to-height 2";
  // The size limits sit at the edge: 16385 on one side is refused, and 16384 is allowed per side
  // but not 16384 x 16384 in total. The raw size case expects 48 bytes, 4 x 3 x 4, against 64 for
  // 4 x 4.
  const struct {
    const char* name;
    std::string args;
    std::string says;
  } cases[] = {
      {"no target size", raw + " --to-width 2", "--to-width and --to-height are required"},
      {"no source size", "scale --in " + Path("in.raw") + " --out " + Path("out") + to,
       "--width and --height are required"},
      {"no output", "scale --in " + Path("in.raw") + " --width 4 --height 3" + to, "--in and --out are required"},
      {"unknown kernel", raw + to + " --kernel 5", "bad value \"5\" for --kernel"},
      {"factor not a number", raw + to + " --factor nan", "bad value \"nan\" for --factor"},
      {"negative factor", raw + to + " --factor -1", "bad value \"-1\" for --factor"},
      {"zero width", raw + to + " --to-width 0", "bad value \"0\" for --to-width"},
      {"side too long", raw + to + " --to-width 16385", "bad value \"16385\" for --to-width"},
      {"target too large", raw + " --to-width 16384 --to-height 16384", "target picture is too large"},
      {"option without a value", raw + to + " --factor", "--factor needs a value"},
      {"unknown option", raw + to + " --bpp 3", "unknown option --bpp"},
      {"raw file of another size",
       "scale --in " + Path("in.raw") + " --out " + Path("out") + " --width 4 --height 4" + to,
       "48 bytes, not the 64 of a 4x4 picture"},
      {"missing file", "scale --in " + Path("none.raw") + " --out " + Path("out") + " --width 4 --height 3" + to,
       "No such file"},
      {"folder", "scale --in " + Path("folder") + " --out " + Path("out") + " --width 4 --height 3" + to,
       "is a folder"},
      {"PNG of another size", "scale --in " + Path("in.png") + " --out " + Path("out") + " --width 5" + to,
       "the picture is 4x3, not the size given"},
      {"not a PNG", "scale --in " + Path("in.raw") + ".png --out " + Path("out") + to,
       "not a picture that can be read"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Run(c.args), 2) << c.name;
    EXPECT_NE(said_.find(c.says), std::string::npos) << c.name << ": " << said_;
    EXPECT_FALSE(fs::exists(Path("out"))) << c.name;
    // As with the other tool tests, no case may leave a final or partial output.
    EXPECT_FALSE(fs::exists(Path("out.part"))) << c.name;
  }
}
