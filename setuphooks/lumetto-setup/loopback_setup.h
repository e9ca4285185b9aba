// The v4l2loopback device Lumetto's camera is fed into, set up once per
// machine: a modprobe option file (one device with a fixed number and the
// camera's label, shown to applications only while it is fed), a
// modules-load file so it comes at every start, and the module loaded now.
#pragma once

#include <filesystem>

struct LoopbackSetup {
  // Where the machine's files are: "/" on a real machine, a scratch folder in
  // the tests (which never load or unload the module).
  std::filesystem::path root = "/";
  bool testRoot = false;

  std::filesystem::path OptionFile() const { return root / "etc/modprobe.d/lumetto-loopback.conf"; }
  std::filesystem::path LoadFile() const { return root / "etc/modules-load.d/lumetto-loopback.conf"; }
};

// Whether the module is installed for the running kernel; when not, says
// which package brings it on standard error.
bool LoopbackModuleInstalled(const LoopbackSetup& setup);
// Writes both files and loads the module when it can, saying what it did on
// standard output and what failed on standard error. Exit status: 0 done,
// 1 failed (or the module is not installed, which it says how to mend).
int SetUpLoopback(const LoopbackSetup& setup);
// Removes both files and unloads the module when it holds only our device.
int RemoveLoopback(const LoopbackSetup& setup);
