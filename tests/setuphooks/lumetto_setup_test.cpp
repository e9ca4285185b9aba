// lumetto-setup as an installation runs it: a separate process with the
// user's environment, results in the exit status.
#include <sys/wait.h>

#include <cstdlib>

#include "lumetto/settings_ids.h"
#include "platform/key_store.h"
#include "platform/utf.h"
#include "user_home.h"

namespace fs = std::filesystem;

namespace {

// Runs the built lumetto-setup through the shell in the scratch user's environment, keeping its
// stderr in said_ and dropping its stdout.
class LumettoSetupTest : public UserHome {
 protected:
  // Runs lumetto-setup in `cwd` with the arguments; returns its exit status.
  int Run(const std::string& args, const fs::path& cwd = {}) {
    const fs::path err = root_ / "stderr";
    std::string command = std::string(LUMETTO_SETUP) + " " + args + " 2>" + err.string() + " >/dev/null";
    // The cd runs in the same shell, so a relative --install-folder resolves against cwd while the
    // test's own working directory is unchanged.
    if (!cwd.empty()) command = "cd " + cwd.string() + " && " + command;
    const int status = std::system(command.c_str());
    said_ = ReadFile(err);
    // The exit status, or -1 when the process did not exit normally.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string said_;
};

TEST_F(LumettoSetupTest, UpdateRegistryExitStatus) {
  MakeInstallFolder("complete", true, true);
  MakeInstallFolder("no-movie", false, true);
  const fs::path store_file = config_ / "lumetto" / "user.reg";

  // A missing folder gives exit 3 and "not found", and no store file is created.
  EXPECT_EQ(Run("--install-folder absent update-registry", root_), 3);
  EXPECT_NE(said_.find("not found"), std::string::npos);
  EXPECT_FALSE(fs::exists(store_file));

  // A folder without the skin's movie gives exit 1, and the message must contain 1603.
  EXPECT_EQ(Run("update-registry --install-folder no-movie", root_), 1);
  EXPECT_NE(said_.find("1603"), std::string::npos);

  // A relative folder is stored as an absolute path, so any program finds the movie.
  EXPECT_EQ(Run("update-registry --install-folder ./complete/", root_), 0);
  // Success prints nothing with the tool's prefix on stderr.
  EXPECT_EQ(said_.find("lumetto-setup:"), std::string::npos);
  const auto movie = platform::KeyStore(store_file).Read(kSettingsKey, "ForegroundMovie");
  ASSERT_TRUE(movie);
  EXPECT_EQ(platform::ToUtf8(movie->text),
            (root_ / "complete/skins/skin0/green_leaf_frame_with_butterflies_foreground.swf").string());
}

// Fps 30 in an account's config under XDG_CONFIG_HOME/Skype becomes 15, and the saved file gains a
// trailing newline.
TEST_F(LumettoSetupTest, UpdateSkypeEditsTheUsersAccounts) {
  const fs::path file = config_ / "Skype" / "alice" / "config.xml";
  WriteFile(file, "<config><Lib><Video><Fps>30</Fps></Video></Lib></config>");
  EXPECT_EQ(Run("update-skype"), 0);
  EXPECT_EQ(ReadFile(file), "<config><Lib><Video><Fps>15</Fps></Video></Lib></config>\n");
}

TEST_F(LumettoSetupTest, BadUsageExitsWith2) {
  // Each must exit 2 and print the usage: no command, an unknown command, two commands,
  // --install-folder without its value, and --force before update-skype.
  for (const char* args : {"", "install", "update-registry update-skype", "--install-folder", "--force update-skype"}) {
    EXPECT_EQ(Run(args), 2) << args;
    EXPECT_NE(said_.find("usage: lumetto-setup"), std::string::npos) << args;
  }
  // Asking for help is not an error.
  EXPECT_EQ(Run("--help"), 0);
}

}  // namespace
