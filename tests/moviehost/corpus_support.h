// The corpus protocol: load, advance 10 frames, render the stage at its own
// size over the movie's background colour, compare with the reference
// picture of the real player, every channel within 3.
#pragma once

#include <string>

namespace corpus {

// The corpus folder named by LUMETTO_SWF_CORPUS, else the one beside the
// repository; "" when it is not there.
std::string Folder();

struct Outcome {
  bool passed = false;
  std::string detail;  // why it failed
};

Outcome Check(const std::string& folder, const std::string& movie);

}  // namespace corpus
