/*
 * Finds the file that a loaded address belongs to, starts programs without a shell, and polls
 * whether they have exited.
 */
#include "platform/programs.h"

#include <dlfcn.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace platform {

// dladdr names the executable or shared object containing the address; canonical resolves links.
// Any failure yields an empty path.
std::filesystem::path ModuleFile(const void* address) {
  Dl_info info{};
  if (!dladdr(address, &info) || !info.dli_fname || !*info.dli_fname) return {};
  std::error_code error;
  auto path = std::filesystem::canonical(info.dli_fname, error);
  return error ? std::filesystem::path() : path;
}

int LaunchProgram(const std::vector<std::string>& argv, const std::filesystem::path& folder) {
  if (argv.empty()) return 0;
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  pid_t pid = 0;
  // argv[0] is used as a path, with no PATH search. The child inherits the environment and runs in
  // folder when one is given.
  const int error = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return error == 0 ? int(pid) : 0;
}

std::optional<int> ProgramExitCode(int pid) {
  int status = 0;
  // WNOHANG reaps a finished child, so a later call for the same pid returns -1.
  const pid_t result = pid > 0 ? waitpid(pid_t(pid), &status, WNOHANG) : -1;
  if (result == 0) return std::nullopt;
  if (result < 0 || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

}  // namespace platform
