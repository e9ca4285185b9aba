// lumetto-setup loopback into a scratch root standing for the machine: the
// files it writes and removes, the number it picks and what it says.
#include <sys/utsname.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>

#include "user_home.h"

namespace fs = std::filesystem;

namespace {

// Each test gets a fake machine under the scratch root, passed through LUMETTO_SETUP_ROOT, so
// module lists, /sys, /dev and /etc are all files the test writes and reads.
class LoopbackSetupTest : public UserHome {
 protected:
  void SetUp() override {
    UserHome::SetUp();
    machine_ = root_ / "machine";
  }
  // Runs lumetto-setup with the root; its exit status, what it printed in out_
  // and what it reported in err_.
  int Run(const std::string& args) {
    const fs::path out = root_ / "stdout", err = root_ / "stderr";
    // Output goes to files that are read back once the command ends, since system returns only the
    // status.
    const std::string command = "LUMETTO_SETUP_ROOT=" + machine_.string() + " " + LUMETTO_SETUP + " " + args + " >" +
                                out.string() + " 2>" + err.string();
    const int status = std::system(command.c_str());
    out_ = ReadFile(out);
    err_ = ReadFile(err);
    // -1 when the process did not exit normally, for example killed by a signal; it can never
    // equal an exit code the tests expect.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  void InstallModule() {
    utsname name{};
    // modules.dep goes under the running kernel's release folder, and it lists v4l2loopback as
    // installed beside an unrelated module.
    ASSERT_EQ(uname(&name), 0);
    WriteFile(
        machine_ / "lib/modules" / name.release / "modules.dep",
        "kernel/drivers/net/dummy.ko:\nupdates/dkms/v4l2loopback.ko: kernel/drivers/media/v4l2-core/videodev.ko\n");
  }
  // The module loaded, with a device named `label` at /dev/videoN.
  void LoadModule(int number, const std::string& label) {
    // The module's /sys folder marks it loaded; the device's name file holds the label with a
    // trailing newline.
    fs::create_directories(machine_ / "sys/module/v4l2loopback");
    WriteFile(machine_ / "sys/class/video4linux" / ("video" + std::to_string(number)) / "name", label + "\n");
  }
  fs::path OptionFile() const { return machine_ / "etc/modprobe.d/lumetto-loopback.conf"; }
  fs::path LoadFile() const { return machine_ / "etc/modules-load.d/lumetto-loopback.conf"; }
  // Searches stdout only; error text is kept separately in err_.
  bool Says(const std::string& text) const { return out_.find(text) != std::string::npos; }

  fs::path machine_;
  std::string out_, err_;
};

// Without v4l2loopback in modules.dep the tool exits 1, names the package on stderr and writes
// neither file.
TEST_F(LoopbackSetupTest, WithoutTheModuleItNamesThePackageAndWritesNothing) {
  EXPECT_EQ(Run("loopback"), 1);
  EXPECT_NE(err_.find("apt install v4l2loopback-dkms"), std::string::npos) << err_;
  EXPECT_FALSE(fs::exists(OptionFile()));
  EXPECT_FALSE(fs::exists(LoadFile()));
}

// The device takes the first free number from 10 and keeps it when set up again.
TEST_F(LoopbackSetupTest, WritesTheOptionAndLoadFilesWithAFreeNumber) {
  // /dev/video10 exists, so the chosen number is 11; video0 is below the range and does not
  // matter.
  InstallModule();
  WriteFile(machine_ / "dev/video0", "");
  WriteFile(machine_ / "dev/video10", "");
  ASSERT_EQ(Run("loopback"), 0) << err_;
  const std::string options = ReadFile(OptionFile());
  EXPECT_NE(options.find("\noptions v4l2loopback devices=1 video_nr=11 card_label=\"Lumetto Virtual Cam\" "
                         "exclusive_caps=1\n"),
            std::string::npos)
      << options;
  // rfind at position 0 only checks that the text starts with '#', a comment line at the top.
  EXPECT_EQ(options.rfind("#", 0), 0u) << "says who wrote it";
  EXPECT_NE(ReadFile(LoadFile()).find("\nv4l2loopback\n"), std::string::npos);
  EXPECT_TRUE(Says(OptionFile().string()) && Says(LoadFile().string()) && Says("/dev/video11")) << out_;
  // The option file is readable by all and writable only by its owner.
  EXPECT_EQ(fs::status(OptionFile()).permissions(), fs::perms(0644));

  // A second run now finds /dev/video11 present; video_nr must still be 11, not 12, so the number
  // already in the option file wins over the search for a free one.
  WriteFile(machine_ / "dev/video11", "");  // now there, and ours
  ASSERT_EQ(Run("loopback"), 0) << err_;
  EXPECT_NE(ReadFile(OptionFile()).find("video_nr=11 "), std::string::npos);
}

TEST_F(LoopbackSetupTest, SaysWhetherTheLoadedModuleHoldsTheDevice) {
  InstallModule();
  // Installed but not loaded: the tool says it is not loading and still exits 0.
  ASSERT_EQ(Run("loopback"), 0);
  EXPECT_TRUE(Says("Not loading")) << out_;

  LoadModule(10, "Lumetto Virtual Cam");
  ASSERT_EQ(Run("loopback"), 0);
  EXPECT_TRUE(Says("/dev/video10 is the Lumetto Virtual Cam")) << out_;

  // Clearing /sys lets the second load start from nothing, with only the new label present.
  fs::remove_all(machine_ / "sys");
  LoadModule(10, "OBS Virtual Camera");
  ASSERT_EQ(Run("loopback"), 0);
  EXPECT_TRUE(Says("already loaded with other settings")) << out_;
}

TEST_F(LoopbackSetupTest, RemoveTakesBothFilesAwayAndIsSafeToRepeat) {
  InstallModule();
  // An unrelated file in modprobe.d must survive --remove, so only the tool's own two files are
  // taken.
  WriteFile(machine_ / "etc/modprobe.d/other.conf", "options snd slots=1\n");
  ASSERT_EQ(Run("loopback"), 0);
  ASSERT_EQ(Run("loopback --remove"), 0) << err_;
  EXPECT_FALSE(fs::exists(OptionFile()));
  EXPECT_FALSE(fs::exists(LoadFile()));
  EXPECT_TRUE(fs::exists(machine_ / "etc/modprobe.d/other.conf"));
  EXPECT_TRUE(Says("Removed " + OptionFile().string())) << out_;

  // Removing again is no error: exit 0, saying the file was not there.
  ASSERT_EQ(Run("loopback --remove"), 0);
  EXPECT_TRUE(Says("was not there")) << out_;
  // --remove is not accepted with update-skype and counts as bad usage.
  EXPECT_EQ(Run("update-skype --remove"), 2);
}

}  // namespace
