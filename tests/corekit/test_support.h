// Helpers for the corekit tests: a temporary folder per test, file helpers
// and a command runner for the peer tools (Info-ZIP zip/unzip, Python).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace corekit_test {

namespace fs = std::filesystem;

inline std::wstring Wide(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

inline std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteFile(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// Runs a shell command line; true when it exits with 0.
inline bool Shell(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

inline bool HaveTool(const std::string& name) { return Shell("command -v " + name); }

// Deterministic bytes: text-like when `text` is set, else noise.
inline std::string SampleBytes(size_t size, unsigned start, bool text) {
  std::string out(size, '\0');
  uint32_t x = start * 2654435761u + 1;
  static const char kWords[] = "the quick brown fox jumps over a lazy dog; lumetto skins ";
  for (size_t i = 0; i < size; ++i) {
    x = x * 1664525u + 1013904223u;
    out[i] = text ? kWords[(x >> 24) % (sizeof kWords - 1)] : char(x >> 24);
  }
  return out;
}

class TempDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "corekit-test-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir_, ec);
  }
  fs::path Path(const std::string& name) const { return dir_ / name; }
  std::wstring WPath(const std::string& name) const { return Wide(Path(name).string()); }

  fs::path dir_;
};

}  // namespace corekit_test
