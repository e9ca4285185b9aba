// The Debian package built from this build tree, unpacked into a scratch root
// (dpkg -x) and used from there: its control fields, where its files lie, the
// plugins found in the installed plugin folder, the programs run from it.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Output {
  int status = -1;
  std::string text;  // standard output and error
};

Output Capture(const std::string& command) {
  Output out;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return out;
  char buffer[4096];
  for (size_t got; (got = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.text.append(buffer, got);
  const int status = pclose(pipe);
  out.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return out;
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class Package : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    // In the build tree: a temporary folder may be mounted without execution.
    std::string pattern = SCRATCH_DIR "/unpacked-XXXXXX";
    scratch_ = mkdtemp(pattern.data());
    root_ = scratch_ / "root";
    const Output built = Capture("cpack --config " BUILD_DIR "/CPackConfig.cmake -B " + (scratch_ / "out").string());
    ASSERT_EQ(built.status, 0) << built.text;
    for (const auto& entry : fs::directory_iterator(scratch_ / "out"))
      if (entry.path().extension() == ".deb") deb_ = entry.path();
    ASSERT_FALSE(deb_.empty()) << built.text;
    const Output unpacked = Capture("dpkg -x " + deb_.string() + " " + root_.string());
    ASSERT_EQ(unpacked.status, 0) << unpacked.text;
  }
  static void TearDownTestSuite() { fs::remove_all(scratch_); }

  // A command with the unpacked programs and plugins and nothing from the
  // build tree: no plugin path, no library path, a registry and a home of its own.
  static std::string Isolated(const std::string& command) {
    return "env -u GST_PLUGIN_PATH -u GST_PLUGIN_PATH_1_0 -u LD_LIBRARY_PATH GST_REGISTRY_1_0=" +
           (scratch_ / "registry.bin").string() + " GST_PLUGIN_SYSTEM_PATH_1_0=" + (root_ / PLUGIN_DIR).string() + ":" +
           SYSTEM_PLUGIN_DIR + " HOME=" + scratch_.string() + " XDG_CONFIG_HOME=" + (scratch_ / "config").string() +
           " XDG_STATE_HOME=" + (scratch_ / "state").string() + " " + command;
  }

  static inline fs::path scratch_, root_, deb_;
};

TEST_F(Package, IsNamedForItsVersionAndDeclaresWhatItNeeds) {
  EXPECT_EQ(deb_.filename(), "lumetto_" LUMETTO_VERSION "_amd64.deb");
  const Output fields = Capture("dpkg-deb -f " + deb_.string());
  ASSERT_EQ(fields.status, 0) << fields.text;
  // From dpkg-shlibdeps: the system libraries the programs link.
  for (const char* need :
       {"libc6", "libgstreamer1.0-0", "libcairo2", "libpng16-16", "libstdc++6", "gstreamer1.0-plugins-good"})
    EXPECT_TRUE(Has(fields.text, need)) << need << " in\n" << fields.text;
  EXPECT_FALSE(Has(fields.text, "lumetto (")) << "our own libraries are inside";
  EXPECT_TRUE(Has(fields.text, "Suggests: v4l2loopback-dkms"));
  const Output postrm = Capture("dpkg-deb -I " + deb_.string() + " postrm");
  EXPECT_TRUE(Has(postrm.text, "/etc/modprobe.d/lumetto-loopback.conf")) << postrm.text;
}

TEST_F(Package, LaysItsFilesOutWhereDebianExpectsThem) {
  const std::string bin = PREFIX "/bin/", lib = LIB_DIR "/", share = PREFIX "/share/";
  for (const std::string& file :
       {bin + "lumetto-vcam", bin + "lumetto-settings", bin + "lumetto-setup", lib + "libcorekit.so.0",
        lib + "liblumetto_report.so.0", lib + "libsetuphooks.so.0", std::string(PLUGIN_DIR "/libgstlumettovcam.so"),
        std::string(PLUGIN_DIR "/libgstlumettomix.so"), share + "lumetto/locales/en-us.lres",
        share + "applications/lumetto.desktop", std::string(UNIT_DIR "/lumetto-vcam.service")})
    EXPECT_TRUE(fs::exists(root_ / file)) << file;
  std::ifstream desktop(root_ / share / "applications/lumetto.desktop");
  EXPECT_TRUE(Has(std::string(std::istreambuf_iterator<char>(desktop), {}), "\nExec=lumetto\n"));

  // Nothing outside the prefix, and nothing the build makes for itself.
  for (const auto& entry : fs::recursive_directory_iterator(root_)) {
    const std::string path = fs::relative(entry.path(), root_).string();
    EXPECT_TRUE(fs::path(PREFIX).string().starts_with(path) || path.starts_with(PREFIX "/")) << path;
    for (const char* builtOnly :
         {"_tests", "_bench", "_fuzz", "gallery", "lres-build", "skin-movie", "lumetto-icon", "/include/"})
      EXPECT_FALSE(Has(path, builtOnly)) << path;
  }
}

// Installed and purged through dpkg with a database of its own, with the
// loopback files lumetto-setup writes in between: nothing is left but folders.
TEST_F(Package, PurgingLeavesNothingBehind) {
  const Output postrm = Capture("dpkg-deb -I " + deb_.string() + " postrm");
  // The script runs outside a chroot: it must act under DPKG_ROOT only.
  ASSERT_TRUE(Has(postrm.text, "rm -f \"$DPKG_ROOT/etc/modprobe.d/lumetto-loopback.conf\"")) << postrm.text;
  const fs::path machine = scratch_ / "machine";
  fs::create_directories(machine / "var/lib/dpkg/updates");
  fs::create_directories(machine / "var/lib/dpkg/info");
  std::ofstream(machine / "var/lib/dpkg/status") << "";
  const std::string dpkg =
      "dpkg --root=" + machine.string() + " --force-depends --force-script-chrootless --force-not-root ";
  const Output installed = Capture(dpkg + "-i " + deb_.string());
  ASSERT_EQ(installed.status, 0) << installed.text;
  EXPECT_TRUE(fs::exists(machine / PREFIX / "bin/lumetto-vcam"));
  for (const char* written : {"etc/modprobe.d/lumetto-loopback.conf", "etc/modules-load.d/lumetto-loopback.conf"}) {
    fs::create_directories((machine / written).parent_path());
    std::ofstream(machine / written) << "options v4l2loopback\n";
  }
  const Output purged = Capture(dpkg + "--purge lumetto");
  ASSERT_EQ(purged.status, 0) << purged.text;
  for (const auto& entry : fs::recursive_directory_iterator(machine)) {
    const std::string path = fs::relative(entry.path(), machine).string();
    if (!path.starts_with("var/lib/dpkg")) {
      EXPECT_TRUE(entry.is_directory()) << path << " left behind";
    }
  }
  EXPECT_FALSE(fs::exists(machine / PREFIX / "bin"));
}

// The plugins load from the installed folder, find our libraries through
// their run path and each other through the registry.
TEST_F(Package, InstalledPluginsAreFoundAndStream) {
  for (const char* element : {"lumettovcamsrc", "lumettomix"}) {
    const Output inspected = Capture(Isolated(std::string("gst-inspect-1.0 ") + element));
    EXPECT_EQ(inspected.status, 0) << inspected.text;
    EXPECT_TRUE(Has(inspected.text, (root_ / PLUGIN_DIR).string())) << inspected.text;
  }
  const Output streamed =
      Capture(Isolated("gst-launch-1.0 -q lumettovcamsrc stand-alone=true num-buffers=3 ! fakesink"));
  EXPECT_EQ(streamed.status, 0) << streamed.text;
}

// Without stand-alone the camera starts the desktop program installed in
// bin/, found from the plugin folder; this one records its call and fails.
TEST_F(Package, InstalledCameraStartsTheProgramBesideIt) {
  const fs::path program = root_ / PREFIX / "bin/lumetto", calls = scratch_ / "calls";
  fs::remove(program);
  std::ofstream(program) << "#!/bin/sh\necho \"$@\" >> '" << calls.string() << "'\nexit 1\n";
  fs::permissions(program, fs::perms::owner_all);
  const Output streamed = Capture(Isolated("gst-launch-1.0 -q lumettovcamsrc num-buffers=3 ! fakesink"));
  EXPECT_NE(streamed.status, 0) << "the application did not answer";
  std::ifstream in(calls);
  const std::string called(std::istreambuf_iterator<char>(in), {});
  EXPECT_FALSE(called.empty()) << streamed.text;
  fs::remove(program);
}

// Run paths relative to each file, nothing of the build tree.
TEST_F(Package, EveryBinaryFindsOurLibrariesFromItsOwnFolder) {
  const std::pair<fs::path, std::string> cases[] = {
      {fs::path(PREFIX) / "bin/lumetto-vcam", "$ORIGIN/../" LIB_DIR_FROM_PREFIX},
      {fs::path(LIB_DIR) / "libpixkit.so.0", "$ORIGIN"},
      {fs::path(PLUGIN_DIR) / "libgstlumettovcam.so", "$ORIGIN/../lumetto"},
  };
  for (const auto& [file, runpath] : cases) {
    const Output dynamic = Capture("readelf -d " + (root_ / file).string());
    ASSERT_EQ(dynamic.status, 0) << dynamic.text;
    EXPECT_TRUE(Has(dynamic.text, "(RUNPATH)            Library runpath: [" + runpath + "]\n")) << file << ":\n"
                                                                                                << dynamic.text;
  }
}

TEST_F(Package, ProgramsRunFromTheInstalledFiles) {
  const Output list = Capture(Isolated((root_ / PREFIX / "bin/lumetto-settings").string() + " list"));
  EXPECT_EQ(list.status, 0) << list.text;
  EXPECT_TRUE(Has(list.text, "SourceDevice")) << list.text;

  // Every library of ours resolves inside the unpacked tree.
  for (const char* program : {"lumetto-settings", "lumetto-setup", "lumetto-fx"}) {
    const Output libraries = Capture(Isolated("ldd " + (root_ / PREFIX / "bin" / program).string()));
    ASSERT_EQ(libraries.status, 0) << libraries.text;
    EXPECT_FALSE(Has(libraries.text, "not found")) << libraries.text;
    // Found through the run path, so named from the program's folder.
    EXPECT_TRUE(Has(libraries.text, (root_ / PREFIX / "bin").string() + "/../")) << libraries.text;
    EXPECT_TRUE(Has(libraries.text, "/lumetto/liblumetto_report.so.0")) << libraries.text;
  }
}

// The installed user unit, as systemd reads it, with its program where the
// unpacked tree holds it.
TEST_F(Package, UserServiceIsAValidUnitLeftDisabled) {
  if (Capture("command -v systemd-analyze").status != 0) GTEST_SKIP() << "systemd-analyze is not installed";
  std::ifstream in(root_ / UNIT_DIR / "lumetto-vcam.service");
  std::string unit(std::istreambuf_iterator<char>(in), {});
  for (const char* line : {"\nExecStart=/" PREFIX "/bin/lumetto-vcam --standalone\n", "\nRestart=on-failure\n",
                           "\nWantedBy=default.target\n"})
    EXPECT_TRUE(Has(unit, line)) << line << " in\n" << unit;
  const std::string installed = "=/" PREFIX "/bin/";
  unit.replace(unit.find(installed), installed.size(), "=" + (root_ / PREFIX / "bin").string() + "/");
  const fs::path runtime = scratch_ / "runtime", copy = scratch_ / "units" / "lumetto-vcam.service";
  fs::create_directories(runtime);
  fs::permissions(runtime, fs::perms::owner_all);
  fs::create_directories(copy.parent_path());
  std::ofstream(copy) << unit;
  const Output verified =
      Capture("XDG_RUNTIME_DIR=" + runtime.string() + " systemd-analyze verify --user --man=no " + copy.string());
  EXPECT_EQ(verified.status, 0) << verified.text;
  EXPECT_EQ(verified.text, "");
  // Disabled: nothing in the package links it into a target.
  for (const auto& entry : fs::recursive_directory_iterator(root_))
    EXPECT_FALSE(Has(entry.path().string(), ".wants")) << entry.path();
}

}  // namespace
