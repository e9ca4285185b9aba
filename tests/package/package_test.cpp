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
    char pattern[] = "/tmp/lumetto-package-XXXXXX";
    scratch_ = mkdtemp(pattern);
    root_ = scratch_ / "root";
    const Output built =
        Capture("cpack --config " BUILD_DIR "/CPackConfig.cmake -B " + (scratch_ / "out").string());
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
           (scratch_ / "registry.bin").string() + " GST_PLUGIN_SYSTEM_PATH_1_0=" + (root_ / PLUGIN_DIR).string() +
           ":" + SYSTEM_PLUGIN_DIR + " HOME=" + scratch_.string() + " XDG_CONFIG_HOME=" +
           (scratch_ / "config").string() + " XDG_STATE_HOME=" + (scratch_ / "state").string() + " " + command;
  }

  static inline fs::path scratch_, root_, deb_;
};

TEST_F(Package, IsNamedForItsVersionAndDeclaresWhatItNeeds) {
  EXPECT_EQ(deb_.filename(), "lumetto_" LUMETTO_VERSION "_amd64.deb");
  const Output fields = Capture("dpkg-deb -f " + deb_.string());
  ASSERT_EQ(fields.status, 0) << fields.text;
  // From dpkg-shlibdeps: the system libraries the programs link.
  for (const char* need : {"libc6", "libgstreamer1.0-0", "libcairo2", "libpng16-16", "libstdc++6",
                           "gstreamer1.0-plugins-good"})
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
    for (const char* builtOnly : {"_tests", "_bench", "_fuzz", "lres-build", "skin-movie", "lumetto-icon", "/include/"})
      EXPECT_FALSE(Has(path, builtOnly)) << path;
  }
}

// The plugins load from the installed folder, find our libraries through
// their run path and each other through the registry.
TEST_F(Package, InstalledPluginsAreFoundAndStream) {
  for (const char* element : {"lumettovcamsrc", "lumettomix"}) {
    const Output inspected = Capture(Isolated(std::string("gst-inspect-1.0 ") + element));
    EXPECT_EQ(inspected.status, 0) << inspected.text;
    EXPECT_TRUE(Has(inspected.text, (root_ / PLUGIN_DIR).string())) << inspected.text;
  }
  const Output streamed = Capture(
      Isolated("gst-launch-1.0 -q lumettovcamsrc stand-alone=true num-buffers=3 ! fakesink"));
  EXPECT_EQ(streamed.status, 0) << streamed.text;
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
    EXPECT_FALSE(Has(libraries.text, BUILD_DIR)) << libraries.text;
    EXPECT_TRUE(Has(libraries.text, (root_ / LIB_DIR).string())) << libraries.text;
  }
}

}  // namespace
