// The desktop application's configuration file, lumetto.cfg: its keys, the
// defaults written at start, the creation routine and the values written on
// exit. Reads and writes go through APP_CFG::IniFile.
#pragma once

#include <string>

#include "corekit/application.h"

namespace lumetto {

namespace config {
inline constexpr const wchar_t* kLocale = L"Locale";
inline constexpr const wchar_t* kLanguage = L"language";
inline constexpr const wchar_t* kCountry = L"country";
inline constexpr const wchar_t* kCodePage = L"codepage";
inline constexpr const wchar_t* kSkins = L"Skins";
inline constexpr const wchar_t* kFolder = L"folder";
inline constexpr const wchar_t* kLastImportFrom = L"lastImportFrom";
// The password of skin packages; packages made before it was a setting use
// the default.
inline constexpr const wchar_t* kPackagePassword = L"packagePassword";
inline constexpr const wchar_t* kPackagePasswordDefault = L"Q3810-77M52-40T18-5527K-906B2";
inline constexpr const wchar_t* kThumbnail = L"Thumbnail";
inline constexpr const wchar_t* kWidth = L"width";
inline constexpr const wchar_t* kHeight = L"height";
inline constexpr const wchar_t* kFilter = L"filter";
inline constexpr const wchar_t* kFactor = L"factor";
inline constexpr const wchar_t* kGeneral = L"General";
inline constexpr const wchar_t* kBalloonDelay = L"balloon:delay";
inline constexpr const wchar_t* kWindowMinimized = L"window:minimized";
inline constexpr const wchar_t* kX = L"x";
inline constexpr const wchar_t* kY = L"y";
inline constexpr const wchar_t* kTooltips = L"Tooltips";
inline constexpr const wchar_t* kDisplay = L"display";
inline constexpr const wchar_t* kSize = L"size";

inline constexpr unsigned kThumbnailWidth = 80;
inline constexpr unsigned kThumbnailHeight = 60;
inline constexpr unsigned kThumbnailFilter = 1;
inline constexpr double kThumbnailFactor = 0.5;
inline constexpr unsigned kBalloonDelayDefault = 10;
inline constexpr unsigned kTooltipSize = 600;
}  // namespace config

// Writes the locale's language and country codes and code page to the
// "Locale" section; 1 only when all three writes succeed.
int WriteLocale(APP_CFG::IniFile& file, const APP_CFG::CLocale& locale);

// The creation routine of lumetto.cfg: the "Locale" section from the user's
// default locale.
int CreateConfiguration(APP_CFG::Application& application);

// The defaults written at start, each only when its key is missing, in the
// order the file's readers rely on: the skins folder (created when missing,
// default skins_default), the import folder, the thumbnail, the balloon,
// the tooltips, the minimised flag. A failed write is not reported: readers
// use the same default. Returns the skins folder as it is now configured.
std::wstring WriteStartDefaults(APP_CFG::IniFile& file, const std::wstring& skins_default);

// On leaving: the shell window's left and top edges, then its tray state.
void WriteExitValues(APP_CFG::IniFile& file, int left, int top, bool minimized);

}  // namespace lumetto
