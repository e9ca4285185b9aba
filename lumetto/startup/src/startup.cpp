// Start-up before the first window: folders, configuration, locale, resources.
#include "lumetto/startup.h"

#include <clocale>
#include <cstdlib>
#include <cwctype>
#include <filesystem>

#include "corekit/path.h"
#include "lumetto/config_schema.h"

namespace lumetto {

namespace fs = std::filesystem;

namespace {

// $name when it is an absolute path, else $HOME/fallback; empty when neither.
fs::path XdgFolder(const char* name, const char* fallback) {
  if (const char* value = std::getenv(name); value && *value == '/') return value;
  if (const char* home = std::getenv("HOME"); home && *home == '/') return fs::path(home) / fallback;
  return {};
}

std::wstring Lower(std::wstring text) {
  for (auto& c : text) c = wchar_t(std::towlower(wint_t(c)));
  return text;
}

// Reads "Locale" into locale when the section is there (and sets the C
// library's locale to match), else writes the section from it.
void LocaleFromConfiguration(APP_CFG::IniFile& file, APP_CFG::CLocale& locale, StartupResult& result) {
  if (!file.IsSectionExist(config::kLocale)) {
    WriteLocale(file, locale);
    return;
  }
  // Four characters with the terminator: codes of at most three letters.
  wchar_t language[4] = {}, country[4] = {};
  file.GetString(config::kLocale, config::kLanguage, language, 4, L"");
  file.GetString(config::kLocale, config::kCountry, country, 4, L"");
  if (!*language) return;
  std::wstring tag = language;
  if (*country) tag += L"-" + std::wstring(country);
  locale.SetRFC1766(tag.c_str());
  // The runtime takes POSIX names, not the locale's Windows CRT string; a
  // locale that is not installed must not stop the program.
  result.runtime_locale = PosixLocaleName(locale.GetRFC1766());
  if (!std::setlocale(LC_ALL, result.runtime_locale.c_str())) {
    result.runtime_locale = std::setlocale(LC_ALL, "C.UTF-8") ? "C.UTF-8" : "";
  }
}

}  // namespace

StartupFolders StartupFolders::FromEnvironment(const wchar_t* module_folder) {
  StartupFolders folders;
  if (const fs::path config = XdgFolder("XDG_CONFIG_HOME", ".config"); !config.empty())
    folders.working = (config / "lumetto").wstring();
  if (const fs::path data = XdgFolder("XDG_DATA_HOME", ".local/share"); !data.empty())
    folders.skins = (data / "lumetto" / "skins").wstring();
  if (module_folder && *module_folder) {
    const fs::path share = fs::path(module_folder).parent_path() / "share" / "lumetto";
    folders.locales = (share / "locales").wstring();
    folders.shipped_skins = (share / "skins").wstring();
  }
  return folders;
}

std::string PosixLocaleName(const std::wstring& tag) {
  std::string name;
  for (wchar_t c : tag) name += c == L'-' ? '_' : char(c);
  return name + ".UTF-8";
}

StartupResult PrepareApplication(APP_CFG::Application& application, const StartupFolders& folders) {
  StartupResult result;
  std::error_code error;
  if (folders.working.empty() || (fs::create_directories(folders.working, error), error) ||
      !fs::is_directory(folders.working)) {
    result.failure = kWorkingFolderFailure;
    return result;
  }
  const std::wstring config_path = (fs::path(folders.working) / "lumetto.cfg").wstring();
  if (!application.SetConfigurationFile(CreateConfiguration, config_path.c_str())) {
    result.failure = kConfigurationFailure;
    return result;
  }

  APP_CFG::CLocale locale;
  LocaleFromConfiguration(application.GetConfigurationFile(), locale, result);
  // Library files are named by the lower-case tag; Linux file names keep case.
  fs::path library = fs::path(folders.locales) / (Lower(locale.GetRFC1766()) + L".lres");
  if (!fs::is_regular_file(library, error)) library = fs::path(folders.locales) / "en-us.lres";
  if (fs::is_regular_file(library, error)) application.SetResources(library.wstring().c_str(), locale.GetLCID());
  if (!application.HasResources()) result.failure = kResourceLibraryFailure;
  return result;
}

}  // namespace lumetto
