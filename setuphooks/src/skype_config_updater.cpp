#include "setuphooks/skype_config_updater.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <pugixml.hpp>
#include <system_error>
#include <vector>

#include "platform/report.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kCaption = "Lumetto";
constexpr const char* kConfigName = "config.xml";
constexpr const char* kFpsPath = "config/Lib/Video/Fps";
constexpr const char* kVideoPath = "config/Lib/Video";
constexpr const char* kFrameRate = "15";

// Everything the user's file holds is kept (comments, declarations, white
// space), and it is written back as it was read, so only the frame rate changes.
constexpr unsigned kParseOptions = pugi::parse_full | pugi::parse_ws_pcdata;
constexpr unsigned kSaveOptions = pugi::format_raw | pugi::format_no_declaration;

// Where Skype keeps its account folders: the configuration folder, and the
// dot-folder in the home folder that its Linux versions used.
std::vector<fs::path> SkypeFolders() {
  std::vector<fs::path> folders;
  const char* home = std::getenv("HOME");
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config && *config == '/') folders.push_back(fs::path(config) / "Skype");
  else if (home && *home) folders.push_back(fs::path(home) / ".config" / "Skype");
  if (home && *home) folders.push_back(fs::path(home) / ".Skype");
  return folders;
}

bool IsFolder(const fs::path& path) {
  std::error_code error;
  return fs::is_directory(path, error);
}

// The folder's entries sorted by name, so the walk goes the same way every time.
std::vector<fs::directory_entry> SortedEntries(const fs::path& folder) {
  std::vector<fs::directory_entry> entries;
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) entries.push_back(*it);
  std::sort(entries.begin(), entries.end(),
            [](const auto& a, const auto& b) { return a.path().filename() < b.path().filename(); });
  return entries;
}

// Sets the element's whole content to the frame rate.
bool SetFrameRate(pugi::xml_node fps) {
  while (fps.first_child())
    if (!fps.remove_child(fps.first_child())) return false;
  return fps.append_child(pugi::node_pcdata).set_value(kFrameRate);
}

// Whether the file opens with a byte order mark, which saving then keeps.
bool HasByteOrderMark(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  unsigned char head[4] = {};
  in.read(reinterpret_cast<char*>(head), sizeof head);
  const auto n = in.gcount();
  return (n >= 3 && head[0] == 0xEF && head[1] == 0xBB && head[2] == 0xBF) ||
         (n >= 2 && ((head[0] == 0xFF && head[1] == 0xFE) || (head[0] == 0xFE && head[1] == 0xFF))) ||
         (n >= 4 && head[0] == 0 && head[1] == 0 && head[2] == 0xFE && head[3] == 0xFF);
}

// The parser drops the line breaks between the declaration, comments and root
// element; put one after each so the saved file keeps its usual layout.
void BreakTopLevelLines(pugi::xml_document& document) {
  std::vector<pugi::xml_node> nodes(document.children().begin(), document.children().end());
  for (const pugi::xml_node& node : nodes) document.insert_child_after(pugi::node_pcdata, node).set_value("\n");
}

// Writes a temporary file beside the target and renames it into place, so a
// failed write never leaves Skype with half a configuration. A link is
// followed: the file it points to is replaced, the link stays.
bool SaveInPlace(pugi::xml_document& document, const fs::path& path, pugi::xml_encoding encoding) {
  std::error_code error;
  const fs::path target = fs::canonical(path, error);
  if (error) return false;
  const auto permissions = fs::status(target, error).permissions();
  if (error) return false;
  BreakTopLevelLines(document);
  fs::path temporary = target;
  temporary += ".lumetto-" + std::to_string(::getpid());
  const unsigned options = kSaveOptions | (HasByteOrderMark(target) ? pugi::format_write_bom : 0);
  if (!document.save_file(temporary.c_str(), "\t", options, encoding)) {
    fs::remove(temporary, error);
    return false;
  }
  fs::permissions(temporary, permissions, error);
  if (!error) fs::rename(temporary, target, error);
  if (error) {
    std::error_code ignored;
    fs::remove(temporary, ignored);
    return false;
  }
  return true;
}

}  // namespace

SkypeConfigUpdater::SkypeConfigUpdater(int show_messages) : show_messages_(show_messages) {}

int SkypeConfigUpdater::Run() {
  for (const auto& folder : SkypeFolders())
    if (IsFolder(folder) && !EnumerateAndUpdateConfigurations(folder, {}, 1)) break;
  return 1;
}

int SkypeConfigUpdater::EnumerateAndUpdateConfigurations(const fs::path& folder, const std::string& sub, int recurse) {
  if (sub == "." || sub == "..") return 1;
  const fs::path searched = sub.empty() ? folder : folder / sub;
  for (const auto& entry : SortedEntries(searched)) {
    const std::string name = entry.path().filename().string();
    std::error_code error;
    if (entry.is_directory(error)) {
      // Only the account folders directly below are visited.
      if (recurse && !EnumerateAndUpdateConfigurations(searched, name, 0)) return 0;
    } else if (!UpdateConfiguration(searched, name)) {
      return 0;
    }
  }
  return 1;
}

int SkypeConfigUpdater::UpdateConfiguration(const fs::path& folder, const std::string& file) {
  if (file != kConfigName) return 1;
  const fs::path path = folder / file;
  pugi::xml_document document;
  const pugi::xml_parse_result loaded = document.load_file(path.c_str(), kParseOptions);
  if (!loaded) {
    if (show_messages_) platform::Report("Unable to load file " + path.string(), kCaption);
    return 0;
  }

  if (pugi::xml_node fps = document.select_node(kFpsPath).node()) {
    if (!SetFrameRate(fps)) return 0;
  } else {
    pugi::xml_node video = document.select_node(kVideoPath).node();
    if (!video) return 0;
    pugi::xml_node added = video.append_child("Fps");
    if (!added || !SetFrameRate(added)) return 0;
  }

  if (!SaveInPlace(document, path, loaded.encoding)) {
    if (show_messages_) platform::Report("Unable to save changes to Skype configurations", kCaption);
    return 0;
  }
  return 1;
}
