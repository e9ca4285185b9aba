// SkypeConfigUpdater: sets the video frame rate of Skype to 15 frames per
// second in every account's "config.xml", so that the virtual camera is asked
// for no more than it delivers. Only the Skype folder itself and its immediate
// sub-folders (one per account) are looked at, in
// $XDG_CONFIG_HOME/Skype (default ~/.config/Skype) and ~/.Skype.
//
// Run always returns 1: Skype is not part of this system, so a file that cannot
// be read, changed or saved stops the walk (reported when messages are shown)
// but never fails the caller.
#pragma once

#include <filesystem>
#include <string>

class SkypeConfigUpdater {
 public:
  explicit SkypeConfigUpdater(int show_messages = 1);
  SkypeConfigUpdater(const SkypeConfigUpdater&) = delete;
  SkypeConfigUpdater& operator=(const SkypeConfigUpdater&) = delete;

  int Run();

 private:
  // Both return 1 to go on with the walk and 0 to stop it.
  int EnumerateAndUpdateConfigurations(const std::filesystem::path& folder, const std::string& sub, int recurse);
  int UpdateConfiguration(const std::filesystem::path& folder, const std::string& file);

  int show_messages_;
};
