/*
 * Resolves the node and each symlink in the folder to canonical paths and returns the first
 * matching link; an error resolving the node or listing the folder gives the node's own path.
 */
#include "device_path.h"

#include <algorithm>
#include <system_error>
#include <vector>

namespace APP_DSHOW {
namespace fs = std::filesystem;

std::string StableDevicePath(const fs::path& node, const fs::path& by_id_folder) {
  std::error_code error;
  const fs::path target = fs::canonical(node, error);
  if (error) return node.string();
  std::vector<fs::path> links;
  for (fs::directory_iterator it(by_id_folder, error), end; !error && it != end; it.increment(error))
    if (it->is_symlink(error)) links.push_back(it->path());
  // Sorting makes the choice the same on every call when several links lead to one node.
  std::sort(links.begin(), links.end());
  for (const fs::path& link : links) {
    const fs::path leads_to = fs::canonical(link, error);
    if (!error && leads_to == target) return link.string();
  }
  return node.string();
}

}  // namespace APP_DSHOW
