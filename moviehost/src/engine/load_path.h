// What a script may name as a file to load: a plain path relative to the
// movie's own folder. Addresses with a scheme (http:, https:, ftp:, file:,
// a drive letter), absolute paths, steps up (..), backslashes and control
// characters are refused, so a movie can neither reach the network nor read
// outside its folder by the name it gives.
#pragma once

#include <string>

namespace SWF::engine {

// The relative path `url` names (its query and fragment dropped, empty and
// "." steps left out), or false with the reason in `why`.
bool LoadPath(const std::string& url, std::string& path, std::string& why);

}  // namespace SWF::engine
