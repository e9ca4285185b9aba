// One skin: its descriptor (an INI file named after the skin's title), its
// three layers of pictures and movies, its title and its thumbnail. Paths in
// a descriptor are read relative to the descriptor's folder, with "\" or "/"
// as separators, so descriptors written on either system read the same.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "corekit/file_info.h"
#include "corekit/ini_file.h"
#include "pixkit/argb_bitmap.h"

namespace lumetto {

// The layers in the order of their descriptor sections.
enum LayerIndex : int { kBackgroundLayer = 0, kForegroundLayer = 1, kSkinLayer = 2 };
inline constexpr int kLayerCount = 3;
inline constexpr const wchar_t* kLayerSections[kLayerCount] = {L"Background", L"Foreground", L"Skin"};

namespace descriptor {
inline constexpr const wchar_t* kGeneral = L"General";
inline constexpr const wchar_t* kTitle = L"title";
inline constexpr const wchar_t* kImage = L"image";
inline constexpr const wchar_t* kMovie = L"movie";
inline constexpr const wchar_t* kDelay = L"delay";
inline constexpr const wchar_t* kExtension = L".lmp";
inline constexpr const wchar_t* kThumbnailSuffix = L"_thumbnail.png";
}  // namespace descriptor

// The files create and edit take for one layer; an empty path means none.
struct LayerFiles {
  std::wstring image, movie;
  // 1 when each path that is set names an existing file.
  int IsValid() const;
};

struct SkinLayer {
  APP_CFG::CFileInfo image, movie;  // empty when the layer has none
  unsigned delay = 0;               // the movie position a thumbnail is taken at
  bool HasImage() const { return !image.IsEmpty(); }
  bool HasMovie() const { return !movie.IsEmpty(); }
};

// Titles longer than this show their first characters and "...".
inline constexpr size_t kDisplayTitleLength = 35;
std::wstring DisplayTitle(const std::wstring& title);

class Skin {
 public:
  static constexpr size_t kMaxTitle = 259;

  // Reads the descriptor, first writing the keys it lacks (a missing title
  // becomes the descriptor's file name), and loads the thumbnail file when
  // there is one. A layer file that does not exist is left out of the
  // layer. Null when the descriptor cannot be read or completed.
  static std::unique_ptr<Skin> Load(const std::wstring& descriptor_path);

  APP_CFG::IniFile& Descriptor() { return *descriptor_; }
  const std::wstring& DescriptorPath() const { return path_; }
  // The folder holding the descriptor, where its relative paths start.
  const std::wstring& Folder() const { return folder_; }
  std::wstring ThumbnailPath() const;  // ThumbnailPathOf the descriptor

  const std::wstring& Title() const { return title_; }
  const std::wstring& GetDisplayTitle() const { return display_title_; }

  const SkinLayer& Layer(int index) const { return layers_[index]; }
  SkinLayer& Layer(int index) { return layers_[index]; }

  const APP_GUI::ArgbBitmap* Thumbnail() const { return thumbnail_.get(); }
  void SetThumbnail(std::unique_ptr<APP_GUI::ArgbBitmap> thumbnail) { thumbnail_ = std::move(thumbnail); }
  // Loads the thumbnail file; 1 when it was there and decoded.
  int LoadThumbnail();

 private:
  Skin() = default;

  std::unique_ptr<APP_CFG::IniFile> descriptor_;
  std::wstring path_, folder_, title_, display_title_;
  SkinLayer layers_[kLayerCount];
  std::unique_ptr<APP_GUI::ArgbBitmap> thumbnail_;
};

// A descriptor value resolved against the descriptor's folder: absolute,
// "/"-separated, "." and ".." removed; an empty value stays empty. False
// when the result does not fit a path.
bool ResolvePath(const std::wstring& value, const std::wstring& folder, std::wstring& out);

// "<folder>/<descriptor name without extension>_thumbnail.png".
std::wstring ThumbnailPathOf(const std::wstring& descriptor_path);

// The six layer files a descriptor names, resolved, the empty ones left out.
// Read from the file, so it holds for descriptors not loaded as skins.
std::vector<std::wstring> NamedFiles(const APP_CFG::IniFile& descriptor, const std::wstring& folder);

}  // namespace lumetto
