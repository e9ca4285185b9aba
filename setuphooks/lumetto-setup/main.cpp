// lumetto-setup: the steps that follow installing Lumetto, run once by each
// user (or by a package's post-install script on the user's behalf):
//   update-registry  writes the first settings, the default skin and the icon
//   update-skype     sets Skype's video frame rate to 15 frames per second
//   loopback         sets up the machine's loopback camera device (as root,
//                    or through pkexec when run by a user); --remove undoes it
//
// LUMETTO_SETUP_ROOT, for the tests only, puts the machine's files for
// loopback under another folder and keeps the module untouched.
//
// Exit status: 0 done, 3 the installation folder is missing, 1 the action
// failed (an installer would see result 1603; an exit status cannot carry
// it), 2 bad usage.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "loopback_setup.h"
#include "setuphooks/custom_actions.h"

namespace {

constexpr const char* kUsage =
    "usage: lumetto-setup [--install-folder DIR] update-registry\n"
    "       lumetto-setup update-skype\n"
    "       lumetto-setup loopback [--remove]\n"
    "\n"
    "  update-registry   write the current user's first settings: detection defaults,\n"
    "                    the default skin's movie and the taskbar icon from DIR\n"
    "  update-skype      set the video frame rate in Skype's account configurations to 15\n"
    "  loopback          set up the v4l2loopback device the camera is fed into, now and at\n"
    "                    every start (needs root: asks through pkexec); --remove undoes it\n"
    "  --install-folder  Lumetto's installed data folder (default " LUMETTO_INSTALL_FOLDER ")\n";

int Usage(const char* problem) {
  std::fprintf(stderr, "lumetto-setup: %s\n%s", problem, kUsage);
  return 2;
}

// The machine's files need root: a user is asked through pkexec, which runs
// this program again with the same action.
int Loopback(bool remove) {
  LoopbackSetup setup;
  if (const char* root = std::getenv("LUMETTO_SETUP_ROOT"); root && *root) {
    setup.root = root;
    setup.testRoot = true;
  } else if (geteuid() != 0) {
    // Nothing to ask the password for when the module is missing.
    if (!remove && !LoopbackModuleInstalled(setup)) return 1;
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    for (const char* pkexec : {"/usr/bin/pkexec", "/bin/pkexec"}) {
      if (ec || access(pkexec, X_OK) != 0) continue;
      std::printf("Setting up the loopback device needs root: asking through pkexec.\n");
      std::fflush(stdout);
      const char* argv[] = {pkexec, self.c_str(), "loopback", remove ? "--remove" : nullptr, nullptr};
      execv(pkexec, const_cast<char* const*>(argv));
    }
    std::fprintf(stderr, "lumetto-setup: the loopback device is set up as root: sudo lumetto-setup loopback%s\n",
                 remove ? " --remove" : "");
    return 1;
  }
  return remove ? RemoveLoopback(setup) : SetUpLoopback(setup);
}

}  // namespace

int main(int argc, char** argv) {
  std::string folder = LUMETTO_INSTALL_FOLDER;
  std::string command;
  bool remove = false;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (!std::strcmp(arg, "--help") || !std::strcmp(arg, "-h")) {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (!std::strcmp(arg, "--install-folder")) {
      if (++i == argc || !*argv[i]) return Usage("--install-folder needs a folder");
      folder = argv[i];
    } else if (!std::strcmp(arg, "--remove") && !remove) {
      remove = true;
    } else if (command.empty() && arg[0] != '-') {
      command = arg;
    } else {
      return Usage((std::string("unexpected argument '") + arg + "'").c_str());
    }
  }

  if (remove && command != "loopback") return Usage("--remove goes with loopback");
  if (command == "loopback") return Loopback(remove);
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
