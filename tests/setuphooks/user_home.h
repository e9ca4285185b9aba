// A throw-away user for the installer tests: HOME and XDG_CONFIG_HOME point
// into a temporary folder, so the real user's settings and Skype files are
// never touched, and reports are recorded instead of printed.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "platform/report.h"

class UserHome : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/lumetto-setup-XXXXXX";
    root_ = ::mkdtemp(pattern);
    home_ = root_ / "home";
    config_ = home_ / ".config";
    std::filesystem::create_directories(config_);
    ::setenv("HOME", home_.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", config_.c_str(), 1);
    platform::SetReportSink(
        [this](const std::string& text, const std::string& caption) { reports_.emplace_back(text, caption); });
  }
  void TearDown() override {
    platform::SetReportSink({});
    std::filesystem::remove_all(root_);
  }

  // An installed data folder with the default skin's movie and the icon as asked.
  std::filesystem::path MakeInstallFolder(const std::string& name, bool movie, bool icon) {
    const auto folder = root_ / name;
    std::filesystem::create_directories(folder / "skins" / "skin0");
    if (movie) WriteFile(folder / "skins/skin0/green_leaf_frame_with_butterflies_foreground.swf", "FWS");
    if (icon) WriteFile(folder / "lumetto.ico", std::string("\0\0\1\0", 4));
    return folder;
  }

  static void WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
  static std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  std::filesystem::path root_, home_, config_;
  std::vector<std::pair<std::string, std::string>> reports_;
};
