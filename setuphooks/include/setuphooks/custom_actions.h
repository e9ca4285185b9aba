// The two actions run after installation (by lumetto-setup), with the results
// an installer expects: 0 for success, 1603 for a failed installation, and 3
// when the installation folder is missing.
#pragma once

#include <string>

inline constexpr int kActionSuccess = 0;
inline constexpr int kActionFolderMissing = 3;
inline constexpr int kActionFailure = 1603;

// Writes the first settings for the installation in `install_folder`; a folder
// that does not exist gives 3 and leaves the key store untouched.
int UpdateRegistry(const std::string& install_folder);

// Sets Skype's frame rate, with messages shown.
int UpdateSkypeConfiguration();
