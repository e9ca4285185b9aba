/*
 * Checks how SkypeConfigUpdater rewrites account config.xml files under the scratch home: the Fps
 * inside Lib/Video is set to 15, while the rest of the text, its encoding and its byte order mark
 * are kept. The Skype() folder lies under XDG_CONFIG_HOME, and a second tree under ~/.Skype is
 * searched too. Run returns 1 in every shown case, including no folder, a file without Video and
 * an unreadable file. Such problems appear only in reports_, and only when the updater is built
 * with messages on.
 */
#include "setuphooks/skype_config_updater.h"

#include "user_home.h"

namespace fs = std::filesystem;

namespace {

// Only the Fps text may change in this file; the declaration, the comment and the indentation must
// come out as they were.
const std::string kFps30 =
    "<?xml version=\"1.0\"?>\n"
    "<config version=\"1.0\">\n"
    "  <!-- written by Skype -->\n"
    "  <Lib>\n"
    "    <Video><Device>/dev/video0</Device><Fps>30</Fps></Video>\n"
    "  </Lib>\n"
    "</config>\n";
// Lib without Video, so this file is never edited.
const std::string kNoVideo = "<config><Lib><Audio><Volume>80</Volume></Audio></Lib></config>\n";

// Little-endian UTF-16 with a byte order mark, from ASCII.
std::string Utf16(const std::string& ascii) {
  // Each ASCII character becomes that character followed by a zero byte: "ab" gives the two-byte
  // mark, then 'a', 0, 'b', 0, six bytes in all.
  std::string out = "\xFF\xFE";
  for (char c : ascii) out += {c, '\0'};
  return out;
}

class SkypeConfigUpdaterTest : public UserHome {
 protected:
  fs::path Skype() const { return config_ / "Skype"; }
};

// What Run makes of one account's file.
TEST_F(SkypeConfigUpdaterTest, FrameRateBecomes15) {
  struct Case {
    const char* what;
    std::string before, after;
  };
  // Only Lib/Video/Fps counts: a Video directly under config is left alone, and an Fps with
  // children loses them. A rewritten file gains a trailing newline, while an untouched one keeps
  // its bytes, as the Fps-elsewhere case without a newline shows.
  const Case cases[] = {
      {"Fps 30 becomes 15, the rest of the file as it was", kFps30,
       "<?xml version=\"1.0\"?>\n"
       "<config version=\"1.0\">\n"
       "  <!-- written by Skype -->\n"
       "  <Lib>\n"
       "    <Video><Device>/dev/video0</Device><Fps>15</Fps></Video>\n"
       "  </Lib>\n"
       "</config>\n"},
      {"Video without Fps gets one", "<config><Lib><Video><Device>/dev/video0</Device></Video></Lib></config>",
       "<config><Lib><Video><Device>/dev/video0</Device><Fps>15</Fps></Video></Lib></config>\n"},
      {"whatever Fps held is replaced", "<config><Lib><Video><Fps>30<Max>60</Max></Fps></Video></Lib></config>",
       "<config><Lib><Video><Fps>15</Fps></Video></Lib></config>\n"},
      {"no Video: left alone", kNoVideo, kNoVideo},
      {"Fps elsewhere is not the one", "<config><Video><Fps>30</Fps></Video></config>",
       "<config><Video><Fps>30</Fps></Video></config>"},
      {"UTF-16 with its byte order mark stays so", Utf16("<config><Lib><Video><Fps>30</Fps></Video></Lib></config>"),
       Utf16("<config><Lib><Video><Fps>15</Fps></Video></Lib></config>\n")},
      {"a UTF-8 byte order mark is kept", "\xEF\xBB\xBF<config><Lib><Video/></Lib></config>",
       "\xEF\xBB\xBF<config><Lib><Video><Fps>15</Fps></Video></Lib></config>\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The same path is rewritten for each case, so each case starts from its own before text.
    const fs::path file = Skype() / "alice" / "config.xml";
    WriteFile(file, c.before);
    EXPECT_EQ(SkypeConfigUpdater().Run(), 1);
    EXPECT_EQ(ReadFile(file), c.after);
  }
  EXPECT_TRUE(reports_.empty());
}

TEST_F(SkypeConfigUpdaterTest, OnlyConfigXmlInSkypeAndOneLevelBelowIsEdited) {
  // Names match exactly and by case, in the Skype folder itself and its direct subfolders, in both
  // the config tree and ~/.Skype; files two levels down are not edited.
  const std::vector<std::pair<fs::path, bool>> files = {
      {Skype() / "config.xml", true},
      {Skype() / "alice" / "config.xml", true},
      {home_ / ".Skype" / "bob" / "config.xml", true},
      {Skype() / "alice" / "Config.xml", false},
      {Skype() / "alice" / "config.xml.bak", false},
      {Skype() / "alice" / "backup" / "config.xml", false},
      {Skype() / "config.XML", false},
  };
  for (const auto& [path, edited] : files) WriteFile(path, kFps30);

  EXPECT_EQ(SkypeConfigUpdater().Run(), 1);
  for (const auto& [path, edited] : files)
    EXPECT_EQ(ReadFile(path).find("<Fps>15</Fps>") != std::string::npos, edited) << path;
}

// A file without Video ends the walk: the other files keep Fps 30 although they have Video, and
// Run still returns 1 with no report.
TEST_F(SkypeConfigUpdaterTest, AFileWithoutVideoStopsTheWalk) {
  WriteFile(Skype() / "a" / "config.xml", kNoVideo);
  WriteFile(Skype() / "b" / "config.xml", kFps30);
  WriteFile(home_ / ".Skype" / "c" / "config.xml", kFps30);

  EXPECT_EQ(SkypeConfigUpdater().Run(), 1);
  EXPECT_EQ(ReadFile(Skype() / "a" / "config.xml"), kNoVideo);
  EXPECT_EQ(ReadFile(Skype() / "b" / "config.xml"), kFps30);
  EXPECT_EQ(ReadFile(home_ / ".Skype" / "c" / "config.xml"), kFps30);
  EXPECT_TRUE(reports_.empty());
}

TEST_F(SkypeConfigUpdaterTest, AnUnreadableFileIsReportedOnlyWithMessagesOn) {
  const fs::path broken = Skype() / "a" / "config.xml";
  // Lib is never closed, so the file does not parse.
  WriteFile(broken, "<config><Lib><Video><Fps>30</Fps></Lib>");
  WriteFile(Skype() / "b" / "config.xml", kFps30);

  // With 0 the failure stays silent; the walk still stops there, since b keeps Fps 30.
  EXPECT_EQ(SkypeConfigUpdater(0).Run(), 1);
  EXPECT_TRUE(reports_.empty());
  EXPECT_EQ(ReadFile(Skype() / "b" / "config.xml"), kFps30);

  // With 1 the same file gives exactly one report, naming its path under the Lumetto caption.
  EXPECT_EQ(SkypeConfigUpdater(1).Run(), 1);
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_EQ(reports_[0].first, "Unable to load file " + broken.string());
  EXPECT_EQ(reports_[0].second, "Lumetto");
  EXPECT_EQ(ReadFile(Skype() / "b" / "config.xml"), kFps30);
}

// Saving goes through a new file; a linked configuration stays linked, and the
// file keeps its owner-only mode.
TEST_F(SkypeConfigUpdaterTest, SavingKeepsLinksAndPermissions) {
  // The real file lies outside the Skype tree with owner-only read and write, and the account's
  // config.xml is a symbolic link to it.
  const fs::path real = root_ / "elsewhere" / "config.xml";
  WriteFile(real, kFps30);
  fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write);
  fs::create_directories(Skype() / "alice");
  fs::create_symlink(real, Skype() / "alice" / "config.xml");

  EXPECT_EQ(SkypeConfigUpdater().Run(), 1);
  // The link stays a link, the target is edited with its mode kept, and its folder holds exactly
  // one entry, so no new file is left beside it.
  EXPECT_TRUE(fs::is_symlink(Skype() / "alice" / "config.xml"));
  EXPECT_NE(ReadFile(real).find("<Fps>15</Fps>"), std::string::npos);
  EXPECT_EQ(fs::status(real).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(std::distance(fs::directory_iterator(real.parent_path()), fs::directory_iterator()), 1);
}

TEST_F(SkypeConfigUpdaterTest, WithoutSkypeNothingHappens) {
  // With neither folder present Run succeeds and creates none of them.
  EXPECT_EQ(SkypeConfigUpdater().Run(), 1);
  EXPECT_FALSE(fs::exists(Skype()));
  EXPECT_FALSE(fs::exists(home_ / ".Skype"));
  EXPECT_TRUE(reports_.empty());
}

}  // namespace
