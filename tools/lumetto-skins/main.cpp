// lumetto-skins: the skin library without the desktop application, on the
// same lumetto.cfg and skins folder: list, create, edit, delete, import,
// export, draw thumbnails, and choose the skin the camera shows.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "corekit/application.h"
#include "layer_options.h"
#include "lumetto/config_schema.h"
#include "lumetto/startup.h"
#include "lumetto_skins/default_skins.h"
#include "lumetto_skins/skin_library.h"
#include "pixkit/bitmap.h"
#include "platform/utf.h"
#include "use_command.h"

namespace {

// Printed to standard error after a problem line, or to standard output with status 0 for -h or
// --help.
constexpr const char* kUsage =
    "usage: lumetto-skins list\n"
    "       lumetto-skins create --title T [LAYER OPTIONS]\n"
    "       lumetto-skins edit N [LAYER OPTIONS]\n"
    "       lumetto-skins delete N\n"
    "       lumetto-skins import PACKAGE.zip\n"
    "       lumetto-skins export N PACKAGE.zip\n"
    "       lumetto-skins thumbnail N --out FILE.png\n"
    "       lumetto-skins use N|none\n"
    "LAYER OPTIONS: --background-image F --background-movie F --foreground-image F\n"
    "               --foreground-movie F --skin-image F --skin-movie F\n"
    "N is the skin's index in the list. edit keeps the files it is not given;\n"
    "an empty F takes the layer's file away. use stores the camera's layer files\n"
    "as the application sets them when a skin is made active (none: no skin);\n"
    "the camera takes them when it next starts.\n";

// String 281 tells that a package gave no skin; its words when the resource
// library is missing.
constexpr unsigned kImportFailedString = 281;
// Used when the resource library is absent or the string cannot be loaded.
constexpr const char* kImportFailedText =
    "The skin package could not be imported. It may be damaged, or its password may be wrong.";

// Status 2 marks wrong use; Fail below uses 1 for an operation that failed.
int Usage(const std::string& problem) {
  std::fprintf(stderr, "lumetto-skins: %s\n", problem.c_str());
  std::fputs(kUsage, stderr);
  return 2;
}

int Fail(const std::string& text) {
  std::fprintf(stderr, "lumetto-skins: %s\n", text.c_str());
  return 1;
}

std::string Text(const std::wstring& text) { return platform::ToUtf8(std::wstring_view(text)); }
// An empty path prints "-" so every tab-separated column stays filled.
std::string OrDash(const wchar_t* path) { return *path ? Text(path) : "-"; }

// The index N of the list, or -1 when the text is no index of it.
long ParseIndex(const std::string& text, const lumetto::SkinLibrary& library) {
  // strtol stops at the first non-digit. *end is then non-zero, so "3x" gives -1, while leading
  // blanks and a "+" are accepted by strtol.
  char* end = nullptr;
  const long index = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end || index < 0 || size_t(index) >= library.GetCount()) return -1;
  return index;
}

int List(const lumetto::SkinLibrary& library) {
  std::printf(
      "index\ttitle\tfolder\tbackground-image\tbackground-movie\tforeground-image\tforeground-movie\t"
      "skin-image\tskin-movie\n");
  for (size_t i = 0; i < library.GetCount(); ++i) {
    const lumetto::Skin& skin = library.GetAt(i);
    std::printf("%zu\t%s\t%s", i, Text(skin.Title()).c_str(), Text(skin.Folder()).c_str());
    // Columns follow the header's order: background, foreground, then skin, with the image before
    // the movie for each.
    for (int layer : {lumetto::kBackgroundLayer, lumetto::kForegroundLayer, lumetto::kSkinLayer})
      std::printf("\t%s\t%s", OrDash(skin.Layer(layer).image.GetFilePath()).c_str(),
                  OrDash(skin.Layer(layer).movie.GetFilePath()).c_str());
    std::printf("\n");
  }
  return 0;
}

int ImportFailed(APP_CFG::Application& application) {
  // The buffer starts zeroed, so if the resource library is absent or the load fails, *text is
  // zero and the built-in words are used.
  wchar_t text[1024] = {};
  if (application.HasResources()) application.GetResources().LoadStringW(kImportFailedString, text, 1024);
  return Fail(*text ? Text(text) : kImportFailedText);
}

int Thumbnail(const lumetto::SkinLibrary& library, const lumetto::Skin& skin, const std::string& out) {
  const auto picture = lumetto::DrawThumbnail(skin, library.Thumbnails());
  if (!picture) return Fail("cannot draw the thumbnail of " + Text(skin.Title()));
  if (!APP_GUI::Bitmap::Save(*picture, out, "image/png")) return Fail("cannot write " + out);
  return 0;
}

int Run(const std::vector<std::string>& args, APP_CFG::Application& application, lumetto::SkinLibrary& library) {
  const std::string& command = args[0];
  const size_t count = args.size();
  // Commands that need no skin index are handled before the index is parsed.
  if (command == "list" && count == 1) return List(library);
  if (command == "import" && count == 2) {
    if (!library.Import(platform::ToWide(args[1]))) return ImportFailed(application);
    // Reports the last entry of the list after a successful import.
    std::printf("%zu\t%s\n", library.GetCount() - 1, Text(library.GetAt(library.GetCount() - 1).Title()).c_str());
    return 0;
  }
  if (command == "create" && count >= 1) {
    // Starts from empty layers, so every layer not named stays without a file.
    const auto options = skins_tool::ParseLayerOptions(args, 1, {});
    if (!options.error.empty()) return Usage(options.error);
    if (!options.has_title || options.title.empty()) return Usage("create needs --title");
    const auto& l = options.layers;
    // l[0], l[1] and l[2] are the background, foreground and skin layers, in the order of the
    // option names.
    const lumetto::Skin* skin = library.Create(options.title, l[0], l[1], l[2]);
    if (!skin) return Fail("cannot create the skin " + Text(options.title) + " in " + Text(library.Folder()));
    std::printf("%zu\t%s\n", library.GetCount() - 1, Text(skin->Folder()).c_str());
    return 0;
  }
  // "none" is tested before index parsing, so it never reaches ParseIndex.
  if (command == "use" && count == 2 && args[1] == "none") return skins_tool::UseSkin(nullptr);

  if (count < 2) return Usage("unknown command or wrong arguments: " + command);
  const long index = ParseIndex(args[1], library);
  if (index < 0) return Usage("no skin with index '" + args[1] + "' (see lumetto-skins list)");
  lumetto::Skin& skin = library.GetAt(size_t(index));
  if (command == "use" && count == 2) return skins_tool::UseSkin(&skin);
  if (command == "delete" && count == 2) {
    // When Delete returns false, this message says the skin left the list but files remain.
    if (!library.Delete(&skin)) return Fail("the skin left the list, but not all of its files could be removed");
    return 0;
  }
  if (command == "export" && count == 3)
    return library.Export(skin, platform::ToWide(args[2])) ? 0 : Fail("cannot write the package " + args[2]);
  // thumbnail takes exactly "--out FILE" after the index; any other shape falls through to the
  // usage message.
  if (command == "thumbnail" && count == 4 && args[2] == "--out") return Thumbnail(library, skin, args[3]);
  if (command == "edit") {
    // Starts from the skin's current files, so named layers change, empty values clear, and the
    // rest stay as they are.
    const auto options = skins_tool::ParseLayerOptions(args, 2, skins_tool::CurrentLayers(skin));
    if (!options.error.empty()) return Usage(options.error);
    // --title is parsed by ParseLayerOptions but refused here, because Edit takes only layer
    // files.
    if (options.has_title) return Usage("edit keeps the title; it changes layer files only");
    const auto& l = options.layers;
    return library.Edit(size_t(index), l[0], l[1], l[2]) ? 0 : Fail("cannot edit " + Text(skin.Title()));
  }
  return Usage("unknown command or wrong arguments: " + command);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage("no command");
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args[0] == "-h" || args[0] == "--help") {
    std::fputs(kUsage, stdout);
    return 0;
  }

  APP_CFG::Application application(nullptr);
  const auto folders = lumetto::StartupFolders::FromEnvironment(application.GetModuleFolder());
  // Without a resource library the skins still work; thumbnails only lack
  // the default picture and messages their translated words.
  const auto prepared = lumetto::PrepareApplication(application, folders);
  // Any preparation failure other than the missing resource library ends the run with status 1.
  if (prepared.failure && prepared.failure != lumetto::kResourceLibraryFailure) return Fail(prepared.failure);
  // Runs before the skin library opens, which reads the skins folder named in lumetto.cfg.
  lumetto::WriteStartDefaults(application.GetConfigurationFile(), folders.skins);

  lumetto::SkinLibrary library(application);
  if (!library.Open()) return Fail("cannot open the skins folder named in lumetto.cfg");
  // The next folder number is updated only when CopyDefaultSkins reports a copy, and before Load
  // reads the folder.
  if (lumetto::CopyDefaultSkins(folders.shipped_skins, library.Folder())) library.UpdateNextFolderNumber();
  library.Load();
  return Run(args, application, library);
}
