// Skin packages: importing every skin of a package into one new skin folder,
// and exporting one skin. Entry names are "<skin folder>\<file name>"; the
// zip layer stores them with "/" and reads either separator.
#include <algorithm>
#include <cwctype>
#include <filesystem>
#include <string>
#include <vector>

#include "corekit/path.h"
#include "corekit/zip.h"
#include "lumetto_skins/skin_library.h"
#include "skin_folders.h"

namespace lumetto {

namespace fs = std::filesystem;
namespace Zip = APP_CFG::Zip;
using namespace descriptor;

namespace {

std::wstring Lower(std::wstring text) {
  for (auto& c : text) c = wchar_t(std::towlower(wint_t(c)));
  return text;
}

// Closes the package on every way out.
struct OpenPackage {
  Zip::HZIP zip;
  ~OpenPackage() {
    if (zip) Zip::CloseZip(zip);
  }
};

std::vector<Zip::ZIPENTRY> Entries(Zip::HZIP zip) {
  Zip::ZIPENTRY all;
  std::vector<Zip::ZIPENTRY> entries;
  if (Zip::GetZipItem(zip, -1, &all) != Zip::kOk) return entries;
  for (int i = 0; i < all.index; ++i) {
    Zip::ZIPENTRY entry;
    if (Zip::GetZipItem(zip, i, &entry) == Zip::kOk) entries.push_back(entry);
  }
  return entries;
}

// A path the Windows system wrote whole: a drive ("C:\...") or a network
// share ("\\host\..."). It names a place on that machine, never one here.
bool IsWindowsAbsolute(const wchar_t* value) {
  return (std::iswalpha(wint_t(value[0])) && value[1] == L':') || (value[0] == L'\\' && value[1] == L'\\');
}

// Reads the descriptor's six files, keeps each inside folder (a path that
// leaves it becomes its file name there, written back into the descriptor)
// and extracts the first entry whose name holds the file's name to it.
// False when the descriptor cannot be read or written.
bool ExtractMedia(Zip::HZIP zip, const std::vector<Zip::ZIPENTRY>& entries, const std::wstring& descriptor_path,
                  const std::wstring& folder) {
  APP_CFG::IniFile file(descriptor_path.c_str());
  if (!file.GetInfo()) return false;
  for (const wchar_t* section : kLayerSections) {
    for (const wchar_t* key : {kImage, kMovie}) {
      wchar_t value[APP_CFG::kMaxPath] = {};
      file.GetString(section, key, value, APP_CFG::kMaxPath, L"");
      std::wstring path;
      if (!ResolvePath(value, folder, path)) return false;
      if (path.empty()) continue;
      if (!folders::IsInside(path, folder) || IsWindowsAbsolute(value)) {
        // The package's own descriptor chose the path: never write outside
        // the new folder, whatever it says.
        const std::wstring name = folders::NameOf(path);
        if (!file.WriteString(section, key, name.c_str())) return false;
        if (name.empty()) continue;
        path = folder + L"/" + name;
      }
      const std::wstring name = folders::NameOf(path);
      const auto match = std::find_if(entries.begin(), entries.end(), [&](const Zip::ZIPENTRY& e) {
        return std::wstring_view(e.name).find(name) != std::wstring_view::npos;
      });
      if (match != entries.end()) Zip::UnzipItem(zip, match->index, path.c_str());
    }
  }
  return true;
}

}  // namespace

int SkinLibrary::Import(const std::wstring& package) {
  OpenPackage open{Zip::OpenZip(package.c_str(), PackagePassword().c_str())};
  if (!open.zip) return 0;
  thumbnails_ = ThumbnailSettings::Read(application_);
  const std::vector<Zip::ZIPENTRY> entries = Entries(open.zip);
  const std::wstring folder = SkinFolder(next_number_);

  std::vector<std::wstring> descriptors;
  for (const Zip::ZIPENTRY& entry : entries) {
    if (Lower(entry.name).find(kExtension) == std::wstring::npos) continue;
    const std::wstring name = folders::NameOf(entry.name);
    if (name.empty()) continue;
    const std::wstring path = folder + L"/" + name;
    if (Zip::UnzipItem(open.zip, entry.index, path.c_str()) != Zip::kOk) continue;
    if (std::find(descriptors.begin(), descriptors.end(), path) == descriptors.end()) descriptors.push_back(path);
  }

  int result = 0;
  std::vector<std::unique_ptr<Skin>> failed;
  for (const std::wstring& path : descriptors) {
    std::unique_ptr<Skin> skin = ExtractMedia(open.zip, entries, path, folder) ? Skin::Load(path) : nullptr;
    if (skin && (skin->Thumbnail() || MakeThumbnail(*skin, thumbnails_))) {
      skins_.push_back(std::move(skin));
      result = 1;
    } else if (skin) {
      failed.push_back(std::move(skin));
    } else {
      APP_CFG::Path::RemoveFile(path.c_str());
    }
  }
  // The folder is new: with no good skin it goes whole; otherwise the failed
  // skins leave what the good ones still use.
  std::error_code ignored;
  if (!result) {
    fs::remove_all(fs::path(folder), ignored);
  } else {
    for (auto& skin : failed) RemoveSkinFiles(*skin);
  }
  UpdateNextFolderNumber();
  return result;
}

int SkinLibrary::Export(const Skin& skin, const std::wstring& package) const {
  Zip::HZIP zip = Zip::CreateZip(package.c_str(), PackagePassword().c_str());
  if (!zip) return 0;
  wchar_t relative[APP_CFG::kMaxPath] = {};
  APP_CFG::Path::Relativize(relative, folder_.c_str(), skin.Folder().c_str());
  // "./skin3" is stored as "skin3"; a skin lying in the skins folder itself
  // has its files stored by name alone.
  std::wstring prefix = relative;
  if (prefix.rfind(L"./", 0) == 0) prefix.erase(0, 2);
  if (prefix == L"." || prefix.rfind(L"..", 0) == 0) prefix = prefix == L"." ? L"" : folders::NameOf(skin.Folder());
  if (!prefix.empty()) prefix += L'\\';

  int result = 1;
  auto add = [&](const std::wstring& path) {
    if (!path.empty() && Zip::ZipAdd(zip, (prefix + folders::NameOf(path)).c_str(), path.c_str()) != Zip::kOk)
      result = 0;
  };
  add(skin.DescriptorPath());
  for (int i : {kBackgroundLayer, kForegroundLayer, kSkinLayer}) {
    add(skin.Layer(i).image.GetFilePath());
    add(skin.Layer(i).movie.GetFilePath());
  }
  if (Zip::CloseZip(zip) != Zip::kOk) result = 0;
  return result;
}

}  // namespace lumetto
