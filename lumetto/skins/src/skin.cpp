// A skin read from its descriptor.
#include "lumetto_skins/skin.h"

#include "corekit/path.h"
#include "pixkit/bitmap.h"
#include "platform/utf.h"
#include "skin_folders.h"

namespace lumetto {

using namespace descriptor;

// Returns 0 at the first set path that Path::IsValid rejects; two empty paths give 1.
int LayerFiles::IsValid() const {
  for (const std::wstring* path : {&image, &movie})
    if (!path->empty() && !APP_CFG::Path::IsValid(path->c_str())) return 0;
  return 1;
}

std::wstring DisplayTitle(const std::wstring& title) {
  // A title of 40 characters shows its first 35 and "...", 38 in all; one of 35 or fewer stays as
  // it is.
  return title.size() > kDisplayTitleLength ? title.substr(0, kDisplayTitleLength) + L"..." : title;
}

bool ResolvePath(const std::wstring& value, const std::wstring& folder, std::wstring& out) {
  wchar_t path[APP_CFG::kMaxPath] = {};
  // A value as long as the buffer is refused before Normalize, which writes into a buffer of
  // kMaxPath characters.
  if (value.size() >= APP_CFG::kMaxPath) return false;
  if (!APP_CFG::Path::Normalize(path, value.c_str(), folder.c_str())) return false;
  out = path;
  return true;
}

std::vector<std::wstring> NamedFiles(const APP_CFG::IniFile& file, const std::wstring& folder) {
  std::vector<std::wstring> named;
  for (const wchar_t* section : kLayerSections) {
    for (const wchar_t* key : {kImage, kMovie}) {
      wchar_t value[APP_CFG::kMaxPath] = {};
      file.GetString(section, key, value, APP_CFG::kMaxPath, L"");
      std::wstring path;
      // A value that does not resolve is skipped here, while Skin::Load fails the whole skin on
      // one.
      if (ResolvePath(value, folder, path) && !path.empty()) named.push_back(path);
    }
  }
  return named;
}

std::unique_ptr<Skin> Skin::Load(const std::wstring& descriptor_path) {
  std::unique_ptr<Skin> skin(new Skin);
  skin->descriptor_ = std::make_unique<APP_CFG::IniFile>(descriptor_path.c_str());
  // Without file info for the descriptor there is no skin.
  if (!skin->descriptor_->GetInfo()) return nullptr;
  APP_CFG::IniFile& file = *skin->descriptor_;
  skin->path_ = file.GetInfo()->GetFilePath();
  skin->folder_ = folders::ParentOf(skin->path_);

  // Complete the descriptor first, so every later reader finds each key.
  if (!file.IsKeyExist(kGeneral, kTitle) && !file.WriteString(kGeneral, kTitle, file.GetInfo()->GetFileShortName()))
    return nullptr;
  // Each layer section gets empty image and movie keys and a delay of 0 where they are missing;
  // any failed write fails the load.
  for (const wchar_t* section : kLayerSections) {
    for (const wchar_t* key : {kImage, kMovie})
      if (!file.IsKeyExist(section, key) && !file.WriteString(section, key, L"")) return nullptr;
    if (!file.IsKeyExist(section, kDelay) && !file.WriteUInt(section, kDelay, 0)) return nullptr;
  }

  for (int i = 0; i < kLayerCount; ++i) {
    SkinLayer& layer = skin->layers_[i];
    for (const wchar_t* key : {kImage, kMovie}) {
      wchar_t value[APP_CFG::kMaxPath] = {};
      file.GetString(kLayerSections[i], key, value, APP_CFG::kMaxPath, L"");
      std::wstring path;
      if (!ResolvePath(value, skin->folder_, path)) return nullptr;
      // key is compared by pointer, which works because the loop's values are the kImage and
      // kMovie constants themselves.
      APP_CFG::CFileInfo& info = key == kImage ? layer.image : layer.movie;
      // A missing file leaves the CFileInfo empty, so HasImage or HasMovie reports false for that
      // layer.
      if (!path.empty() && APP_CFG::Path::IsValid(path.c_str())) info.Create(path.c_str(), 0);
    }
    layer.delay = file.GetUInt(kLayerSections[i], kDelay, 0);
  }

  // A title longer than kMaxTitle characters is cut to kMaxTitle by the size of this buffer.
  wchar_t title[kMaxTitle + 1] = {};
  file.GetString(kGeneral, kTitle, title, kMaxTitle + 1, L"");
  skin->title_ = title;
  skin->display_title_ = DisplayTitle(skin->title_);
  // A missing or undecodable thumbnail leaves it null; the load still succeeds.
  skin->LoadThumbnail();
  return skin;
}

std::wstring ThumbnailPathOf(const std::wstring& descriptor_path) {
  std::wstring name = folders::NameOf(descriptor_path);
  // The dot > 0 test keeps a name such as ".lmp" whole, giving "/x/.lmp_thumbnail.png";
  // "/x/Sun.lmp" gives "/x/Sun_thumbnail.png".
  if (const size_t dot = name.rfind(L'.'); dot != std::wstring::npos && dot > 0) name.resize(dot);
  return folders::ParentOf(descriptor_path) + L"/" + name + kThumbnailSuffix;
}

std::wstring Skin::ThumbnailPath() const { return ThumbnailPathOf(path_); }

int Skin::LoadThumbnail() {
  thumbnail_ = APP_GUI::Bitmap::LoadFromFile(platform::ToUtf8(ThumbnailPath()));
  return thumbnail_ ? 1 : 0;
}

}  // namespace lumetto
