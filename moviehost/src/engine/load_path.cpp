/*
 * Turns a URL given by a script into a path relative to the movie's folder. The whole string is
 * checked first, then split on '/' and rebuilt from its parts that are neither empty nor ".".
 */
#include "engine/load_path.h"

namespace SWF::engine {
namespace {

constexpr size_t kMaxPath = 1024;

}  // namespace

bool LoadPath(const std::string& url, std::string& path, std::string& why) {
  // Everything from the first '?' or '#' on is cut before any check, so "a.swf?x=1#y" is checked
  // as "a.swf".
  const std::string s = url.substr(0, url.find_first_of("?#"));
  if (s.empty()) {
    why = "it names no file";
    return false;
  }
  if (s.size() > kMaxPath) {
    why = "its name is too long";
    return false;
  }
  for (const unsigned char c : s)
    if (c < 0x20 || c == 0x7F || c == '\\') {
      why = "its name holds a control character or a backslash";
      return false;
    }
  // Any colon: a scheme (http:, file:...) or a drive letter.
  if (s.find(':') != std::string::npos) {
    why = "only files beside the movie load, never addresses";
    return false;
  }
  if (s[0] == '/') {
    why = "an absolute path leads out of the movie's folder";
    return false;
  }
  path.clear();
  size_t pos = 0;
  // The <= also visits the empty part after a trailing slash. For example "./a//b/" gives the
  // parts ".", "a", "", "b" and "", and the path "a/b".
  while (pos <= s.size()) {
    size_t next = s.find('/', pos);
    if (next == std::string::npos) next = s.size();
    const std::string part = s.substr(pos, next - pos);
    if (part == "..") {
      why = "a step up leads out of the movie's folder";
      return false;
    }
    if (!part.empty() && part != ".") {
      if (!path.empty()) path += '/';
      path += part;
    }
    pos = next + 1;
  }
  // A name made only of "." steps and slashes, such as "./", passes every check above but rebuilds
  // to nothing.
  if (path.empty()) {
    why = "it names no file";
    return false;
  }
  return true;
}

}  // namespace SWF::engine
