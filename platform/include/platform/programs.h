// Starting other programs and finding our own files: where a loaded module
// lies, and programs launched with an argument vector (never through a shell,
// so no argument can change what runs).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// The file of the executable or shared library holding address; empty when
// it cannot be told.
std::filesystem::path ModuleFile(const void* address);

// Starts argv[0] (a path) with the arguments in the folder given (empty: the
// current one). Returns the process id, or 0 when it could not be started.
int LaunchProgram(const std::vector<std::string>& argv, const std::filesystem::path& folder);

// How a launched process ended: its exit code, -1 when a signal ended it,
// or none while it runs. Reaps it when it has ended.
std::optional<int> ProgramExitCode(int pid);

}  // namespace platform
