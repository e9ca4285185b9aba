/*
 * Maps the two setup actions onto installer results. An empty or missing folder gives 3 before the
 * key store is opened; a key that cannot be opened, or any failed Run step, gives 1603.
 */
#include "setuphooks/custom_actions.h"

#include <filesystem>
#include <system_error>

#include "setuphooks/registry_updater.h"
#include "setuphooks/skype_config_updater.h"

int UpdateRegistry(const std::string& install_folder) {
  std::error_code error;
  if (install_folder.empty() || !std::filesystem::is_directory(install_folder, error)) return kActionFolderMissing;
  RegistryUpdater updater(install_folder);
  return updater.IsValid() && updater.Run() ? kActionSuccess : kActionFailure;
}

int UpdateSkypeConfiguration() {
  SkypeConfigUpdater updater(1);
  return updater.Run() ? kActionSuccess : kActionFailure;
}
