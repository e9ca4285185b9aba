/*
 * Reads movie files whole, up to kMaxFileBytes, and lets a movie read further files only from the
 * folder it was opened from. That folder is resolved once when constructed; each request is
 * resolved again, links followed, and accepted only when the result still lies under the folder.
 */
#include "movie/movie_folder.h"

#include <climits>
#include <cstdio>
#include <cstdlib>

#include "platform/regular_file.h"

namespace SWF {
namespace {

std::string Resolved(const std::string& path) {
  // With a null buffer realpath allocates its result, which is freed here; a missing file or
  // folder gives an empty string.
  char* real = ::realpath(path.c_str(), nullptr);
  if (!real) return {};
  std::string out(real);
  std::free(real);
  return out;
}

}  // namespace

bool ReadMovieFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& why) {
  std::FILE* f = platform::OpenRegularFile(path, &why);
  if (!f) return false;
  bytes.clear();
  uint8_t buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
    bytes.insert(bytes.end(), buffer, buffer + n);
    // The size is checked after each chunk, so a file too large is dropped at most one 64 KiB
    // chunk past the limit.
    if (bytes.size() > kMaxFileBytes) {
      std::fclose(f);
      why = "file too large";
      return false;
    }
  }
  std::fclose(f);
  return true;
}

MovieFolder::MovieFolder(const std::string& moviePath) {
  const size_t slash = moviePath.rfind('/');
  // A bare file name means the current folder and a file directly under the root means "/";
  // "games/a.swf" resolves "games".
  root_ = Resolved(slash == std::string::npos ? "." : slash == 0 ? "/" : moviePath.substr(0, slash));
}

bool MovieFolder::Read(const std::string& relative, std::vector<uint8_t>& bytes, std::string& why) const {
  if (root_.empty()) {
    why = "the movie's folder is gone";
    return false;
  }
  // Resolved, a link inside the folder that points out of it is seen for
  // what it is.
  const std::string real = Resolved(root_ + "/" + relative);
  if (real.empty()) {
    why = "there is no such file beside the movie";
    return false;
  }
  // The trailing slash keeps a sibling such as "/data/movies2" from passing as inside
  // "/data/movies"; the root already ends in one.
  const std::string inside = root_ == "/" ? root_ : root_ + "/";
  if (real.compare(0, inside.size(), inside) != 0) {
    why = "it leads out of the movie's folder";
    return false;
  }
  return ReadMovieFile(real, bytes, why);
}

}  // namespace SWF
