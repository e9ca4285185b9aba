// lumetto-fx: runs the moving-object detector and the colour corrector over
// raw frames from the command line, a built-in demo scene, and looks into
// Flash movies before they go into a skin.
#include <cstdio>
#include <cstring>

#include "commands.h"
#include "run_checks.h"

namespace fx {

int Fail(const std::string& message) {
  std::fprintf(stderr, "lumetto-fx: %s\n", message.c_str());
  return 2;
}

void Progress::Tick(size_t done) {
  const auto now = Clock::now();
  if (now - last_ < std::chrono::seconds(1)) return;
  last_ = now;
  shown_ = true;
  if (total_) std::fprintf(stderr, "%s: frame %zu of %zu\n", what_, done, total_);
  else std::fprintf(stderr, "%s: frame %zu\n", what_, done);
}

void Progress::Finish(size_t done) {
  if (shown_) std::fprintf(stderr, "%s: %zu frames done\n", what_, done);
}

}  // namespace fx

int main(int argc, char** argv) {
  if (argc >= 2 && (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h"))) {
    std::fputs(fx::Usage(), stdout);
    return 0;
  }
  if (argc >= 2 && !std::strcmp(argv[1], "scale")) return fx::RunScale(argc, argv);
  std::string error;
  auto options = fx::ParseOptions(argc, argv, error);
  if (!options) {
    fx::Fail(error);
    std::fputs(fx::Usage(), stderr);
    return 2;
  }
  if (const std::string refused = fx::CheckRun(*options); !refused.empty()) return fx::Fail(refused);
  if (options->command == "detect") return fx::RunDetect(*options);
  if (options->command == "correct") return fx::RunCorrect(*options);
  if (options->command == "process") return fx::RunProcess(*options);
  if (options->command == "swfinfo") return fx::RunSwfInfo(*options);
  if (options->command == "snapshot") return fx::RunSnapshot(*options);
  return fx::RunDemo(*options);
}
