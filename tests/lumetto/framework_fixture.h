// A small resource library for the window framework's tests, written to a
// temporary file and opened as the application's resources: pictures of
// flat colours (some with a transparent corner), strings, tooltips and the
// tray menu.
#pragma once

#include <QTemporaryDir>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "corekit/application.h"
#include "corekit/resource_library.h"
#include "platform/image_codec.h"

namespace framework_test {

struct Picture {
  uint32_t number;
  int width, height;
  uint32_t argb;              // every pixel
  bool clear_corner = false;  // the top-left pixel fully transparent
};

inline std::vector<uint8_t> Png(const Picture& p) {
  std::vector<uint8_t> bgra(size_t(p.width) * size_t(p.height) * 4);
  for (size_t i = 0; i < bgra.size(); i += 4) {
    bgra[i] = uint8_t(p.argb), bgra[i + 1] = uint8_t(p.argb >> 8), bgra[i + 2] = uint8_t(p.argb >> 16),
    bgra[i + 3] = uint8_t(p.argb >> 24);
  }
  if (p.clear_corner) bgra[3] = 0;
  std::vector<uint8_t> png;
  if (!platform::EncodeImage(platform::ImageFormat::Png, bgra.data(), p.width, p.height, size_t(p.width) * 4, png))
    throw std::runtime_error("cannot encode a test picture");
  return png;
}

inline std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// The tray menu as the library's menu 104 holds it.
inline constexpr const char* kTrayMenu =
    "item 286 \"&Restore\"\n"
    "item 287 \"&Minimize\"\n"
    "separator\n"
    "item 129 \"&Quit\"\n";

class Library {
 public:
  Library(const std::vector<Picture>& pictures, const std::vector<std::pair<uint32_t, std::string>>& strings,
          const std::vector<std::pair<uint32_t, std::string>>& tooltips = {}) {
    // Entries keep spans into these buffers until the library is laid out.
    for (const Picture& p : pictures) buffers_.push_back(Png(p));
    for (const auto& s : strings) buffers_.push_back(Bytes(s.second));
    for (const auto& t : tooltips) buffers_.push_back(Bytes(t.second));
    buffers_.push_back(Bytes(kTrayMenu));
    std::vector<APP_CFG::ResourceEntry> entries;
    size_t b = 0;
    for (const Picture& p : pictures) entries.push_back({APP_CFG::ResourceKind::Png, 0, p.number, buffers_[b++]});
    for (const auto& s : strings) entries.push_back({APP_CFG::ResourceKind::String, 0, s.first, buffers_[b++]});
    for (const auto& t : tooltips) entries.push_back({APP_CFG::ResourceKind::Tooltip, 0, t.first, buffers_[b++]});
    entries.push_back({APP_CFG::ResourceKind::Menu, 0, 104, buffers_[b++]});
    std::vector<uint8_t> file;
    if (!APP_CFG::BuildResourceLibrary(entries, file)) throw std::runtime_error("cannot lay out the library");
    path_ = dir_.filePath(QStringLiteral("test.lres")).toStdString();
    FILE* out = std::fopen(path_.c_str(), "wb");
    std::fwrite(file.data(), 1, file.size(), out);
    std::fclose(out);
    app_ = std::make_unique<APP_CFG::Application>(nullptr);
    app_->SetResources(std::wstring(path_.begin(), path_.end()).c_str(), 0x0409);
    if (!app_->HasResources()) throw std::runtime_error("cannot open the library");
  }

  APP_CFG::Application& App() { return *app_; }
  QString Dir() const { return dir_.path(); }

 private:
  QTemporaryDir dir_;
  std::string path_;
  std::vector<std::vector<uint8_t>> buffers_;
  std::unique_ptr<APP_CFG::Application> app_;
};

}  // namespace framework_test
