// The skin library: the skins folder ("Skins"/"folder" of lumetto.cfg), one
// folder "skin<N>" per skin holding its descriptor, files and thumbnail;
// the skins in memory in path order; creating, editing, deleting skins and
// importing and exporting skin packages (password-protected zip archives).
// Results follow the library's habit: 1 or 0, an index or -1, or null.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "corekit/application.h"
#include "lumetto_skins/skin.h"
#include "lumetto_skins/thumbnail.h"

namespace lumetto {

class SkinLibrary {
 public:
  // The application must hold its configuration file while the library is
  // used; its resources, when there are any, give the default picture.
  explicit SkinLibrary(APP_CFG::Application& application) : application_(application) {}
  SkinLibrary(const SkinLibrary&) = delete;
  SkinLibrary& operator=(const SkinLibrary&) = delete;

  // Reads the skins folder (relative to the configuration file's folder)
  // and the next folder number. 0 without a configuration file.
  int Open();
  // Finds every descriptor under the skins folder, in path order, and keeps
  // those that load and have or get a thumbnail. A skin that does not load
  // is left out; its folder is removed only when it is a skin folder of its
  // own directly under the skins folder. Returns 1.
  int Load();

  // 1 when at least one skin of the package was added.
  int Import(const std::wstring& package);
  // A new skin folder holding copies of the layers' files; the new skin
  // (the last of the list) or null.
  Skin* Create(const std::wstring& title, const LayerFiles& background, const LayerFiles& foreground,
               const LayerFiles& skin_layer);
  int Edit(size_t index, const LayerFiles& background, const LayerFiles& foreground, const LayerFiles& skin_layer);
  // Takes the skin out of the list and removes its files; returns whether
  // they all went.
  int Delete(const Skin* skin);
  int Export(const Skin& skin, const std::wstring& package) const;
  // The first skin with exactly this title, or -1.
  int FindByTitle(const std::wstring& title) const;

  size_t GetCount() const { return skins_.size(); }
  Skin& GetAt(size_t index) { return *skins_.at(index); }
  const Skin& GetAt(size_t index) const { return *skins_.at(index); }
  const std::wstring& Folder() const { return folder_; }
  int NextFolderNumber() const { return next_number_; }
  void UpdateNextFolderNumber();
  const ThumbnailSettings& Thumbnails() const { return thumbnails_; }

 private:
  std::string PackagePassword() const;
  void ReportCopyFailure(const std::string& text) const;
  // The skin folder "<skins folder>/skin<number>".
  std::wstring SkinFolder(int number) const;
  // True when folder is a skin folder directly under the skins folder.
  bool IsSkinFolder(const std::wstring& folder) const;
  // Removes what a skin owns in its folder: its files inside the folder that
  // no other descriptor there names, its thumbnail and its descriptor, then
  // the folder when nothing is left in it. 1 when every removal succeeded.
  int RemoveSkinFiles(Skin& skin);

  APP_CFG::Application& application_;
  std::wstring folder_;
  std::vector<std::unique_ptr<Skin>> skins_;
  int next_number_ = 0;
  ThumbnailSettings thumbnails_;
};

// The next free skin folder number of a skins folder: one more than the
// largest number that a folder's name holds after its leading non-digits
// (skin0, skin3 and extra12 give 13), or 0 when no folder has one.
int NextFolderNumber(const std::wstring& skins_folder);

}  // namespace lumetto
