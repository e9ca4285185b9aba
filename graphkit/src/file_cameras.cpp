/*
 * Keeps the video files offered as cameras as string values under one key of the platform key
 * store, each path made absolute and normalized, then stored as UTF-16. AddFileCamera picks a
 * value name by hashing the path and probing suffixes. RemoveFileCamera matches on the stored
 * text, whatever the name. GetFileCameras reads every non-empty string value back. The add and
 * remove calls return 1 on success and 0 on failure.
 */
#include "graphkit/file_cameras.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <system_error>

#include "platform/key_store.h"
#include "platform/utf.h"

namespace APP_DSHOW {
namespace fs = std::filesystem;

namespace {

std::u16string StoredText(const fs::path& file) { return platform::ToUtf16(file.string()); }

// Value names compare without regard to case while paths do not, so each
// file's value is named after a hash of its path; a name already taken by
// another path gets the next free suffix.
std::string ValueNameFor(const std::string& path, int suffix) {
  // Each byte is XORed into a 64-bit state that is then multiplied with wraparound, so the same
  // path gives the same name on every run.
  uint64_t hash = 14695981039346656037ull;
  for (const unsigned char c : path) hash = (hash ^ c) * 1099511628211ull;
  char name[40];
  // "file-", 16 hex digits, "-" and at most 11 characters of suffix need 34 bytes, within the 40
  // given.
  std::snprintf(name, sizeof name, "file-%016llx-%d", static_cast<unsigned long long>(hash), suffix);
  return name;
}

fs::path Absolute(const fs::path& file) {
  std::error_code error;
  const fs::path absolute = fs::absolute(file, error);
  // An error gives an empty path, which both callers treat as failure; lexical normalizing turns
  // "a/./b" and "a/x/../b" into "a/b", so one file gets one stored text.
  return error ? fs::path() : absolute.lexically_normal();
}

}  // namespace

int AddFileCamera(const fs::path& file) {
  const fs::path absolute = Absolute(file);
  std::error_code error;
  if (absolute.empty() || !fs::is_regular_file(absolute, error)) return 0;
  platform::KeyStore store;
  const std::u16string text = StoredText(absolute);
  // Probing starts at suffix 0. A name that holds this same text means the file is already listed,
  // so nothing is written. The first free name is written. A name that holds another path's text
  // moves on to the next suffix.
  for (int suffix = 0;; ++suffix) {
    const std::string name = ValueNameFor(absolute.string(), suffix);
    const auto held = store.Read(kFileCamerasKey, name);
    if (held && held->type == platform::ValueType::kSz && held->text == text) return 1;
    if (!held) return store.Write(kFileCamerasKey, name, platform::RegValue::Sz(text)) ? 1 : 0;
  }
}

int RemoveFileCamera(const fs::path& file) {
  const fs::path absolute = Absolute(file);
  if (absolute.empty()) return 0;
  platform::KeyStore store;
  const std::u16string text = StoredText(absolute);
  int ok = 1;
  for (const auto& [name, value] : store.Values(kFileCamerasKey))
    if (value.type == platform::ValueType::kSz && value.text == text && !store.Delete(kFileCamerasKey, name)) ok = 0;
  return ok;
}

std::vector<fs::path> GetFileCameras() {
  std::vector<fs::path> files;
  for (const auto& [name, value] : platform::KeyStore().Values(kFileCamerasKey))
    if (value.type == platform::ValueType::kSz && !value.text.empty()) files.emplace_back(platform::ToUtf8(value.text));
  return files;
}

}  // namespace APP_DSHOW
