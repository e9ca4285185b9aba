// lumetto-resources: a look into a locale resource library, for the people
// who translate it.
//
//   lumetto-resources list FILE
//       one line per entry: kind, number (icons: number/edge), size in
//       bytes, and for strings and tooltips their text (\n for a new line)
//   lumetto-resources get FILE KIND NUMBER [--size EDGE] --out PATH
//       writes one entry's bytes (an icon's smallest image unless --size)
//
// Exit status: 0 done, 1 no such entry or the output cannot be written,
// 2 wrong use or a file that is no resource library.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "corekit/resource_library.h"

namespace {

using APP_CFG::ResourceKind;
using APP_CFG::ResourceLibrary;

constexpr const char* kUsage =
    "usage: lumetto-resources list FILE\n"
    "       lumetto-resources get FILE KIND NUMBER [--size EDGE] --out PATH\n"
    "kinds: string, tooltip, png, icon, cursor, menu, accelerators\n";

int Usage() {
  std::cerr << kUsage;
  return 2;
}

bool Number(const std::string& text, uint32_t& out) {
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  out = uint32_t(std::stoul(text));
  return true;
}

std::unique_ptr<ResourceLibrary> OpenOrSay(const std::string& path) {
  auto library = ResourceLibrary::Open(path);
  if (!library) std::cerr << "lumetto-resources: " << path << " cannot be read or is no resource library\n";
  return library;
}

std::string Printable(std::span<const uint8_t> bytes) {
  std::string out;
  for (uint8_t c : bytes) {
    if (c == '\n') out += "\\n";
    else if (c == '\\') out += "\\\\";
    else if (c < 0x20 || c == 0x7F) out += '?';
    else out += char(c);
  }
  return out;
}

int List(const std::string& path) {
  auto library = OpenOrSay(path);
  if (!library) return 2;
  for (const auto& e : library->Entries()) {
    const char* kind = APP_CFG::ResourceKindName(e.kind);
    std::string number = std::to_string(e.number);
    if (e.kind == ResourceKind::Icon) number += "/" + std::to_string(e.variant);
    std::cout << (*kind ? kind : ("kind" + std::to_string(unsigned(e.kind))).c_str()) << '\t' << number << '\t'
              << e.bytes.size();
    if (e.kind == ResourceKind::String || e.kind == ResourceKind::Tooltip) std::cout << '\t' << Printable(e.bytes);
    std::cout << '\n';
  }
  return 0;
}

int Get(const std::vector<std::string>& args) {
  // get FILE KIND NUMBER, then options.
  std::string out;
  uint32_t edge = 0;
  bool edge_given = false;
  for (size_t i = 4; i < args.size(); i += 2) {
    if (i + 1 >= args.size()) return Usage();
    if (args[i] == "--out") out = args[i + 1];
    else if (args[i] == "--size" && Number(args[i + 1], edge) && edge <= 0xFFFF) edge_given = true;
    else return Usage();
  }
  ResourceKind kind;
  uint32_t number;
  if (out.empty() || !APP_CFG::ResourceKindFromName(args[2], kind) || !Number(args[3], number)) return Usage();
  auto library = OpenOrSay(args[1]);
  if (!library) return 2;
  const APP_CFG::ResourceEntry* entry = nullptr;
  if (edge_given) {
    entry = library->Find(kind, number, uint16_t(edge));
  } else {
    const auto all = library->FindAll(kind, number);
    if (!all.empty()) entry = &all.front();
  }
  if (!entry) {
    std::cerr << "lumetto-resources: no " << args[2] << " " << number << (edge_given ? " of that size" : "") << " in "
              << args[1] << "\n";
    return 1;
  }
  // Through a temporary file, so a failed write leaves nothing half-written.
  const std::string temporary = out + ".part";
  {
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(entry->bytes.data()), std::streamsize(entry->bytes.size()));
    if (!file.flush()) {
      std::remove(temporary.c_str());
      std::cerr << "lumetto-resources: cannot write " << out << "\n";
      return 1;
    }
  }
  std::error_code error;
  std::filesystem::rename(temporary, out, error);
  if (error) {
    std::remove(temporary.c_str());
    std::cerr << "lumetto-resources: cannot write " << out << ": " << error.message() << "\n";
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 2 && args[0] == "list") return List(args[1]);
  if (args.size() >= 4 && args[0] == "get") return Get(args);
  return Usage();
}
