// lumetto.cfg: the locale section, the start defaults and the exit values.
#include "lumetto/config_schema.h"

#include <filesystem>

#include "corekit/path.h"

namespace lumetto {

using namespace config;

int WriteLocale(APP_CFG::IniFile& file, const APP_CFG::CLocale& locale) {
  // All three are attempted even when one fails, so the file holds as much as
  // could be written.
  const int language = file.WriteString(kLocale, kLanguage, locale.GetISO639LangAbbreviation());
  const int country = file.WriteString(kLocale, kCountry, locale.GetISO3166CountryAbbreviation());
  const int code_page = file.WriteString(kLocale, kCodePage, locale.GetCodePage());
  return language && country && code_page ? 1 : 0;
}

int CreateConfiguration(APP_CFG::Application& application) {
  const APP_CFG::CLocale user_default;
  return WriteLocale(application.GetConfigurationFile(), user_default);
}

std::wstring WriteStartDefaults(APP_CFG::IniFile& file, const std::wstring& skins_default) {
  auto missing = [&](const wchar_t* section, const wchar_t* key) { return !file.IsKeyExist(section, key); };
  if (missing(kSkins, kFolder)) file.WriteString(kSkins, kFolder, skins_default.c_str());
  wchar_t folder[APP_CFG::kMaxPath] = {};
  file.GetString(kSkins, kFolder, folder, APP_CFG::kMaxPath, skins_default.c_str());
  std::error_code ignored;  // the skin library reports a folder it cannot use
  if (*folder) std::filesystem::create_directories(std::filesystem::path(folder), ignored);
  if (missing(kSkins, kLastImportFrom)) file.WriteString(kSkins, kLastImportFrom, folder);
  if (missing(kThumbnail, kWidth)) file.WriteUInt(kThumbnail, kWidth, kThumbnailWidth);
  if (missing(kThumbnail, kHeight)) file.WriteUInt(kThumbnail, kHeight, kThumbnailHeight);
  if (missing(kThumbnail, kFilter)) file.WriteUInt(kThumbnail, kFilter, kThumbnailFilter);
  if (missing(kThumbnail, kFactor)) file.WriteDouble(kThumbnail, kFactor, kThumbnailFactor);
  if (missing(kGeneral, kBalloonDelay)) file.WriteUInt(kGeneral, kBalloonDelay, kBalloonDelayDefault);
  if (missing(kTooltips, kDisplay)) file.WriteBool(kTooltips, kDisplay, 1);
  if (missing(kTooltips, kSize)) file.WriteUInt(kTooltips, kSize, kTooltipSize);
  if (missing(kGeneral, kWindowMinimized)) file.WriteBool(kGeneral, kWindowMinimized, 0);
  return folder;
}

void WriteExitValues(APP_CFG::IniFile& file, int left, int top, bool minimized) {
  // Stored unsigned as the file has always held them; a window left of or
  // above the first screen reads back as the same bits.
  file.WriteUInt(kGeneral, kX, unsigned(left));
  file.WriteUInt(kGeneral, kY, unsigned(top));
  file.WriteBool(kGeneral, kWindowMinimized, minimized ? 1 : 0);
}

}  // namespace lumetto
