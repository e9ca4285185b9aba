// lres-build: builds one locale's resource library from the sources in
// resources/: the locale's strings, tooltips and menus, the accelerator
// tables shared by all locales, and the pictures.
//
//   lres-build --sources DIR --locale TAG --pictures DIR --pages FOLDER --out FILE
//
// The pictures come drawn by lumetto-art, one file per resource:
// <kind>/<number>.<ext>, and for icons <kind>/<number>-<edge>.<ext>. Any
// fault in a source stops the build with a message naming the file and line.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "corekit/resource_library.h"
#include "corekit/resource_menu.h"

namespace fs = std::filesystem;
using APP_CFG::ResourceEntry;
using APP_CFG::ResourceKind;

namespace {

// Thrown by every step of the build and caught only in main, which prints the message and exits
// with 1. Source faults carry a "path:line" prefix so the message points at the offending line.
struct Failure {
  std::string message;
};

// Reads in binary mode, so carriage returns survive for the line parser to strip and picture bytes
// (PNG, cursor) arrive unchanged.
std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw Failure{"cannot read " + path.string()};
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Calls take(number, rest, line) for each "<number> <rest>" line.
template <typename Take>
void ForEachNumberedLine(const fs::path& path, Take take) {
  std::istringstream in(ReadText(path));
  std::string line;
  for (int line_number = 1; std::getline(in, line); ++line_number) {
    // Makes CRLF files parse the same as LF files.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Blank and '#' lines are skipped but still counted, so reported line numbers match the file.
    if (line.empty() || line[0] == '#') continue;
    const size_t space = line.find(' ');
    const std::string word = line.substr(0, space);
    const std::string where = path.string() + ":" + std::to_string(line_number);
    // "12" and "12 " fail here, while "12 x" gives word "12" and rest "x". The word itself is not
    // checked; each caller decides what it must be.
    if (space == std::string::npos || space + 1 >= line.size()) throw Failure{where + ": expected \"<number> <text>\""};
    take(word, line.substr(space + 1), where);
  }
}

uint32_t Number(const std::string& word, const std::string& where) {
  // At most five decimal digits, so stoul cannot overflow and the largest number is 99999. Signs,
  // spaces and empty words are rejected. Callers that need 16 bits check further.
  if (word.empty() || word.size() > 5 || word.find_first_not_of("0123456789") != std::string::npos)
    throw Failure{where + ": \"" + word + "\" is not a resource number"};
  return uint32_t(std::stoul(word));
}

std::string Unescape(const std::string& text, const std::string& pages, const std::string& where) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    if (++i == text.size()) throw Failure{where + ": a backslash ends the line"};
    if (text[i] == 'n') out += '\n';
    else if (text[i] == '\\') out += '\\';
    else throw Failure{where + ": unknown escape \\" + std::string(1, text[i])};
  }
  // Runs after unescaping, so backslashes in the pages value are copied literally.
  for (size_t at; (at = out.find("@PAGES@")) != std::string::npos;) out.replace(at, 7, pages);
  return out;
}

// Gathers every resource before anything is written, so one fault anywhere leaves no output.
class Builder {
 public:
  void Add(ResourceKind kind, uint32_t number, uint16_t variant, std::vector<uint8_t> bytes, const std::string& where) {
    // The key is (kind, number, variant). A repeat of any key, from any source file, stops the
    // build and names the second place.
    auto [it, added] = blobs_.emplace(std::make_tuple(uint16_t(kind), number, variant), std::move(bytes));
    if (!added)
      throw Failure{where + ": " + APP_CFG::ResourceKindName(kind) + " " + std::to_string(number) + " given twice"};
  }
  std::vector<uint8_t> Bytes() const {
    std::vector<ResourceEntry> entries;
    // The map iterates sorted by kind, then number, then variant, so the library's entry order
    // does not depend on directory listing order.
    for (const auto& [key, bytes] : blobs_)
      entries.push_back({ResourceKind(std::get<0>(key)), std::get<2>(key), std::get<1>(key), bytes});
    std::vector<uint8_t> out;
    if (!APP_CFG::BuildResourceLibrary(entries, out)) throw Failure{"the library would be too large"};
    return out;
  }

 private:
  std::map<std::tuple<uint16_t, uint32_t, uint16_t>, std::vector<uint8_t>> blobs_;
};

// Copies the text as it is, with no terminator added.
std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

void AddTexts(Builder& builder, ResourceKind kind, const fs::path& path, const std::string& pages) {
  ForEachNumberedLine(path, [&](const std::string& word, const std::string& rest, const std::string& where) {
    builder.Add(kind, Number(word, where), 0, Bytes(Unescape(rest, pages, where)), where);
  });
}

// Files named "<prefix><number>.txt" in folder.
std::vector<std::pair<uint32_t, fs::path>> NumberedFiles(const fs::path& folder, const std::string& prefix) {
  std::vector<std::pair<uint32_t, fs::path>> files;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(prefix, 0) != 0 || entry.path().extension() != ".txt") continue;
    // The number sits between the prefix and the four-character ".txt". For example, "menu-12.txt"
    // gives substr(5, 2), which is "12". "menu-.txt" leaves an empty word and fails.
    files.emplace_back(Number(name.substr(prefix.size(), name.size() - prefix.size() - 4), entry.path().string()),
                       entry.path());
  }
  return files;
}

// Every file under pictures/<kind>/, the folder naming the kind.
void AddPictures(Builder& builder, const fs::path& pictures) {
  for (const auto& folder : fs::directory_iterator(pictures)) {
    // Stray files at the top level are ignored; every folder there must name a resource kind.
    if (!folder.is_directory()) continue;
    ResourceKind kind;
    if (!APP_CFG::ResourceKindFromName(folder.path().filename().string(), kind))
      throw Failure{folder.path().string() + ": no resource kind of that name"};
    for (const auto& file : fs::directory_iterator(folder.path())) {
      const std::string where = file.path().string(), stem = file.path().stem().string();
      // Splits at the first dash, and the extension is ignored. For example, "icon/102-16.png"
      // gives number 102 and variant 16, while "png/117.png" gives number 117 and variant 0.
      const size_t dash = stem.find('-');
      const uint32_t number = Number(stem.substr(0, dash), where);
      const uint32_t variant = dash == std::string::npos ? 0 : Number(stem.substr(dash + 1), where);
      // Number allows up to 99999, so the 16-bit limit on variants is checked here.
      if ((kind == ResourceKind::Icon) != (dash != std::string::npos) || variant > 0xFFFF)
        throw Failure{where + ": icons, and only icons, are named <number>-<edge>"};
      const std::string bytes = ReadText(file.path());
      builder.Add(kind, number, uint16_t(variant), {bytes.begin(), bytes.end()}, where);
    }
  }
}

// Loads strings, tooltips, menus, accelerator tables, then pictures, all into one builder. A clash
// between any of them fails the whole build.
void Build(const fs::path& sources, const std::string& locale, const fs::path& pictures, const std::string& pages,
           const fs::path& out) {
  Builder builder;
  const fs::path locale_folder = sources / "locales" / locale;
  AddTexts(builder, ResourceKind::String, locale_folder / "strings.txt", pages);
  AddTexts(builder, ResourceKind::Tooltip, locale_folder / "tooltips.txt", pages);
  for (const auto& [number, path] : NumberedFiles(locale_folder, "menu-")) {
    const std::string text = ReadText(path);
    std::string error;
    // The menu is only validated here; the stored bytes are the original text.
    if (!APP_CFG::ParseMenu(text, &error)) throw Failure{path.string() + ": " + error};
    builder.Add(ResourceKind::Menu, number, 0, Bytes(text), path.string());
  }
  for (const auto& [number, path] : NumberedFiles(sources, "accelerators-")) {
    std::vector<APP_CFG::Accelerator> table;
    // Here the first word is a key name rather than a number, so only the rest goes through
    // Number.
    ForEachNumberedLine(path, [&](const std::string& key, const std::string& command, const std::string& where) {
      APP_CFG::Accelerator a;
      if (!APP_CFG::ParseAcceleratorKey(key, a)) throw Failure{where + ": unknown key \"" + key + "\""};
      const uint32_t c = Number(command, where);
      if (c > 0xFFFF) throw Failure{where + ": command above 65535"};
      a.command = uint16_t(c);
      table.push_back(a);
    });
    builder.Add(ResourceKind::Accelerators, number, 0, APP_CFG::AcceleratorBytes(table), path.string());
  }
  AddPictures(builder, pictures);

  const std::vector<uint8_t> bytes = builder.Bytes();
  // Writing to a ".part" file and renaming it means a failed write never replaces an existing
  // library at out.
  const fs::path temporary = out.string() + ".part";
  {
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    if (!file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size())) || !file.flush())
      throw Failure{"cannot write " + temporary.string()};
  }
  fs::rename(temporary, out);
}

}  // namespace

int main(int argc, char** argv) {
  std::map<std::string, std::string> options;
  for (int i = 1; i + 1 < argc; i += 2) options[argv[i]] = argv[i + 1];
  for (const char* required : {"--sources", "--locale", "--pictures", "--pages", "--out"}) {
    // An even argc means an odd number of arguments, so one would be left without a value. Later
    // repeats of an option overwrite earlier ones, and unknown options are ignored.
    if (!options.count(required) || argc % 2 == 0) {
      std::cerr << "usage: lres-build --sources DIR --locale TAG --pictures DIR --pages FOLDER --out FILE\n";
      return 2;
    }
  }
  try {
    Build(options["--sources"], options["--locale"], options["--pictures"], options["--pages"], options["--out"]);
  } catch (const Failure& failure) {
    std::cerr << "lres-build: " << failure.message << "\n";
    return 1;
  } catch (const std::exception& error) {
    std::cerr << "lres-build: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
