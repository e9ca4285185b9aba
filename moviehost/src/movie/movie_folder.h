// The folder a movie was opened from, from which it may load other movies
// and pictures: a path (already a plain relative one) is read only when it
// resolves, links followed, to a regular file inside that folder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace SWF {

// The whole of a regular file of at most kMaxFileBytes; false with the
// reason in `why`.
inline constexpr size_t kMaxFileBytes = size_t(80) << 20;  // a compressed movie is a little larger than its body
bool ReadMovieFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& why);

class MovieFolder {
 public:
  // The folder that holds the file `moviePath`.
  explicit MovieFolder(const std::string& moviePath);

  bool Read(const std::string& relative, std::vector<uint8_t>& bytes, std::string& why) const;

 private:
  std::string root_;  // resolved; empty when it did not resolve
};

}  // namespace SWF
