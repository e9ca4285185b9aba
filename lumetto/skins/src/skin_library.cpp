// The skin library: opening, loading, creating, editing, deleting, finding.
#include "lumetto_skins/skin_library.h"

#include <algorithm>
#include <cstdio>
#include <cwctype>
#include <filesystem>
#include <set>
#include <system_error>

#include "corekit/file_info_array.h"
#include "corekit/path.h"
#include "lumetto/config_schema.h"
#include "platform/report.h"
#include "platform/utf.h"
#include "skin_folders.h"

namespace lumetto {

namespace fs = std::filesystem;
using namespace descriptor;

namespace {

// String 105 titles the boxes of the skin library.
constexpr unsigned kCaptionString = 105;

// Copies source over target; the system's text for the error when it fails.
bool CopyOver(const std::wstring& source, const std::wstring& target, std::string& error) {
  std::error_code code;
  fs::copy_file(fs::path(source), fs::path(target), fs::copy_options::overwrite_existing, code);
  // The message is kept for ReportCopyFailure; an existing target is overwritten.
  if (code) error = code.message();
  return !code;
}

// Every file the descriptors under folder name, and the descriptors and
// their thumbnails themselves, except those of `except`.
std::set<std::wstring> FilesOfOtherSkins(const std::wstring& folder, const std::wstring& except) {
  std::set<std::wstring> kept;
  for (const std::wstring& path : folders::DescriptorsUnder(folder)) {
    if (path == except) continue;
    kept.insert(path);
    // A descriptor's thumbnail and named files are kept even when they do not exist; with an empty
    // except, every descriptor counts.
    kept.insert(ThumbnailPathOf(path));
    const APP_CFG::IniFile other(path.c_str());
    // Each descriptor's paths resolve against its own folder, which may lie below folder.
    for (std::wstring& named : NamedFiles(other, folders::ParentOf(path))) kept.insert(std::move(named));
  }
  return kept;
}

}  // namespace

int NextFolderNumber(const std::wstring& skins_folder) {
  APP_CFG::CFileInfoArray entries;
  entries.AddDir(skins_folder.c_str(), L"*", 0, 0, 1, nullptr, nullptr);
  long long largest = -1;
  for (const auto& entry : entries) {
    if (!entry.IsDirectory()) continue;
    const wchar_t* name = entry.GetFileName();
    while (*name && !std::iswdigit(wint_t(*name))) ++name;
    if (!*name) continue;
    // A number too large for a folder name of ours cannot be followed.
    const long long number = std::min(std::wcstoll(name, nullptr, 10), 0x7FFFFFFELL);
    largest = std::max(largest, number);
  }
  // With no numbered folder, largest stays -1 and the result is 0.
  return int(largest + 1);
}

int SkinLibrary::Open() {
  if (!application_.HasConfigurationFile()) return 0;
  const APP_CFG::IniFile& file = application_.GetConfigurationFile();
  wchar_t folder[APP_CFG::kMaxPath] = {};
  file.GetString(config::kSkins, config::kFolder, folder, APP_CFG::kMaxPath, L"");
  const std::wstring config_folder = folders::ParentOf(file.GetInfo()->GetFilePath());
  // An empty or unresolvable setting leaves the library unopened; a relative one is read against
  // the configuration file's folder.
  if (!*folder || !ResolvePath(folder, config_folder, folder_)) return 0;
  UpdateNextFolderNumber();
  return 1;
}

void SkinLibrary::UpdateNextFolderNumber() { next_number_ = lumetto::NextFolderNumber(folder_); }

std::wstring SkinLibrary::SkinFolder(int number) const { return folder_ + L"/skin" + std::to_wstring(number); }

bool SkinLibrary::IsSkinFolder(const std::wstring& folder) const {
  // "/s/skin3" passes both tests; "/s/skin3/extra" fails the parent test, and the skins folder
  // "/s" itself fails IsInside.
  return folders::IsInside(folder, folder_) && folders::ParentOf(folder) == folder_;
}

std::string SkinLibrary::PackagePassword() const {
  wchar_t password[APP_CFG::kMaxPath] = {};
  application_.GetConfigurationFile().GetString(config::kSkins, config::kPackagePassword, password, APP_CFG::kMaxPath,
                                                config::kPackagePasswordDefault);
  return platform::ToUtf8(std::wstring_view(password));
}

void SkinLibrary::ReportCopyFailure(const std::string& text) const {
  wchar_t caption[APP_CFG::kMaxPath] = {};
  if (application_.HasResources()) application_.GetResources().LoadStringW(kCaptionString, caption, APP_CFG::kMaxPath);
  // Without resources or the string, the caption falls back to "Lumetto".
  platform::Report(text, *caption ? platform::ToUtf8(std::wstring_view(caption)) : "Lumetto");
}

int SkinLibrary::Load() {
  // Thumbnail settings are read again on each Load, and the list is rebuilt from what is on disk.
  thumbnails_ = ThumbnailSettings::Read(application_);
  skins_.clear();
  for (const std::wstring& path : folders::DescriptorsUnder(folder_)) {
    std::unique_ptr<Skin> skin = Skin::Load(path);
    if (!skin) {
      // A skin folder of its own goes; a folder that other skins share, or
      // the skins folder itself, keeps its files.
      const std::wstring folder = folders::ParentOf(path);
      // The count of 1 is the failing descriptor itself; any other descriptor in or below the
      // folder keeps the folder.
      if (IsSkinFolder(folder) && folders::DescriptorsUnder(folder).size() == 1) {
        std::error_code ignored;
        fs::remove_all(fs::path(folder), ignored);
      }
      // Updated after the removal, so the number of a removed last folder can be given out again.
      UpdateNextFolderNumber();
      continue;
    }
    // A skin that has no thumbnail and cannot get one is left out of the list, while its files
    // stay on disk.
    if (skin->Thumbnail() || MakeThumbnail(*skin, thumbnails_)) skins_.push_back(std::move(skin));
  }
  UpdateNextFolderNumber();
  return 1;
}

Skin* SkinLibrary::Create(const std::wstring& title, const LayerFiles& background, const LayerFiles& foreground,
                          const LayerFiles& skin_layer) {
  // In the order of kLayerSections, so layers[i] matches section i.
  const LayerFiles* layers[kLayerCount] = {&background, &foreground, &skin_layer};
  // The title names the descriptor file, so it must be a plain file name.
  if (title.empty() || title.size() > Skin::kMaxTitle || title == L"." || title == L".." ||
      title.find_first_of(L"/\\") != std::wstring::npos)
    return nullptr;
  for (const LayerFiles* layer : layers)
    if (!layer->IsValid()) return nullptr;

  // The folder must be new: create_directory gives false for an existing one, and Create then
  // fails instead of putting two skins in one folder.
  const std::wstring folder = SkinFolder(next_number_);
  const std::wstring path = folder + L"/" + title + kExtension;
  std::error_code error;
  if (!fs::create_directory(fs::path(folder), error) || error) return nullptr;
  // "wx" opens only a file that does not exist yet, so an existing descriptor is never replaced.
  if (std::FILE* f = std::fopen(platform::ToUtf8(path).c_str(), "wx")) {
    std::fclose(f);
  } else {
    return nullptr;
  }

  APP_CFG::IniFile file(path.c_str());
  file.WriteString(kGeneral, kTitle, title.c_str());
  for (int i = 0; i < kLayerCount; ++i) {
    file.WriteUInt(kLayerSections[i], kDelay, 0);
    for (const wchar_t* key : {kImage, kMovie}) {
      const std::wstring& source = key == kImage ? layers[i]->image : layers[i]->movie;
      std::wstring target;
      if (!source.empty()) {
        // Each file is copied under its own name beside the descriptor, and its absolute path is
        // written.
        target = folder + L"/" + folders::NameOf(source);
        std::string failure;
        if (!CopyOver(source, target, failure)) {
          ReportCopyFailure(failure);
          // A failed copy leaves the key empty, so the layer loads without that file.
          target.clear();
        }
      }
      file.WriteString(kLayerSections[i], key, target.c_str());
    }
  }

  // Advanced once the folder exists, even when the load below fails, so that folder number is not
  // handed out again.
  ++next_number_;
  std::unique_ptr<Skin> skin = Skin::Load(path);
  if (!skin) return nullptr;
  // A failed thumbnail does not undo Create; the skin is still added.
  MakeThumbnail(*skin, thumbnails_);
  skins_.push_back(std::move(skin));
  return skins_.back().get();
}

int SkinLibrary::Edit(size_t index, const LayerFiles& background, const LayerFiles& foreground,
                      const LayerFiles& skin_layer) {
  const LayerFiles* layers[kLayerCount] = {&background, &foreground, &skin_layer};
  if (index >= skins_.size()) return 0;
  for (const LayerFiles* layer : layers)
    if (!layer->IsValid()) return 0;
  Skin& skin = *skins_[index];
  const std::wstring& folder = skin.Folder();
  APP_CFG::IniFile& file = skin.Descriptor();
  // Files another skin in the folder uses are never written over.
  const std::set<std::wstring> others = FilesOfOtherSkins(folder, skin.DescriptorPath());

  for (int i = 0; i < kLayerCount; ++i) {
    for (const wchar_t* key : {kImage, kMovie}) {
      const std::wstring& source = key == kImage ? layers[i]->image : layers[i]->movie;
      APP_CFG::CFileInfo& info = key == kImage ? skin.Layer(i).image : skin.Layer(i).movie;
      // An empty source clears the key and the layer's file; the old file is left for the clean-up
      // below.
      if (source.empty()) {
        file.WriteString(kLayerSections[i], key, L"");
        info = APP_CFG::CFileInfo();
        continue;
      }
      wchar_t value[APP_CFG::kMaxPath] = {};
      file.GetString(kLayerSections[i], key, value, APP_CFG::kMaxPath, L"");
      std::wstring target;
      if (!ResolvePath(value, folder, target)) target.clear();
      std::error_code same_error;
      // When source already is the current file, nothing is copied and only the key is written
      // again.
      if (target.empty() || !fs::equivalent(fs::path(source), fs::path(target), same_error)) {
        // A current file outside the skin's folder is the user's own, and a
        // shared one belongs to other skins too: the new file goes beside
        // the descriptor instead, under a name no other skin uses.
        if (target.empty() || !folders::IsInside(target, folder) || others.count(target)) {
          const std::wstring name = folders::NameOf(source);
          target = folder + L"/" + name;
          // Tries "name", then "1-name", "2-name" and so on until one is no other skin's file,
          // this descriptor or its thumbnail.
          for (int n = 1; others.count(target) || target == skin.DescriptorPath() || target == skin.ThumbnailPath();
               ++n)
            target = folder + L"/" + std::to_wstring(n) + L"-" + name;
        }
        std::string failure;
        if (!CopyOver(source, target, failure)) ReportCopyFailure(failure);
      }
      wchar_t relative[APP_CFG::kMaxPath] = {};
      APP_CFG::Path::Relativize(relative, folder.c_str(), target.c_str());
      // A leading "./" from Relativize is dropped, so "./sun.png" is written as "sun.png".
      const std::wstring written = std::wstring_view(relative).substr(0, 2) == L"./" ? relative + 2 : relative;
      file.WriteString(kLayerSections[i], key, written.c_str());
      info = APP_CFG::CFileInfo(target.c_str());
    }
  }

  // The old thumbnail goes first so MakeThumbnail draws the new layers; its result is what Edit
  // returns.
  APP_CFG::Path::RemoveFile(skin.ThumbnailPath().c_str());
  skin.SetThumbnail(nullptr);
  const int made = MakeThumbnail(skin, thumbnails_);

  // Files no skin in the folder names any more go; only in a skin folder of
  // its own, never in the skins folder itself.
  if (IsSkinFolder(folder)) {
    // An empty except keeps the files of every descriptor in the folder, this skin's own included.
    std::set<std::wstring> kept = FilesOfOtherSkins(folder, L"");
    APP_CFG::CFileInfoArray present;
    present.AddDir(folder.c_str(), L"*", 1, 0, 0, nullptr, nullptr);
    for (const auto& entry : present)
      if (!entry.IsDirectory() && !kept.count(entry.GetFilePath())) APP_CFG::Path::RemoveFile(entry.GetFilePath());
    folders::RemoveEmptyFolders(folder);
  }
  return made;
}

int SkinLibrary::RemoveSkinFiles(Skin& skin) {
  const std::wstring folder = skin.Folder();
  const std::set<std::wstring> others = FilesOfOtherSkins(folder, skin.DescriptorPath());
  int removed = 1;
  for (int i = 0; i < kLayerCount; ++i) {
    for (const APP_CFG::CFileInfo* info : {&skin.Layer(i).image, &skin.Layer(i).movie}) {
      const std::wstring path = info->GetFilePath();
      // Files outside the skin's folder and files that another descriptor there names are never
      // removed.
      if (path.empty() || !folders::IsInside(path, folder) || others.count(path)) continue;
      if (!APP_CFG::Path::RemoveFile(path.c_str())) removed = 0;
    }
  }
  const std::wstring thumbnail = skin.ThumbnailPath();
  // A thumbnail that is not there does not count as a failed removal.
  if (APP_CFG::Path::IsValid(thumbnail.c_str()) && !APP_CFG::Path::RemoveFile(thumbnail.c_str())) removed = 0;
  if (!APP_CFG::Path::RemoveFile(skin.DescriptorPath().c_str())) removed = 0;
  // The folder goes only when no descriptor is left in or below it and it is a skin folder of its
  // own.
  if (IsSkinFolder(folder) && folders::DescriptorsUnder(folder).empty()) folders::RemoveEmptyFolders(folder);
  return removed;
}

int SkinLibrary::Delete(const Skin* skin) {
  // Matched by pointer; a skin that is not in this library gives 0 and nothing is removed.
  const auto it = std::find_if(skins_.begin(), skins_.end(), [&](const auto& s) { return s.get() == skin; });
  if (it == skins_.end()) return 0;
  // Kept alive after it leaves the list, until its files are removed.
  std::unique_ptr<Skin> gone = std::move(*it);
  skins_.erase(it);
  return RemoveSkinFiles(*gone);
}

// Exact comparison; the first match in path order wins.
int SkinLibrary::FindByTitle(const std::wstring& title) const {
  for (size_t i = 0; i < skins_.size(); ++i)
    if (skins_[i]->Title() == title) return int(i);
  return -1;
}

}  // namespace lumetto
