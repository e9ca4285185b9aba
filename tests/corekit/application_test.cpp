// The application object, module handles and the locale table.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "../support/scoped_env.h"
#include "corekit/application.h"
#include "corekit/path.h"
#include "test_support.h"

namespace {

using namespace APP_CFG;
using corekit_test::TempDirTest;
using corekit_test::Wide;

// Folder holding the .lres resource libraries that the tests load by locale name.
const std::string kLocales = LUMETTO_LOCALES_DIR;

using test_support::ScopedEnv;

// Counts initialiser calls; it is global, so the test that checks it resets it first.
int g_initialised = 0;
int CountingInitialiser(Application& application) {
  ++g_initialised;
  // Writes a value through the configuration just bound and returns 7, so the test can tell the
  // initialiser's result apart from SetConfigurationFile's own 1 and 0.
  return application.GetConfigurationFile().WriteString(L"Locale", L"language", L"en") ? 7 : 0;
}

using ApplicationTest = TempDirTest;

TEST_F(ApplicationTest, ConfigurationFileExistingOrCreated) {
  Application app(nullptr);
  g_initialised = 0;
  // Missing: created empty, initialiser called once, its result returned.
  EXPECT_EQ(app.SetConfigurationFile(CountingInitialiser, WPath("lumetto.cfg").c_str()), 7);
  EXPECT_EQ(g_initialised, 1);
  ASSERT_TRUE(app.HasConfigurationFile());
  EXPECT_EQ(corekit_test::ReadFile(Path("lumetto.cfg")).find("language=en") != std::string::npos, true);
  // Existing: bound, initialiser not called, 1.
  Application again(nullptr);
  EXPECT_EQ(again.SetConfigurationFile(CountingInitialiser, WPath("lumetto.cfg").c_str()), 1);
  EXPECT_EQ(g_initialised, 1);
  // Neither there nor creatable: 0 and no file bound (also after an earlier one).
  EXPECT_EQ(again.SetConfigurationFile(CountingInitialiser, WPath("no-folder/lumetto.cfg").c_str()), 0);
  EXPECT_FALSE(again.HasConfigurationFile());
  EXPECT_EQ(g_initialised, 1);
}

// The desktop layer gives its own kind of icon, made on the same resources.
TEST_F(ApplicationTest, TrayIconOfTheDesktopLayersKind) {
  // Returns 7 from OnTrayNotification so the test can tell that the icon installed is the one the
  // factory made.
  struct DesktopIcon : CTrayNotifyIcon {
    using CTrayNotifyIcon::CTrayNotifyIcon;
    int OnTrayNotification(unsigned, long) override { return 7; }
  };
  const auto make = [](Resources& r) -> std::unique_ptr<CTrayNotifyIcon> { return std::make_unique<DesktopIcon>(r); };
  Application app(nullptr);
  // Without resources AddTrayIcon gives 0, even with a factory.
  EXPECT_EQ(app.AddTrayIcon(make), 0);
  app.SetResources(Wide(kLocales + "/en-us.lres").c_str(), 1033);
  ASSERT_TRUE(app.HasResources());
  EXPECT_EQ(app.AddTrayIcon(make), 1);
  EXPECT_EQ(app.GetTrayIcon().OnTrayNotification(1, 0), 7);
  EXPECT_EQ(&app.GetTrayIcon().GetResources(), &app.GetResources());
  // A factory that yields no icon gives 0 and leaves no icon behind, not even the one added
  // before.
  EXPECT_EQ(app.AddTrayIcon([](Resources&) { return std::unique_ptr<CTrayNotifyIcon>(); }), 0);
  EXPECT_FALSE(app.HasTrayIcon());
}

TEST_F(ApplicationTest, TrayIconNeedsResourcesAndResourcesReplaceEachOther) {
  Application app(nullptr);
  EXPECT_EQ(app.AddTrayIcon(), 0);
  EXPECT_FALSE(app.HasTrayIcon());

  app.SetResources(Wide(kLocales + "/en-us.lres").c_str(), 1033);
  ASSERT_TRUE(app.HasResources());
  // Kept so the test can check below that replacing the resources releases this module.
  const HINSTANCE first = app.GetResources().GetInstance();
  EXPECT_EQ(app.AddTrayIcon(), 1);
  EXPECT_EQ(&app.GetTrayIcon().GetResources(), &app.GetResources());
  EXPECT_STREQ(app.GetLocale().GetRFC1766(), L"en-US");
  // The module folder is the folder of the library file, without a trailing slash.
  EXPECT_EQ(std::wstring(app.GetResources().GetModuleFolder()), Wide(kLocales));

  // A second library releases the first (and the tray icon that borrowed it).
  app.SetResources(Wide(kLocales + "/de-de.lres").c_str(), 1031);
  EXPECT_EQ(GetResourceLibrary(first), nullptr);
  EXPECT_FALSE(app.HasTrayIcon());
  EXPECT_STREQ(app.GetLocale().GetRFC1766(), L"de-DE");

  // A library that cannot be opened leaves no resources.
  app.SetResources(WPath("missing.lres").c_str(), 1033);
  EXPECT_FALSE(app.HasResources());
  EXPECT_EQ(app.AddTrayIcon(), 0);

  // An already loaded module is used, not freed.
  const HINSTANCE loaded = LoadResourceLibrary(Wide(kLocales + "/en-us.lres").c_str());
  ASSERT_NE(loaded, nullptr);
  {
    Application borrowing(nullptr);
    borrowing.SetResources(loaded, 1033);
    wchar_t text[32];
    // String 105 loads through the borrowed handle, so the module works through this object.
    EXPECT_GT(borrowing.GetResources().LoadStringW(105, text, 32), 0);
  }
  // The module outlives the borrowing application: it still needs exactly one free, and a second
  // free of the same handle returns 0.
  EXPECT_NE(GetResourceLibrary(loaded), nullptr);
  EXPECT_EQ(FreeResourceLibrary(loaded), 1);
  EXPECT_EQ(FreeResourceLibrary(loaded), 0);

  // A freed handle never names a library opened after it, even one the
  // allocator places where the freed one was.
  for (int i = 0; i < 8; ++i) {
    const HINSTANCE next = LoadResourceLibrary(Wide(kLocales + "/en-us.lres").c_str());
    // Eight rounds give the allocator chances to reuse the freed spot; the new handle value must
    // still differ from the old one.
    ASSERT_NE(next, loaded);
    EXPECT_EQ(GetResourceLibrary(loaded), nullptr);
    EXPECT_EQ(FreeResourceLibrary(next), 1);
  }
}

TEST(ModuleFolder, IsTheRunningProgramsOrTheLibrarysFolder) {
  // The Linux link to the running executable, resolved to its real path.
  const std::string program = corekit_test::fs::canonical("/proc/self/exe").string();
  // A null instance names the program, so its folder is the executable's path up to the last
  // slash.
  EXPECT_EQ(Application(nullptr).GetModuleFolder(), Wide(program.substr(0, program.rfind('/'))));
  // An address inside corekit names corekit's own file.
  wchar_t file[kMaxPath];
  ASSERT_GT(GetModuleFileNameW(reinterpret_cast<HINSTANCE>(&LoadResourceLibrary), file, kMaxPath), 0u);
  EXPECT_NE(std::wstring(file).find(L"libcorekit.so"), std::wstring::npos);
  // A buffer of three characters cannot hold the path: the call returns 0 and leaves an empty
  // string rather than a cut one.
  EXPECT_EQ(GetModuleFileNameW(nullptr, file, 3), 0u);
  EXPECT_EQ(file[0], 0);
}

// Known identifiers fill every field; an unknown or zero identifier gives empty fields, leaving
// only the separators in the CRT string and the tag.
TEST(Locale, FieldsOfKnownAndUnknownIdentifiers) {
  struct Case {
    unsigned long lcid;
    const wchar_t *crt, *tag, *language, *code_page;
  } cases[] = {
      {1033, L"English_United States.1252", L"en-US", L"English", L"1252"},
      {1031, L"German_Germany.1252", L"de-DE", L"German", L"1252"},
      {0x0411, L"Japanese_Japan.932", L"ja-JP", L"Japanese", L"932"},
      {0x7777, L"_.", L"-", L"", L""},
      {0, L"_.", L"-", L"", L""},
  };
  for (const auto& c : cases) {
    CLocale locale(c.lcid);
    EXPECT_EQ(locale.GetLCID(), c.lcid);
    EXPECT_STREQ(locale.GetStringForCRT(), c.crt);
    EXPECT_STREQ(locale.GetRFC1766(), c.tag);
    EXPECT_STREQ(locale.GetISO639LangName(), c.language);
    EXPECT_STREQ(locale.GetCodePage(), c.code_page);
  }
  CLocale us(1033);
  EXPECT_STREQ(us.GetISO639LangAbbreviation(), L"en");
  EXPECT_STREQ(us.GetISO3166CountryAbbreviation(), L"US");
  EXPECT_STREQ(us.GetISO3166CountryName(), L"United States");
}

TEST(Locale, TagsAndTheUserDefault) {
  struct TagCase {
    const wchar_t* tag;
    unsigned long lcid;
  } tags[] = {{L"en-us", 1033},   {L"DE-at", 0x0C07}, {L"de", 1031}, {L"en", 1033},
              {L"pt-BR", 0x0416}, {L"xx-YY", 0},      {L"-US", 0},   {L"", 0}};
  // Tags match without regard to case; a bare language takes its default country (de gives 1031),
  // and an unknown pair, a missing language or an empty tag gives 0.
  for (const auto& t : tags) EXPECT_EQ(CLocale::LcidFromRfc1766(t.tag), t.lcid) << t.tag;

  // Cleared for the whole test so that the environment the tests run in cannot decide the
  // user-default cases.
  ScopedEnv lc_all("LC_ALL", nullptr), lc_messages("LC_MESSAGES", nullptr);
  // LC_ALL wins over LC_MESSAGES, which wins over LANG; C, POSIX, an unset LANG and an unknown
  // language give 1033, and a country missing from the table falls back to its language's entry,
  // as fr_SN gives French 0x040C.
  struct EnvCase {
    const char *all, *messages, *lang;
    unsigned long lcid;
  } cases[] = {
      {nullptr, nullptr, "de_DE.UTF-8", 1031},
      {nullptr, nullptr, "C", 1033},
      {nullptr, nullptr, "POSIX", 1033},
      {nullptr, nullptr, nullptr, 1033},
      {nullptr, "fr_CA.UTF-8", "de_DE.UTF-8", 0x0C0C},
      {"it_IT@euro", "fr_CA.UTF-8", "de_DE.UTF-8", 0x0410},
      {nullptr, nullptr, "fr_SN.UTF-8", 0x040C},  // country not in the table
      {nullptr, nullptr, "tlh_QO", 1033},
  };
  for (const auto& c : cases) {
    // Each case sets all three variables, unset where its field is null, for one iteration only.
    ScopedEnv all("LC_ALL", c.all), messages("LC_MESSAGES", c.messages), lang("LANG", c.lang);
    EXPECT_EQ(CLocale().GetLCID(), c.lcid) << (c.lang ? c.lang : "(unset)");
  }
  ScopedEnv lang("LANG", "de_DE.UTF-8");
  CLocale unknown(L"xx-YY");  // an unknown tag takes the user's default
  EXPECT_EQ(unknown.GetLCID(), 1031u);
  // Setting a tag replaces the locale's fields, as the CRT string shows.
  unknown.SetRFC1766(L"en-GB");
  EXPECT_STREQ(unknown.GetStringForCRT(), L"English_United Kingdom.1252");
}

}  // namespace
