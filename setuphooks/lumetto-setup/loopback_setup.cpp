/*
 * Sets up and removes the v4l2loopback device under setup.root. It chooses a device number, writes
 * a modprobe option file and a modules-load file through a temporary file and rename, and loads
 * the module now when it is not loaded yet. The number comes first from the existing option file,
 * so running again keeps the same /dev/videoN, and otherwise from the first free node from 10 to
 * 63. Removal reads that number before deleting the files, because it decides whether the loaded
 * module carries our device. Every check reads files below root, and loading and unloading are
 * skipped in a test root.
 */
#include "loopback_setup.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "platform/programs.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kLabel = "Lumetto Virtual Cam";
constexpr const char* kModule = "v4l2loopback";
// Cameras take the numbers from 0 up; ours starts well above them.
constexpr int kFirstNumber = 10, kLastNumber = 63;

std::optional<std::string> ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The number an earlier setup chose, so running it again keeps the device's name.
std::optional<int> StoredNumber(const fs::path& optionFile) {
  const auto text = ReadText(optionFile);
  if (!text) return std::nullopt;
  const auto at = text->find("video_nr=");
  if (at == std::string::npos) return std::nullopt;
  // Reads the digits after the 9-character "video_nr=" prefix: "video_nr=12 card_label=…" gives
  // 12.
  const int n = std::atoi(text->c_str() + at + 9);
  return n >= 0 ? std::optional<int>(n) : std::nullopt;
}

std::optional<int> FreeNumber(const fs::path& root) {
  for (int n = kFirstNumber; n <= kLastNumber; ++n) {
    std::error_code ec;
    // A node whose existence cannot be checked counts as free.
    if (!fs::exists(root / "dev" / ("video" + std::to_string(n)), ec)) return n;
  }
  return std::nullopt;
}

std::string KernelRelease() {
  utsname name{};
  return uname(&name) == 0 ? name.release : "";
}

// Installed for the running kernel: depmod lists it (the DKMS package runs depmod).
bool ModuleInstalled(const fs::path& root) {
  const auto dep = ReadText(root / "lib/modules" / KernelRelease() / "modules.dep");
  // The leading slash keeps a module whose name merely ends in v4l2loopback from matching.
  return dep && dep->find(std::string("/") + kModule + ".ko") != std::string::npos;
}

bool ModuleLoaded(const fs::path& root) {
  std::error_code ec;
  // The module's folder under sys/module exists only while it is loaded.
  return fs::is_directory(root / "sys/module" / kModule, ec);
}

// Whether /dev/videoN is the loopback device labelled as ours.
bool OurDevicePresent(const fs::path& root, int number) {
  auto name = ReadText(root / "sys/class/video4linux" / ("video" + std::to_string(number)) / "name");
  if (!name) return false;
  while (!name->empty() && (name->back() == '\n' || name->back() == ' ')) name->pop_back();
  return *name == kLabel;
}

// Writes the whole file or nothing: a half-written option file would break
// the module's next load.
bool WriteFile(const fs::path& file, const std::string& text) {
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  // The temporary file sits in the same folder, so the rename replaces the target in one step.
  const fs::path temporary = file.string() + ".new";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!(out << text) || !out.flush()) {
      std::fprintf(stderr, "lumetto-setup: cannot write %s\n", file.c_str());
      fs::remove(temporary, ec);
      return false;
    }
  }
  // The permissions are fixed at 0644 whatever the process umask is.
  fs::permissions(temporary, fs::perms(0644), ec);
  fs::rename(temporary, file, ec);
  if (ec) {
    std::fprintf(stderr, "lumetto-setup: cannot write %s: %s\n", file.c_str(), ec.message().c_str());
    fs::remove(temporary, ec);
    return false;
  }
  return true;
}

// modprobe from the search path (root's includes sbin), run without a shell.
std::optional<int> Modprobe(const std::vector<std::string>& arguments) {
  const char* path = std::getenv("PATH");
  // The sbin folders are tried after PATH, in case PATH lacks them; the first folder holding an
  // executable modprobe is used.
  std::string folders = std::string(path ? path : "") + ":/usr/sbin:/sbin";
  std::istringstream list(folders);
  for (std::string folder; std::getline(list, folder, ':');) {
    if (folder.empty()) continue;
    const fs::path program = fs::path(folder) / "modprobe";
    if (access(program.c_str(), X_OK) != 0) continue;
    std::vector<std::string> argv{program.string()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const int pid = platform::LaunchProgram(argv, {});
    // A failed launch is reported the same way as a missing modprobe.
    if (!pid) return std::nullopt;
    std::optional<int> code;
    while (!(code = platform::ProgramExitCode(pid))) usleep(20000);
    return code;
  }
  return std::nullopt;
}

void LoadNow(const LoopbackSetup& setup, int number) {
  const std::string node = "/dev/video" + std::to_string(number);
  // A loaded module keeps the options it was loaded with, so new options cannot take effect now.
  if (ModuleLoaded(setup.root)) {
    if (OurDevicePresent(setup.root, number)) {
      std::printf("The module is loaded: %s is the %s.\n", node.c_str(), kLabel);
    } else {
      // Options apply only when the module loads; unloading it would close
      // devices other programs may be using.
      std::printf(
          "%s is already loaded with other settings, so %s comes at the next start. To have it now,\n"
          "run 'modprobe -r %s' and 'modprobe %s' as root (this closes its other devices).\n",
          kModule, node.c_str(), kModule, kModule);
    }
    return;
  }
  if (setup.testRoot) {
    std::printf("Not loading %s into a test root.\n", kModule);
    return;
  }
  const auto code = Modprobe({kModule});
  // Tells apart exit status 0, no modprobe found (an empty result) and any other exit status.
  if (code == 0) std::printf("Loaded %s: %s is the %s.\n", kModule, node.c_str(), kLabel);
  else if (!code) std::printf("modprobe was not found; %s comes at the next start.\n", node.c_str());
  else std::printf("modprobe %s failed (exit status %d); %s comes at the next start.\n", kModule, *code, node.c_str());
}

}  // namespace

bool LoopbackModuleInstalled(const LoopbackSetup& setup) {
  if (ModuleInstalled(setup.root)) return true;
  std::fprintf(stderr,
               "lumetto-setup: the %s kernel module is not installed for this kernel (%s).\n"
               "Install it with 'apt install v4l2loopback-dkms', then run 'lumetto-setup loopback' again.\n",
               kModule, KernelRelease().c_str());
  return false;
}

int SetUpLoopback(const LoopbackSetup& setup) {
  if (!LoopbackModuleInstalled(setup)) return 1;
  std::optional<int> number = StoredNumber(setup.OptionFile());
  // A free number is searched for only when no earlier choice is stored.
  if (!number) number = FreeNumber(setup.root);
  if (!number) {
    std::fprintf(stderr, "lumetto-setup: /dev/video%d to /dev/video%d are all taken\n", kFirstNumber, kLastNumber);
    return 1;
  }
  // exclusive_caps=1 shows the device as a camera only while it is fed,
  // which is what browsers need to list it.
  const std::string options = "options " + std::string(kModule) + " devices=1 video_nr=" + std::to_string(*number) +
                              " card_label=\"" + kLabel + "\" exclusive_caps=1\n";
  const std::string header = "# Written by lumetto-setup loopback; 'lumetto-setup loopback --remove' takes it away.\n";
  if (!WriteFile(setup.OptionFile(), header + options)) return 1;
  std::printf("Wrote %s: one device, /dev/video%d, labelled \"%s\", shown while Lumetto feeds it.\n",
              setup.OptionFile().c_str(), *number, kLabel);
  // The load file names the module so that it is loaded at every start.
  if (!WriteFile(setup.LoadFile(), header + kModule + "\n")) return 1;
  std::printf("Wrote %s: %s loads at every start.\n", setup.LoadFile().c_str(), kModule);
  // The result of loading now does not change the exit status: once both files are written, the
  // module comes at the next start anyway.
  LoadNow(setup, *number);
  return 0;
}

int RemoveLoopback(const LoopbackSetup& setup) {
  // Read before the option file is removed, which would lose the number.
  const std::optional<int> number = StoredNumber(setup.OptionFile());
  int status = 0;
  for (const fs::path& file : {setup.OptionFile(), setup.LoadFile()}) {
    std::error_code ec;
    // remove returns false without an error for a missing file, which is the third branch.
    if (fs::remove(file, ec)) {
      std::printf("Removed %s.\n", file.c_str());
    } else if (ec) {
      std::fprintf(stderr, "lumetto-setup: cannot remove %s: %s\n", file.c_str(), ec.message().c_str());
      status = 1;
    } else {
      std::printf("%s was not there.\n", file.c_str());
    }
  }
  // Only a module that holds our device was loaded for us.
  if (!ModuleLoaded(setup.root) || !number || !OurDevicePresent(setup.root, *number)) return status;
  if (setup.testRoot) {
    std::printf("Not unloading %s from a test root.\n", kModule);
    return status;
  }
  const auto code = Modprobe({"-r", kModule});
  if (code == 0) std::printf("Unloaded %s.\n", kModule);
  else std::printf("%s stays loaded until the next start: it is in use.\n", kModule);
  return status;
}
