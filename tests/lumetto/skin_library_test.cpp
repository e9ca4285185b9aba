// The skin library on a skins folder of its own: descriptors, loading,
// thumbnails, create, edit, delete, packages and the shipped skins.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "corekit/application.h"
#include "corekit/zip.h"
#include "lumetto/config_schema.h"
#include "lumetto_skins/default_skins.h"
#include "lumetto_skins/skin_library.h"
#include "pixkit/bitmap.h"
#include "platform/image_codec.h"

namespace {

namespace fs = std::filesystem;
using namespace lumetto;

// Colours are written as 0xAARRGGBB and are all fully opaque.
constexpr uint32_t kRed = 0xFFFF0000, kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF;

// Reads the whole file as bytes. A missing file gives an empty string, because the stream fails
// and the iterators meet at once.
std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Creates the parent folders first, so descriptors and stray files can be planted at any depth.
void Write(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// A PNG of one colour (0xAARRGGBB).
void WritePicture(const fs::path& path, uint32_t argb, int width = 8, int height = 6) {
  // Builds the buffer from the colour in B, G, R, A byte order. Example: kRed 0xFFFF0000 gives the
  // bytes 00 00 FF FF for each pixel.
  fs::create_directories(path.parent_path());
  std::vector<uint8_t> pixels(size_t(width) * height * 4);
  for (size_t i = 0; i < pixels.size(); i += 4)
    pixels[i] = uint8_t(argb), pixels[i + 1] = uint8_t(argb >> 8), pixels[i + 2] = uint8_t(argb >> 16),
    pixels[i + 3] = uint8_t(argb >> 24);
  // Inside a void helper, a failing ASSERT returns only from this helper; the calling test goes
  // on.
  ASSERT_TRUE(platform::EncodeImageFile(platform::ImageFormat::Png, path.string(), pixels.data(), width, height,
                                        size_t(width) * 4));
}

// A descriptor naming the background and skin layer images (empty: none).
std::string Descriptor(const std::string& title, const std::string& background, const std::string& skin = "",
                       const std::string& foreground_movie = "") {
  // Lines end with CRLF. The Background and Skin sections take the given images, and the
  // Foreground image is always empty, with `foreground_movie` as its only filled entry. Every
  // delay is 0.
  return "[General]\r\ntitle=" + title + "\r\n[Background]\r\nimage=" + background +
         "\r\nmovie=\r\ndelay=0\r\n[Foreground]\r\nimage=\r\nmovie=" + foreground_movie +
         "\r\ndelay=0\r\n[Skin]\r\nimage=" + skin + "\r\nmovie=\r\ndelay=0\r\n";
}

// Scaling takes each channel's 255 down to 254 per pass, so pictures scaled
// into a thumbnail come out a shade from their colour.
bool Near(uint32_t a, uint32_t b) {
  // Compares the four channels at 8-bit shifts with a tolerance of 3. Example: 0xFFFF0000 against
  // 0xFEFE0101 differs by 1 in each channel, so the two are near.
  for (int shift = 0; shift < 32; shift += 8)
    if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 3) return false;
  return true;
}

uint32_t CentrePixel(const APP_GUI::ArgbBitmap& bitmap) {
  // Integer halves: on a 40 x 30 bitmap this reads (20, 15).
  return bitmap.Pixel(bitmap.Width() / 2, bitmap.Height() / 2);
}

// Each test gets a fresh temporary folder that holds the configuration file and a "skins" folder
// beside it, removed in TearDown.
class SkinLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "skin-library-XXXXXX").string();
    // mkdtemp overwrites the XXXXXX of the pattern in place, so `pattern` then names the folder it
    // created.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    skins_ = dir_ / "skins";
    fs::create_directories(skins_);
    ASSERT_TRUE(app_.SetConfigurationFile(nullptr, (dir_ / "lumetto.cfg").wstring().c_str()));
    // Relative to the configuration file's folder, as the library resolves it.
    app_.GetConfigurationFile().WriteString(config::kSkins, config::kFolder, L"skins");
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Each call replaces the library, so calling it again rereads everything from disk. Open and
  // Load are each expected to return 1.
  SkinLibrary& Opened() {
    library_ = std::make_unique<SkinLibrary>(app_);
    EXPECT_EQ(library_->Open(), 1);
    EXPECT_EQ(library_->Load(), 1);
    return *library_;
  }

  // A package of (entry name, bytes) entries with the configured password.
  fs::path Package(const std::vector<std::pair<std::wstring, std::string>>& entries, const char* password = nullptr) {
    const fs::path path = dir_ / ("package" + std::to_string(packages_++) + ".zip");
    auto zip = APP_CFG::Zip::CreateZip(path.wstring().c_str(), password ? password : "Q3810-77M52-40T18-5527K-906B2");
    for (const auto& [name, bytes] : entries)
      EXPECT_EQ(APP_CFG::Zip::ZipAdd(zip, name.c_str(), bytes.data(), unsigned(bytes.size())), APP_CFG::Zip::kOk);
    EXPECT_EQ(APP_CFG::Zip::CloseZip(zip), APP_CFG::Zip::kOk);
    return path;
  }
  // The package as the Windows system writes it: "\" in the stored names,
  // which our writer would store with "/".
  static void WithBackslashNames(const fs::path& package, const std::vector<std::string>& names) {
    std::string bytes = Read(package);
    for (std::string name : names) {
      const std::string stored = name;
      std::replace(name.begin(), name.end(), '/', '\\');
      for (size_t at = bytes.find(stored); at != std::string::npos; at = bytes.find(stored, at + 1))
        bytes.replace(at, stored.size(), name);
    }
    Write(package, bytes);
  }
  // Reuses one scratch file, overwritten on each call; only the returned bytes matter.
  std::string Png(uint32_t argb) {
    const fs::path path = dir_ / "fixture.png";
    WritePicture(path, argb);
    return Read(path);
  }
  // Every file under the test folder, for checks that nothing else was written.
  std::vector<fs::path> AllFiles() const {
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir_))
      if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
  }

  APP_CFG::Application app_{nullptr};
  fs::path dir_, skins_;
  std::unique_ptr<SkinLibrary> library_;
  int packages_ = 0;
};

// The next number is the largest number in a folder name plus one; with no numbered folder it is
// 0.
TEST(SkinNames, NextFolderNumberFollowsTheLargestNumberInAFolderName) {
  struct Case {
    std::vector<std::string> folders, files;
    int next;
  };
  // Example: skin0, skin3 and extra12 give 12 + 1 = 13. In "skin7x" and "9lives" the first digits
  // read 7 and 9, so the next number is 10.
  const Case cases[] = {
      {{}, {}, 0},
      {{"skin0", "skin3", "extra12"}, {}, 13},
      {{"skin2", "no-number"}, {"skin40"}, 3},  // files and names without digits do not count
      {{"skin7x", "9lives"}, {}, 10},           // the number the digits start
  };
  for (const Case& c : cases) {
    // The folder is named after the expected number, so cases do not share one. It is removed
    // first in case a run before left it behind.
    const fs::path dir = fs::temp_directory_path() / ("next-number-" + std::to_string(c.next));
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const auto& name : c.folders) fs::create_directory(dir / name);
    for (const auto& name : c.files) Write(dir / name, "x");
    EXPECT_EQ(NextFolderNumber(dir.wstring()), c.next);
    fs::remove_all(dir);
  }
}

// Up to 35 characters are shown whole. At 36, the title is cut to 35 characters and "..." is
// appended.
TEST(SkinNames, TitlesLongerThan35CharactersAreShownCut) {
  const std::wstring title35(35, L'a');
  EXPECT_EQ(DisplayTitle(title35), title35);
  EXPECT_EQ(DisplayTitle(title35 + L"b"), title35 + L"...");
}

// In path order "skin10" sorts before "skin2", so Ten is index 0 and Two index 1. The "\" in Two's
// image path resolves to the pics subfolder.
TEST_F(SkinLibraryTest, LoadListsSkinsInPathOrderAndReadsWindowsSeparators) {
  WritePicture(skins_ / "skin2" / "pics" / "bg.png", kRed);
  Write(skins_ / "skin2" / "Two.lmp", Descriptor("Two", "pics\\bg.png"));
  WritePicture(skins_ / "skin10" / "bg.png", kBlue);
  // Only the title: the rest is written in, and a missing file leaves the layer empty.
  Write(skins_ / "skin10" / "Ten.lmp", "[General]\r\ntitle=Ten\r\n[Background]\r\nimage=missing.png\r\n");

  SkinLibrary& library = Opened();
  ASSERT_EQ(library.GetCount(), 2u);
  EXPECT_EQ(library.GetAt(0).Title(), L"Ten");
  EXPECT_EQ(library.GetAt(1).Title(), L"Two");
  EXPECT_EQ(fs::path(library.GetAt(1).Layer(kBackgroundLayer).image.GetFilePath()),
            skins_ / "skin2" / "pics" / "bg.png");
  EXPECT_FALSE(library.GetAt(0).Layer(kBackgroundLayer).HasImage());
  const APP_CFG::IniFile& ten = library.GetAt(0).Descriptor();
  EXPECT_TRUE(ten.IsKeyExist(L"Skin", L"movie"));
  EXPECT_EQ(ten.GetUInt(L"Foreground", L"delay", 99), 0u);
  // The title search is case-sensitive and gives -1 when no skin has the title.
  EXPECT_EQ(library.FindByTitle(L"Two"), 1);
  EXPECT_EQ(library.FindByTitle(L"two"), -1);
  // The number follows skin10, the largest folder number present.
  EXPECT_EQ(library.NextFolderNumber(), 11);
  // Thumbnails were made at the default size.
  ASSERT_NE(library.GetAt(1).Thumbnail(), nullptr);
  // A default-size thumbnail is 80 wide, and it is also saved beside the descriptor as
  // <name>_thumbnail.png.
  EXPECT_EQ(library.GetAt(1).Thumbnail()->Width(), 80);
  EXPECT_TRUE(fs::exists(skins_ / "skin2" / "Two_thumbnail.png"));
}

TEST_F(SkinLibraryTest, ADescriptorWithoutTitleIsNamedAfterItsFile) {
  Write(skins_ / "skin0" / "Plain.lmp", "");
  SkinLibrary& library = Opened();
  ASSERT_EQ(library.GetCount(), 1u);
  EXPECT_EQ(library.GetAt(0).Title(), L"Plain");
}

// Broken skins are placed three ways: alone in skin4 with a stray file, loose in the skins folder,
// and sharing skin5 with a good skin. Only skin4, which holds nothing else that loads, is removed,
// stray file and all.
TEST_F(SkinLibraryTest, ASkinThatDoesNotLoadTakesOnlyItsOwnFolderAway) {
  // A path longer than any path buffer cannot be resolved: the skin fails.
  const std::string broken = Descriptor("Broken", std::string(250, 'x') + ".png");
  Write(skins_ / "skin4" / "Broken.lmp", broken);
  Write(skins_ / "skin4" / "extra.txt", "x");
  Write(skins_ / "Loose.lmp", broken);  // directly in the skins folder
  WritePicture(skins_ / "skin5" / "bg.png", kRed);
  Write(skins_ / "skin5" / "Good.lmp", Descriptor("Good", "bg.png"));
  Write(skins_ / "skin5" / "Bad.lmp", broken);  // shares its folder with a good skin

  SkinLibrary& library = Opened();
  ASSERT_EQ(library.GetCount(), 1u);
  EXPECT_EQ(library.GetAt(0).Title(), L"Good");
  EXPECT_FALSE(fs::exists(skins_ / "skin4"));
  EXPECT_TRUE(fs::exists(skins_ / "Loose.lmp"));
  EXPECT_TRUE(fs::exists(skins_ / "skin5" / "Bad.lmp"));
  EXPECT_TRUE(fs::exists(skins_ / "skin5" / "bg.png"));
  // skin4 is gone, so skin5 is now the largest folder number.
  EXPECT_EQ(library.NextFolderNumber(), 6);
}

// Empty has no layers, and Person has only a skin layer.
TEST_F(SkinLibraryTest, ThumbnailsDrawWhiteBehindAndTheDefaultPictureForAMissingSkinLayer) {
  WritePicture(skins_ / "skin0" / "person.png", kBlue);
  Write(skins_ / "skin0" / "Empty.lmp", Descriptor("Empty", ""));
  Write(skins_ / "skin0" / "Person.lmp", Descriptor("Person", "", "person.png"));
  SkinLibrary& library = Opened();
  ASSERT_EQ(library.GetCount(), 2u);

  ThumbnailSettings settings;
  settings.width = 40, settings.height = 30;
  settings.filter = APP_GUI::CreateFilter(1, 0.5);
  // The default picture: red in its middle, transparent around it.
  settings.default_picture = std::make_unique<APP_GUI::ArgbBitmap>(40, 30);
  // Paints the red block over x 14..25 and y 10..19, which covers the centre pixel (20, 15).
  // Everything else stays transparent.
  for (int y = 10; y < 20; ++y)
    for (int x = 14; x < 26; ++x) settings.default_picture->SetPixel(x, y, kRed);

  const auto empty = DrawThumbnail(library.GetAt(0), settings);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->Width(), 40);
  // The corner is outside the red block and the default picture is transparent there, so the white
  // background shows exactly.
  EXPECT_EQ(empty->Pixel(1, 1), kWhite);
  EXPECT_PRED2(Near, CentrePixel(*empty), kRed);
  // A skin layer of its own stands instead of the default picture.
  const auto person = DrawThumbnail(library.GetAt(1), settings);
  ASSERT_NE(person, nullptr);
  EXPECT_PRED2(Near, CentrePixel(*person), kBlue);
  // The blue skin layer fills the corner as well, so the default picture is not drawn at all.
  EXPECT_PRED2(Near, person->Pixel(1, 1), kBlue);
}

// A configured 64 x 48 size, and a skin whose only layer is a foreground movie. The thumbnail is
// checked as the file written during Load.
TEST_F(SkinLibraryTest, ThumbnailsTakeTheConfiguredSizeAndShowMovies) {
  APP_CFG::IniFile& cfg = app_.GetConfigurationFile();
  cfg.WriteUInt(config::kThumbnail, config::kWidth, 64);
  cfg.WriteUInt(config::kThumbnail, config::kHeight, 48);
  fs::create_directories(skins_ / "skin0");
  fs::copy_file(SKIN_MOVIE, skins_ / "skin0" / "frame.swf");
  Write(skins_ / "skin0" / "Framed.lmp", Descriptor("Framed", "", "", "frame.swf"));
  SkinLibrary& library = Opened();
  ASSERT_EQ(library.GetCount(), 1u);
  const auto thumbnail = APP_GUI::Bitmap::LoadFromFile((skins_ / "skin0" / "Framed_thumbnail.png").string());
  ASSERT_NE(thumbnail, nullptr);
  EXPECT_EQ(thumbnail->Width(), 64);
  EXPECT_EQ(thumbnail->Height(), 48);
  // The movie's leaf frame covers the border; the white background shows in the middle.
  const uint32_t border = thumbnail->Pixel(1, 24);
  EXPECT_GT((border >> 8) & 0xFF, (border >> 16) & 0xFF) << std::hex << border;  // green over red
  EXPECT_PRED2(Near, CentrePixel(*thumbnail), kWhite);
}

TEST_F(SkinLibraryTest, CreateCopiesTheFilesIntoANewSkinFolder) {
  WritePicture(dir_ / "mine" / "bg.png", kRed);
  SkinLibrary& library = Opened();
  // Three refusals: an empty title, a file that does not exist, and a title that climbs out of the
  // skins folder. None of them writes anything.
  EXPECT_EQ(library.Create(L"", {(dir_ / "mine" / "bg.png").wstring(), L""}, {}, {}), nullptr);
  EXPECT_EQ(library.Create(L"No file", {(dir_ / "mine" / "gone.png").wstring(), L""}, {}, {}), nullptr);
  EXPECT_EQ(library.Create(L"../Escape", {}, {}, {}), nullptr);
  EXPECT_TRUE(fs::is_empty(skins_));

  // The first skin goes into skin0, its picture is copied there, and it is appended last.
  const Skin* skin = library.Create(L"Mine", {(dir_ / "mine" / "bg.png").wstring(), L""}, {}, {});
  ASSERT_NE(skin, nullptr);
  EXPECT_EQ(&library.GetAt(library.GetCount() - 1), skin);
  EXPECT_EQ(fs::path(skin->DescriptorPath()), skins_ / "skin0" / "Mine.lmp");
  EXPECT_EQ(fs::path(skin->Layer(kBackgroundLayer).image.GetFilePath()), skins_ / "skin0" / "bg.png");
  EXPECT_EQ(Read(skins_ / "skin0" / "bg.png"), Read(dir_ / "mine" / "bg.png"));
  EXPECT_NE(skin->Thumbnail(), nullptr);
  EXPECT_EQ(library.NextFolderNumber(), 1);

  // The next folder number taken behind the library's back: nothing is written.
  fs::create_directory(skins_ / "skin1");
  const auto before = AllFiles();
  EXPECT_EQ(library.Create(L"Second", {(dir_ / "mine" / "bg.png").wstring(), L""}, {}, {}), nullptr);
  EXPECT_EQ(AllFiles(), before);
  EXPECT_TRUE(fs::is_empty(skins_ / "skin1"));
  EXPECT_EQ(library.GetCount(), 1u);
}

TEST_F(SkinLibraryTest, ImportTakesEverySkinOfAPackageIntoOneNewFolder) {
  // skin6 already exists, so the whole package lands in skin7.
  fs::create_directory(skins_ / "skin6");
  // Windows packages name entries with "\"; the descriptor's pics\bg.png
  // comes from the first entry whose name holds bg.png.
  const fs::path package = Package({
      {L"skin1\\First.lmp", Descriptor("First", "pics\\bg.png")},
      {L"skin1\\bg.png", Png(kRed)},
      {L"skin1\\pics\\bg.png", Png(kBlue)},
      {L"skin2\\Second.LMP", Descriptor("Second", "C:\\Users\\someone\\skins\\skin2\\other.png")},
      {L"skin2\\other.png", Png(kBlue)},
  });
  WithBackslashNames(package,
                     {"skin1/First.lmp", "skin1/bg.png", "skin1/pics/bg.png", "skin2/Second.LMP", "skin2/other.png"});
  // Checks that no "/" name survived the rewrite, so the import really reads "\" names.
  ASSERT_EQ(Read(package).find("skin1/"), std::string::npos);
  SkinLibrary& library = Opened();
  ASSERT_EQ(library.Import(package.wstring()), 1);
  ASSERT_EQ(library.GetCount(), 2u);
  const fs::path folder = skins_ / "skin7";
  EXPECT_EQ(fs::path(library.GetAt(0).DescriptorPath()), folder / "First.lmp");
  const auto bg = APP_GUI::Bitmap::LoadFromFile((folder / "pics" / "bg.png").string());
  ASSERT_NE(bg, nullptr);
  EXPECT_EQ(bg->Pixel(0, 0), kRed);  // as packed, not scaled
  // The absolute path in Second's descriptor is reduced to its file name within the new folder.
  EXPECT_EQ(fs::path(library.GetAt(1).Layer(kBackgroundLayer).image.GetFilePath()), folder / "other.png");
  EXPECT_EQ(library.NextFolderNumber(), 8);
}

// An absolute path outside the test's skins and a "../../" path both resolve to files of those
// names inside skin0, the first free folder.
TEST_F(SkinLibraryTest, AHostilePackageWritesNothingOutsideTheNewFolder) {
  const fs::path outside = dir_ / "outside";
  fs::create_directories(outside);
  const std::string absolute = (outside / "evil.png").string();
  const fs::path package = Package({
      {L"skin0/Hostile.lmp", Descriptor("Hostile", absolute, "../../escape.png")},
      {L"skin0/evil.png", Png(kRed)},
      {L"skin0/escape.png", Png(kBlue)},
  });
  SkinLibrary& library = Opened();
  ASSERT_EQ(library.Import(package.wstring()), 1);
  EXPECT_TRUE(fs::is_empty(outside));
  EXPECT_FALSE(fs::exists(dir_ / "escape.png"));
  EXPECT_FALSE(fs::exists(skins_ / "escape.png"));
  const Skin& skin = library.GetAt(0);
  EXPECT_EQ(fs::path(skin.Layer(kBackgroundLayer).image.GetFilePath()), skins_ / "skin0" / "evil.png");
  EXPECT_EQ(fs::path(skin.Layer(kSkinLayer).image.GetFilePath()), skins_ / "skin0" / "escape.png");
  // The descriptor names the files it now uses.
  const std::string descriptor = Read(skins_ / "skin0" / "Hostile.lmp");
  EXPECT_NE(descriptor.find("image=evil.png"), std::string::npos) << descriptor;
  EXPECT_NE(descriptor.find("image=escape.png"), std::string::npos) << descriptor;
}

// Four failures: a path too long to resolve, no descriptor, a different password, and a package
// that does not exist. Each returns 0 and leaves the skins folder empty.
TEST_F(SkinLibraryTest, APackageThatGivesNoSkinLeavesNothingBehind) {
  SkinLibrary& library = Opened();
  const fs::path broken = Package({{L"skin0/Broken.lmp", Descriptor("Broken", std::string(250, 'x'))}});
  const fs::path no_skins = Package({{L"skin0/readme.txt", "x"}});
  const fs::path other_password = Package({{L"skin0/A.lmp", Descriptor("A", "")}}, "another password");
  for (const fs::path& package : {broken, no_skins, other_password, dir_ / "missing.zip"}) {
    EXPECT_EQ(library.Import(package.wstring()), 0) << package;
    EXPECT_TRUE(fs::is_empty(skins_)) << package;
  }
  EXPECT_EQ(library.GetCount(), 0u);
  // The password is a setting: packages made with another one open once it is set.
  app_.GetConfigurationFile().WriteString(config::kSkins, config::kPackagePassword, L"another password");
  EXPECT_EQ(library.Import(other_password.wstring()), 1);
}

TEST_F(SkinLibraryTest, ExportedPackagesImportWithTheirFiles) {
  WritePicture(dir_ / "mine" / "bg.png", kRed);
  WritePicture(dir_ / "mine" / "face.png", kBlue);
  SkinLibrary& library = Opened();
  const Skin* skin = library.Create(L"Mine", {(dir_ / "mine" / "bg.png").wstring(), L""}, {},
                                    {(dir_ / "mine" / "face.png").wstring(), L""});
  ASSERT_NE(skin, nullptr);
  const fs::path package = dir_ / "mine.zip";
  // The entries are expected under the skin's folder name, with the descriptor first and its files
  // after it.
  ASSERT_EQ(library.Export(*skin, package.wstring()), 1);

  auto zip = APP_CFG::Zip::OpenZip(package.wstring().c_str(), "Q3810-77M52-40T18-5527K-906B2");
  ASSERT_NE(zip, nullptr);
  APP_CFG::Zip::ZIPENTRY entry;
  std::vector<std::wstring> names;
  // Index -1 asks for the whole archive; its `index` then holds the entry count.
  ASSERT_EQ(APP_CFG::Zip::GetZipItem(zip, -1, &entry), APP_CFG::Zip::kOk);
  const int count = entry.index;
  for (int i = 0; i < count; ++i) {
    APP_CFG::Zip::GetZipItem(zip, i, &entry);
    names.push_back(entry.name);
  }
  APP_CFG::Zip::CloseZip(zip);
  EXPECT_EQ(names, (std::vector<std::wstring>{L"skin0/Mine.lmp", L"skin0/bg.png", L"skin0/face.png"}));

  ASSERT_EQ(library.Import(package.wstring()), 1);
  const Skin& copy = library.GetAt(library.GetCount() - 1);
  // skin0 is taken by the exported skin, so the import goes into skin1.
  EXPECT_EQ(fs::path(copy.Folder()), skins_ / "skin1");
  EXPECT_EQ(Read(copy.Layer(kSkinLayer).image.GetFilePath()), Read(dir_ / "mine" / "face.png"));
}

// Two skins of one package share its folder and its background picture.
class SharedFolder : public SkinLibraryTest {
 protected:
  // Imports two skins that share skin0 and bg.png, then keeps the bytes of B's four files for
  // ExpectBWhole.
  void SetUp() override {
    SkinLibraryTest::SetUp();
    const fs::path package = Package({
        {L"skin0/A.lmp", Descriptor("A", "bg.png", "a.png")},
        {L"skin0/B.lmp", Descriptor("B", "bg.png", "b.png")},
        {L"skin0/bg.png", Png(kRed)},
        {L"skin0/a.png", Png(kBlue)},
        {L"skin0/b.png", Png(kBlue)},
    });
    ASSERT_EQ(Opened().Import(package.wstring()), 1);
    ASSERT_EQ(library_->GetCount(), 2u);
    folder_ = skins_ / "skin0";
    b_before_ = {Read(folder_ / "B.lmp"), Read(folder_ / "bg.png"), Read(folder_ / "b.png"),
                 Read(folder_ / "B_thumbnail.png")};
  }
  // B.lmp must not be empty, so the comparison is not two empty reads of files that have
  // disappeared.
  void ExpectBWhole() {
    EXPECT_EQ((std::vector<std::string>{Read(folder_ / "B.lmp"), Read(folder_ / "bg.png"), Read(folder_ / "b.png"),
                                        Read(folder_ / "B_thumbnail.png")}),
              b_before_);
    EXPECT_FALSE(b_before_[0].empty());
  }

  fs::path folder_;
  std::vector<std::string> b_before_;
};

TEST_F(SharedFolder, EditLeavesTheSiblingSkinWhole) {
  WritePicture(dir_ / "new" / "bg.png", kBlue);
  // A's background replaced: the shared bg.png is B's too and stays as it is.
  ASSERT_EQ(library_->Edit(0, {(dir_ / "new" / "bg.png").wstring(), L""}, {}, {}), 1);
  ExpectBWhole();
  const Skin& a = library_->GetAt(0);
  const fs::path a_background = a.Layer(kBackgroundLayer).image.GetFilePath();
  EXPECT_EQ(a_background.parent_path(), folder_);
  // The new background is copied under another name in the same folder, because bg.png also
  // belongs to B.
  EXPECT_NE(a_background, folder_ / "bg.png");
  EXPECT_EQ(Read(a_background), Read(dir_ / "new" / "bg.png"));
  // A no longer names a.png, and nothing else does: it went.
  EXPECT_FALSE(fs::exists(folder_ / "a.png"));
  EXPECT_FALSE(a.Layer(kSkinLayer).HasImage());
  EXPECT_TRUE(fs::exists(folder_ / "A_thumbnail.png"));

  // B edited with the files it has: nothing to copy, nothing renamed.
  const auto files = AllFiles();
  // B is given back exactly the files it already has, so no file is added, removed or rewritten.
  ASSERT_EQ(library_->Edit(1, {(folder_ / "bg.png").wstring(), L""}, {}, {(folder_ / "b.png").wstring(), L""}), 1);
  EXPECT_EQ(AllFiles(), files);
  ExpectBWhole();

  // Reloaded from disk, A reads the new file.
  SkinLibrary& again = Opened();
  EXPECT_EQ(fs::path(again.GetAt(0).Layer(kBackgroundLayer).image.GetFilePath()), a_background);
}

TEST_F(SharedFolder, DeleteLeavesTheSiblingAndFilesOutsideTheFolder) {
  // A also names a picture of the user's own, outside its folder.
  WritePicture(dir_ / "own.png", kRed);
  // The user's picture is named through A's foreground movie entry, outside the skin folder.
  Write(folder_ / "A.lmp", Descriptor("A", "bg.png", "a.png", (dir_ / "own.png").string()));
  SkinLibrary& library = Opened();
  ASSERT_EQ(library.GetCount(), 2u);
  // Deleting A removes its descriptor, its thumbnail and a.png. It leaves the shared bg.png and
  // the user's file outside the folder.
  EXPECT_EQ(library.Delete(&library.GetAt(0)), 1);
  EXPECT_EQ(library.GetCount(), 1u);
  ExpectBWhole();
  EXPECT_TRUE(fs::exists(dir_ / "own.png"));
  EXPECT_FALSE(fs::exists(folder_ / "A.lmp"));
  EXPECT_FALSE(fs::exists(folder_ / "A_thumbnail.png"));
  EXPECT_FALSE(fs::exists(folder_ / "a.png"));

  // The last skin of the folder takes the folder with it.
  EXPECT_EQ(library.Delete(&library.GetAt(0)), 1);
  EXPECT_FALSE(fs::exists(folder_));
  EXPECT_EQ(library.GetCount(), 0u);
}

TEST_F(SkinLibraryTest, TheShippedSkinsArriveOnceInAnEmptyLibrary) {
  // The first call copies 3 skins into the empty folder; the second finds skins present and copies
  // 0.
  EXPECT_EQ(CopyDefaultSkins(fs::path(LUMETTO_SHIPPED_SKINS_DIR).wstring(), skins_.wstring()), 3);
  EXPECT_EQ(CopyDefaultSkins(fs::path(LUMETTO_SHIPPED_SKINS_DIR).wstring(), skins_.wstring()), 0);
  SkinLibrary& library = Opened();
  ASSERT_EQ(library.GetCount(), 3u);
  EXPECT_EQ(library.GetAt(0).Title(), L"Leaves and butterflies");
  EXPECT_EQ(fs::path(library.GetAt(0).Folder()), skins_ / "skin0");
  EXPECT_TRUE(library.GetAt(0).Layer(kForegroundLayer).HasMovie());
  for (size_t i = 0; i < library.GetCount(); ++i) {
    const APP_GUI::ArgbBitmap* thumbnail = library.GetAt(i).Thumbnail();
    ASSERT_NE(thumbnail, nullptr) << i;
    EXPECT_EQ(thumbnail->Width(), 80);
    EXPECT_EQ(thumbnail->Height(), 60);
    // Not blank: many colours, and opaque but for what scaling takes off.
    std::set<uint32_t> colours;
    for (int y = 0; y < thumbnail->Height(); ++y)
      for (int x = 0; x < thumbnail->Width(); ++x) colours.insert(thumbnail->Pixel(x, y));
    EXPECT_GT(colours.size(), 100u) << i;
    // Every colour must keep an alpha of at least 0xFC, allowing for the small loss that scaling
    // gives.
    for (uint32_t colour : colours) ASSERT_GE(colour >> 24, 0xFCu) << i;
  }
}

}  // namespace
