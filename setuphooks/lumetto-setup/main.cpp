// lumetto-setup: the steps that follow installing Lumetto, run once by each
// user (or by a package's post-install script on the user's behalf):
//   update-registry  writes the first settings, the default skin and the icon
//   update-skype     sets Skype's video frame rate to 15 frames per second
//
// Exit status: 0 done, 3 the installation folder is missing, 1 the action
// failed (an installer would see result 1603; an exit status cannot carry
// it), 2 bad usage.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "setuphooks/custom_actions.h"

namespace {

constexpr const char* kUsage =
    "usage: lumetto-setup [--install-folder DIR] update-registry\n"
    "       lumetto-setup update-skype\n"
    "\n"
    "  update-registry   write the current user's first settings: detection defaults,\n"
    "                    the default skin's movie and the taskbar icon from DIR\n"
    "  update-skype      set the video frame rate in Skype's account configurations to 15\n"
    "  --install-folder  Lumetto's installed data folder (default " LUMETTO_INSTALL_FOLDER ")\n";

int Usage(const char* problem) {
  std::fprintf(stderr, "lumetto-setup: %s\n%s", problem, kUsage);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string folder = LUMETTO_INSTALL_FOLDER;
  std::string command;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (!std::strcmp(arg, "--help") || !std::strcmp(arg, "-h")) {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (!std::strcmp(arg, "--install-folder")) {
      if (++i == argc || !*argv[i]) return Usage("--install-folder needs a folder");
      folder = argv[i];
    } else if (command.empty() && arg[0] != '-') {
      command = arg;
    } else {
      return Usage((std::string("unexpected argument '") + arg + "'").c_str());
    }
  }

  if (command == "update-skype") {
    return UpdateSkypeConfiguration() == kActionSuccess ? 0 : 1;
  }
  if (command != "update-registry") return Usage(command.empty() ? "no action given" : "unknown action");

  // The stored paths are read by other programs from other folders.
  std::error_code error;
  const auto absolute = std::filesystem::absolute(folder, error);
  if (!error) folder = absolute.lexically_normal().string();
  switch (UpdateRegistry(folder)) {
    case kActionSuccess: return 0;
    case kActionFolderMissing:
      std::fprintf(stderr, "lumetto-setup: installation folder %s not found\n", folder.c_str());
      return 3;
    default:
      std::fprintf(stderr,
                   "lumetto-setup: could not write the settings, or the default skin or icon is missing in %s "
                   "(installer result %d)\n",
                   folder.c_str(), kActionFailure);
      return 1;
  }
}
