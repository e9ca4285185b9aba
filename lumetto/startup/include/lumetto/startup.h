// The desktop application's start-up before any window exists: the working
// folder, lumetto.cfg, the locale it names and that locale's resource
// library (en-us when the locale has none). Failures here come with one of
// three built-in texts, since no resource library is there yet to word them.
#pragma once

#include <string>

#include "corekit/application.h"

namespace lumetto {

// Where start-up looks; FromEnvironment gives the usual places.
struct StartupFolders {
  std::wstring working;        // holds lumetto.cfg
  std::wstring skins;          // the default skins folder
  std::wstring locales;        // holds <tag>.lres
  std::wstring shipped_skins;  // the skins installed with the program

  // $XDG_CONFIG_HOME/lumetto and $XDG_DATA_HOME/lumetto/skins (by default
  // under ~/.config and ~/.local/share), and share/lumetto/locales and
  // share/lumetto/skins beside the program's bin folder. A folder that
  // cannot be told is left empty.
  static StartupFolders FromEnvironment(const wchar_t* module_folder);
};

inline constexpr const char* kWorkingFolderFailure = "Failed to initialize the application working folder";
inline constexpr const char* kConfigurationFailure = "Failed to load configuration file";
inline constexpr const char* kResourceLibraryFailure = "Failed to load the resource library";
inline constexpr const char* kStartupTitle = "Lumetto";

struct StartupResult {
  // Null on success, else the text to show (titled kStartupTitle).
  const char* failure = nullptr;
  // The C library locale now set: the locale's own (de_DE.UTF-8), or
  // C.UTF-8 when that one is not installed; empty when left alone.
  std::string runtime_locale;
};

// Prepares the application: working folder, configuration file (created with
// the "Locale" section when missing), the locale from the configuration (or
// written there when its section is missing), and the resource library.
StartupResult PrepareApplication(APP_CFG::Application& application, const StartupFolders& folders);

// The POSIX locale name of an RFC 1766 tag: "de-DE" gives "de_DE.UTF-8".
std::string PosixLocaleName(const std::wstring& tag);

}  // namespace lumetto
