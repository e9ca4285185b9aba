// Start-up before the first window, and the lumetto.cfg schema.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "../support/scoped_env.h"
#include "lumetto/config_schema.h"
#include "lumetto/startup.h"

namespace {

namespace fs = std::filesystem;
using namespace lumetto;

using test_support::ScopedEnv;

// Names separated by zeros, as the INI listings give them.
std::vector<std::wstring> List(const wchar_t* list) {
  std::vector<std::wstring> out;
  // Walks a list of names in which each name ends at its own zero and an empty name marks the end.
  // For example, "a\0bc\0\0" gives {"a", "bc"}. A list that starts with a zero gives an empty
  // vector.
  for (; *list; list += wcslen(list) + 1) out.emplace_back(list);
  return out;
}

// Each test gets a fresh temporary tree. The tree holds its own copies of the en-us and de-de
// libraries, so a test can delete or damage them freely. Only the locales folder is made here: the
// working and skins folders are left for the code under test to create.
class Startup : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp rewrites the trailing XXXXXX in place, so it needs the writable buffer from data().
    // A null result means no folder was made, and the assertion stops the test before any path is
    // used.
    std::string pattern = (fs::temp_directory_path() / "startup-test-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    folders_.working = (dir_ / "config" / "lumetto").wstring();
    folders_.skins = (dir_ / "data" / "lumetto" / "skins").wstring();
    folders_.locales = (dir_ / "locales").wstring();
    fs::create_directories(dir_ / "locales");
    for (const char* tag : {"en-us", "de-de"})
      fs::copy_file(fs::path(LUMETTO_LOCALES_DIR) / (std::string(tag) + ".lres"),
                    dir_ / "locales" / (std::string(tag) + ".lres"));
  }
  void TearDown() override {
    // PrepareApplication sets the process locale, as the first test checks through setlocale.
    // Resetting it to "C" keeps later tests from starting under whatever locale an earlier one
    // chose.
    std::setlocale(LC_ALL, "C");
    fs::remove_all(dir_);
  }
  fs::path Config() const { return fs::path(folders_.working) / "lumetto.cfg"; }
  // Reads a resource string into a 256-character buffer. The tests use the caption for id 284 to
  // tell which library was loaded, since each library gives a different text.
  std::wstring String(APP_CFG::Application& app, unsigned id) {
    wchar_t text[256];
    app.GetResources().LoadStringW(id, text, 256);
    return text;
  }

  fs::path dir_;
  StartupFolders folders_;
  // LC_ALL and LC_MESSAGES take precedence over LANG for messages, so both are unset and the LANG
  // each test sets decides the user's locale.
  ScopedEnv lc_all_{"LC_ALL", nullptr}, lc_messages_{"LC_MESSAGES", nullptr};
};

TEST_F(Startup, FirstStartCreatesTheFileWithTheUsersLocaleAndLoadsItsLibrary) {
  // No lumetto.cfg exists yet, so this is a first start and the Locale section must be derived
  // from LANG alone.
  ScopedEnv lang("LANG", "de_DE.UTF-8");
  APP_CFG::Application app(nullptr);
  const StartupResult result = PrepareApplication(app, folders_);
  ASSERT_EQ(result.failure, nullptr);
  ASSERT_TRUE(app.HasResources());
  auto& file = app.GetConfigurationFile();
  wchar_t value[16];
  file.GetString(L"Locale", L"language", value, 16);
  EXPECT_STREQ(value, L"de");
  file.GetString(L"Locale", L"country", value, 16);
  EXPECT_STREQ(value, L"DE");
  file.GetString(L"Locale", L"codepage", value, 16);
  EXPECT_STREQ(value, L"1252");
  EXPECT_EQ(app.GetLocale().GetLCID(), 1031u);
  EXPECT_EQ(String(app, 284), L"Hintergrund neu lernen");
  // The section was there once created, so the runtime locale follows it.
  EXPECT_TRUE(result.runtime_locale == "de_DE.UTF-8" || result.runtime_locale == "C.UTF-8") << result.runtime_locale;
  EXPECT_EQ(std::string(std::setlocale(LC_ALL, nullptr)), result.runtime_locale);
}

TEST_F(Startup, LocaleSectionChoosesTheLibraryOrIsWrittenWhenMissing) {
  ScopedEnv lang("LANG", "de_AT.UTF-8");
  // For each case, an existing lumetto.cfg is written first. The case then checks the resulting
  // LCID, which library loaded (by caption 284) and the language value left in the file.
  struct Case {
    const char* config;  // text of an existing lumetto.cfg
    unsigned long lcid;
    const wchar_t* caption_284;  // which library was loaded
    const char* language_after;
  } cases[] = {
      {"[Locale]\nlanguage=en\ncountry=US\n", 1033, L"Reset background", "en"},
      {"[Locale]\nlanguage=de\n", 1031, L"Hintergrund neu lernen", "de"},
      // A locale without its own library falls back to English.
      {"[Locale]\nlanguage=fr\ncountry=FR\n", 0x040C, L"Reset background", "fr"},
      // A missing section is written from the user's default (de-AT, no
      // library of its own).
      {"[General]\nx=5\n", 0x0C07, L"Reset background", "de"},
      // Longer codes are cut to three characters and not known.
      {"[Locale]\nlanguage=english\n", 0x0C07, L"Reset background", "english"},
  };
  // Every case overwrites the same file and builds a new Application, so nothing carries from one
  // case to the next. create_directories does nothing once the folder exists.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.config);
    fs::create_directories(folders_.working);
    // The temporary stream is flushed and closed at the end of this statement, so the whole text
    // is on disk before PrepareApplication reads it.
    std::ofstream(Config()) << c.config;
    APP_CFG::Application app(nullptr);
    ASSERT_EQ(PrepareApplication(app, folders_).failure, nullptr);
    EXPECT_EQ(app.GetLocale().GetLCID(), c.lcid);
    EXPECT_EQ(String(app, 284), c.caption_284);
    wchar_t language[16];
    app.GetConfigurationFile().GetString(L"Locale", L"language", language, 16);
    // Widens the narrow expectation one char at a time. That only works because every expected
    // language value is plain ASCII.
    EXPECT_EQ(std::wstring(language), std::wstring(c.language_after, c.language_after + strlen(c.language_after)));
  }
}

// The three blocks cover the working folder, the configuration file and the resource library, in
// that order. Each block undoes its own obstruction, so the next block's start-up gets past the
// earlier stages and fails at the intended one.
TEST_F(Startup, EachFailureHasItsBuiltInText) {
  {  // working folder: a file stands where the folder should be
    fs::create_directories(dir_ / "config");
    // An empty file at the working folder's path makes creating that folder fail.
    std::ofstream(dir_ / "config" / "lumetto") << "";
    APP_CFG::Application app(nullptr);
    EXPECT_STREQ(PrepareApplication(app, folders_).failure, kWorkingFolderFailure);
    fs::remove(dir_ / "config" / "lumetto");
  }
  {  // configuration file: a folder stands where the file should be
    // create_directories on the file's own path leaves a directory where lumetto.cfg should be.
    // The configuration file therefore cannot be opened, and the Application ends up with none.
    fs::create_directories(Config());
    APP_CFG::Application app(nullptr);
    EXPECT_STREQ(PrepareApplication(app, folders_).failure, kConfigurationFailure);
    EXPECT_FALSE(app.HasConfigurationFile());
    fs::remove(Config());
  }
  {  // resource library: not even en-us, or a damaged one
    fs::remove(dir_ / "locales" / "de-de.lres");
    // de-de is removed so no other library can be chosen. en-us is cut to four bytes, so it still
    // exists but cannot be loaded. The second call below, made after en-us is gone entirely, must
    // fail the same way and leave the Application without resources.
    std::ofstream(dir_ / "locales" / "en-us.lres", std::ios::trunc) << "LRES";
    APP_CFG::Application app(nullptr);
    EXPECT_STREQ(PrepareApplication(app, folders_).failure, kResourceLibraryFailure);
    fs::remove(dir_ / "locales" / "en-us.lres");
    EXPECT_STREQ(PrepareApplication(app, folders_).failure, kResourceLibraryFailure);
    EXPECT_FALSE(app.HasResources());
  }
}

TEST_F(Startup, FoldersFollowTheXdgVariables) {
  // XDG_CONFIG_HOME is absolute and used as given. XDG_DATA_HOME is unset, so the skins folder
  // falls back to HOME/.local/share. The locales and shipped skins are found under share/lumetto
  // beside the binary folder's parent, /opt/lumetto.
  ScopedEnv config("XDG_CONFIG_HOME", "/cfg"), data("XDG_DATA_HOME", nullptr), home("HOME", "/home/u");
  const StartupFolders folders = StartupFolders::FromEnvironment(L"/opt/lumetto/bin");
  EXPECT_EQ(folders.working, L"/cfg/lumetto");
  EXPECT_EQ(folders.skins, L"/home/u/.local/share/lumetto/skins");
  EXPECT_EQ(folders.locales, L"/opt/lumetto/share/lumetto/locales");
  EXPECT_EQ(folders.shipped_skins, L"/opt/lumetto/share/lumetto/skins");
  // A relative XDG_CONFIG_HOME is not used. With HOME also unset, no working folder can be derived
  // and the result is empty.
  ScopedEnv relative("XDG_CONFIG_HOME", "cfg"), no_home("HOME", nullptr);
  EXPECT_EQ(StartupFolders::FromEnvironment(L"/opt/lumetto/bin").working, L"");
  // The tag's hyphen becomes an underscore and ".UTF-8" is appended.
  EXPECT_EQ(PosixLocaleName(L"pt-BR"), "pt_BR.UTF-8");
}

// Each test starts from an empty lumetto.cfg in its own temporary folder, opened as an IniFile, so
// sections and keys appear only as the code under test writes them.
class Schema : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "schema-test-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    std::ofstream(dir_ / "lumetto.cfg") << "";
    file_ = std::make_unique<APP_CFG::IniFile>((dir_ / "lumetto.cfg").wstring().c_str());
  }
  void TearDown() override { fs::remove_all(dir_); }
  // Returns a section's key names in file order. A listing longer than 1024 characters would not
  // fit the buffer.
  std::vector<std::wstring> Keys(const wchar_t* section) {
    wchar_t list[1024];
    file_->GetKeyNames(section, list, 1024);
    return List(list);
  }
  fs::path dir_;
  std::unique_ptr<APP_CFG::IniFile> file_;
};

TEST_F(Schema, StartDefaultsAreWrittenInOrderAndCreateTheSkinsFolder) {
  const fs::path skins = dir_ / "data" / "skins";
  // The returned folder is the one in effect: on an empty file, the folder passed in. That folder
  // must exist afterwards.
  EXPECT_EQ(WriteStartDefaults(*file_, skins.wstring()), skins.wstring());
  EXPECT_TRUE(fs::is_directory(skins));
  wchar_t sections[256];
  file_->GetSectionNames(sections, 256);
  EXPECT_EQ(List(sections), (std::vector<std::wstring>{L"Skins", L"Thumbnail", L"General", L"Tooltips"}));
  EXPECT_EQ(Keys(L"Skins"), (std::vector<std::wstring>{L"folder", L"lastImportFrom"}));
  EXPECT_EQ(Keys(L"Thumbnail"), (std::vector<std::wstring>{L"width", L"height", L"filter", L"factor"}));
  EXPECT_EQ(Keys(L"General"), (std::vector<std::wstring>{L"balloon:delay", L"window:minimized"}));
  EXPECT_EQ(Keys(L"Tooltips"), (std::vector<std::wstring>{L"display", L"size"}));
  wchar_t text[260];
  file_->GetString(L"Skins", L"lastImportFrom", text, 260);
  EXPECT_EQ(std::wstring(text), skins.wstring());
  struct Value {
    const wchar_t *section, *key;
    unsigned expected;
  } values[] = {{L"Thumbnail", L"width", 80},
                {L"Thumbnail", L"height", 60},
                {L"Thumbnail", L"filter", 1},
                {L"General", L"balloon:delay", 10},
                {L"Tooltips", L"size", 600}};
  // The fallback 12345 differs from every expected value, so a key that was never written shows up
  // as a mismatch.
  for (const auto& v : values) EXPECT_EQ(file_->GetUInt(v.section, v.key, 12345), v.expected) << v.key;
  EXPECT_EQ(file_->GetDouble(L"Thumbnail", L"factor", 0), 0.5);
  EXPECT_EQ(file_->GetBool(L"Tooltips", L"display", 0), 1);
  // The fallback is true here, so reading false proves the key was written as false.
  EXPECT_EQ(file_->GetBool(L"General", L"window:minimized", 1), 0);
}

TEST_F(Schema, OnlyMissingKeysAreWrittenAgain) {
  const fs::path skins = dir_ / "skins";
  WriteStartDefaults(*file_, skins.wstring());
  const fs::path moved = dir_ / "elsewhere";
  file_->WriteString(L"Skins", L"folder", moved.wstring().c_str());
  file_->WriteUInt(L"Thumbnail", L"width", 120);
  file_->DeleteKey(L"Thumbnail", L"factor");
  // Only keys that are missing are written. The moved folder already in the file wins, is returned
  // and is created; the changed width stays; the deleted factor comes back as 0.5.
  EXPECT_EQ(WriteStartDefaults(*file_, skins.wstring()), moved.wstring());
  EXPECT_TRUE(fs::is_directory(moved));
  EXPECT_EQ(file_->GetDouble(L"Thumbnail", L"factor", 0), 0.5);
  EXPECT_EQ(file_->GetUInt(L"Thumbnail", L"width", 0), 120u);
  // The import folder keeps its first value.
  wchar_t text[260];
  file_->GetString(L"Skins", L"lastImportFrom", text, 260);
  EXPECT_EQ(std::wstring(text), skins.wstring());
}

TEST_F(Schema, ExitWritesPositionThenTrayState) {
  // x is negative. Reading it through GetUInt and casting back to int recovers -8, which the check
  // below relies on.
  WriteExitValues(*file_, -8, 40, true);
  EXPECT_EQ(Keys(L"General"), (std::vector<std::wstring>{L"x", L"y", L"window:minimized"}));
  EXPECT_EQ(int(file_->GetUInt(L"General", L"x", 0)), -8);
  EXPECT_EQ(file_->GetUInt(L"General", L"y", 0), 40u);
  EXPECT_EQ(file_->GetBool(L"General", L"window:minimized", 0), 1);
}

TEST_F(Schema, LocaleSectionHoldsCodesAndCodePage) {
  // Writing succeeds with 1, and the codepage is derived from the locale passed in. The key order
  // below is part of the schema.
  EXPECT_EQ(WriteLocale(*file_, APP_CFG::CLocale(0x0411)), 1);
  wchar_t text[16];
  file_->GetString(L"Locale", L"codepage", text, 16);
  EXPECT_STREQ(text, L"932");
  EXPECT_EQ(Keys(L"Locale"), (std::vector<std::wstring>{L"language", L"country", L"codepage"}));
}

}  // namespace
