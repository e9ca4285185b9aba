/*
 * Tests KeyStore, a file that holds typed, registry-like values under backslash-separated keys.
 * Each test gets a fresh temporary folder, with the store file two folders below it so that the
 * store must create them. The tests cover exact round trips of every value type, case-insensitive
 * names that keep their first spelling, owner-only modes, damaged files that are reported once,
 * set aside and read as empty, forked processes writing at once, and cleanup of temporary files
 * left by killed writers. They also cover refusing links at the lock and temporary names, and
 * locating the file from XDG_CONFIG_HOME.
 */
#include "platform/key_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/report.h"

namespace fs = std::filesystem;
using platform::KeyStore;
using platform::RegValue;

namespace {

const std::string kKey = "Software\\Lumetto\\Settings";

// Gives "P2V7" for process 2 and index 7, so each child writes names that no other child writes.
std::string ValueName(int process, int index) {
  std::string name = "P";
  name += std::to_string(process);
  name += 'V';
  name += std::to_string(index);
  return name;
}

class KeyStoreTest : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp fills in the six X characters in place, creating a unique folder.
    char tmpl[] = "/tmp/keystore-XXXXXX";
    dir_ = mkdtemp(tmpl);
    file_ = dir_ / "nested" / "lumetto" / "user.reg";
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path dir_, file_;
};

TEST_F(KeyStoreTest, ValuesOfEveryTypeReadBackExactly) {
  KeyStore store(file_);
  // The values are chosen for their edges: the largest dword, 0.1 + 0.2 (which is not exactly 0.3,
  // so the double must keep every bit), text with quotes, backslashes, a newline and characters
  // outside the BMP, a lone surrogate, and empty binary and empty text.
  const std::vector<std::pair<std::string, RegValue>> values = {
      {"TransmitImage", RegValue::Dword(0xFFFFFFFF)},
      {"InternalEdgeWidth", RegValue::Byte(4)},
      {"CorrectionDifferenceThreshold", RegValue::Double(0.1 + 0.2)},
      {"SourceDevice", RegValue::Sz(u"/dev/v4l/by-id/usb-\"Cam\"\\x=1\n\u00e9\U0001F600")},
      {"LoneSurrogate", RegValue::Sz(std::u16string(u"a") + char16_t(0xD800) + u"b")},
      {"TaskbarGroupIcon", RegValue::ExpandSz(u"$HOME/lumetto.ico")},
      {"Blob", RegValue::Binary({0, 1, 0xFE, 0xFF})},
      {"Empty", RegValue::Binary({})},
      {"EmptyText", RegValue::Sz(u"")},
  };
  for (const auto& [name, value] : values) ASSERT_TRUE(store.Write(kKey, name, value)) << name;

  // A second store on the same file must see every value, and only those.
  KeyStore other(file_);  // a second reader, as another process would be
  for (const auto& [name, value] : values) {
    const auto read = other.Read(kKey, name);
    ASSERT_TRUE(read) << name;
    EXPECT_EQ(*read, value) << name;
  }
  EXPECT_EQ(other.Values(kKey).size(), values.size());
  EXPECT_FALSE(other.Read(kKey, "Missing"));
  EXPECT_FALSE(other.Read("Software\\Other", "TransmitImage"));
}

TEST_F(KeyStoreTest, NamesIgnoreCaseAndKeepTheirSpelling) {
  KeyStore store(file_);
  ASSERT_TRUE(store.Write(kKey, "ForgetTime", RegValue::Dword(1)));
  // The key and value names match without regard to case: the second write replaces the value but
  // keeps the first spelling, "ForgetTime".
  ASSERT_TRUE(store.Write("software\\LUMETTO\\settings", "FORGETTIME", RegValue::Dword(2)));
  const auto values = store.Values(kKey);
  ASSERT_EQ(values.size(), 1u);
  EXPECT_EQ(values[0].first, "ForgetTime");
  EXPECT_EQ(values[0].second.dword, 2u);
  EXPECT_TRUE(store.HasKey("SOFTWARE\\lumetto\\Settings"));

  ASSERT_TRUE(store.Delete(kKey, "forgettime"));
  EXPECT_FALSE(store.Read(kKey, "ForgetTime"));
  // Deleting a name that is not there still succeeds. A key containing ']' and an empty key are
  // refused.
  EXPECT_TRUE(store.Delete(kKey, "NeverThere"));
  EXPECT_FALSE(store.CreateKey("Bad]Key"));
  EXPECT_FALSE(store.Write("", "x", RegValue::Dword(1)));
}

TEST_F(KeyStoreTest, FolderAndFileAreOwnerOnly) {
  KeyStore store(file_);
  ASSERT_TRUE(store.CreateKey(kKey));
  EXPECT_TRUE(store.HasKey(kKey));
  struct stat st {};
  ASSERT_EQ(stat(file_.c_str(), &st), 0);
  // The store file is created 0600 and its folder 0700.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(stat(file_.parent_path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(KeyStoreTest, DamagedFileIsReportedOnceKeptAsideAndReadsEmpty) {
  KeyStore store(file_);
  ASSERT_TRUE(store.Write(kKey, "ForgetTime", RegValue::Dword(20000)));
  // Damage that a half-written or hand-edited file shows, one at a time.
  const std::vector<std::string> damages = {
      "[Software\\Lumetto\\Settings]\n\"ForgetTime\"=dword:00004e2",  // truncated
      "\"Orphan\"=dword:00000001\n",                                  // value before any key
      "[Software\\Lumetto\\Settings]\n\"A\"=sz:\"unterminated\n",
      "[Software\\Lumetto\\Settings]\n\"A\"=qword:1\n",
      "[Software\\Lumetto\\Settings]\n\"A\"=hex:0g\n",
      "[Software\\Lumetto\\Settings\n",
  };
  for (const std::string& damage : damages) {
    std::ofstream(file_, std::ios::trunc) << damage;
    std::vector<std::string> reports;
    // SetReportSink returns the previous sink, which is restored once the checks on this damage
    // are done.
    auto previous =
        platform::SetReportSink([&](const std::string& text, const std::string&) { reports.push_back(text); });

    // Both reads fail but raise only one report, and the next write starts from an empty store
    // that works normally.
    EXPECT_FALSE(store.Read(kKey, "ForgetTime")) << damage;
    EXPECT_FALSE(store.Read(kKey, "ForgetTime")) << damage;
    ASSERT_TRUE(store.Write(kKey, "TransmitImage", RegValue::Dword(0))) << damage;
    EXPECT_EQ(store.Read(kKey, "TransmitImage")->dword, 0u);
    platform::SetReportSink(previous);

    ASSERT_EQ(reports.size(), 1u) << damage;
    EXPECT_NE(reports[0].find(file_.string()), std::string::npos);
    int kept = 0;
    // The damaged text must be kept byte for byte in exactly one user.reg.damaged- file, which is
    // removed before the next round.
    for (const auto& entry : fs::directory_iterator(file_.parent_path()))
      if (entry.path().filename().string().starts_with("user.reg.damaged-")) {
        std::ifstream in(entry.path());
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), damage);
        fs::remove(entry.path());
        ++kept;
      }
    EXPECT_EQ(kept, 1) << damage;
  }
}

// Four children write 40 distinct names each, so all 160 values must be present at the end, which
// shows that concurrent writes merge rather than overwrite one another.
TEST_F(KeyStoreTest, ProcessesWritingAtOnceLoseNothing) {
  constexpr int kProcesses = 4, kValues = 40;
  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      KeyStore store(file_);
      bool ok = true;
      for (int i = 0; i < kValues; ++i)
        ok = store.Write(kKey, ValueName(p, i), RegValue::Dword(uint32_t(p * 1000 + i))) && ok;
      // _exit ends the child without running the parent's exit handlers or the test framework's
      // teardown.
      _exit(ok ? 0 : 1);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  KeyStore store(file_);
  EXPECT_EQ(store.Values(kKey).size(), size_t(kProcesses * kValues));
  for (int p = 0; p < kProcesses; ++p)
    for (int i = 0; i < kValues; ++i) {
      const auto v = store.Read(kKey, ValueName(p, i));
      ASSERT_TRUE(v);
      EXPECT_EQ(v->dword, uint32_t(p * 1000 + i));
    }
  // No temporary file is left behind.
  for (const auto& entry : fs::directory_iterator(file_.parent_path()))
    EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
}

std::vector<std::string> Names(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string Contents(const fs::path& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(KeyStoreTest, TemporariesOfKilledWritersAreRemovedByTheNextChange) {
  // Writers killed at random moments, as a kill -9 loop does, plus leftovers
  // of earlier ones; files of other names stay.
  KeyStore store(file_);
  ASSERT_TRUE(store.Write(kKey, "Kept", RegValue::Dword(7)));
  std::mt19937 random(std::random_device{}());
  for (int kill = 0; kill < 30; ++kill) {
    // Each writer says when its first change is stored, so on a busy machine
    // the kills still land while writing goes on.
    int started[2];
    ASSERT_EQ(pipe(started), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      KeyStore mine(file_);
      for (uint32_t i = 0;; ++i) {
        mine.Write(kKey, "Counter", RegValue::Dword(i));
        // Only the first iteration writes to the pipe; the child then loops until it is killed.
        if (i == 0 && write(started[1], "1", 1) != 1) _exit(1);
      }
    }
    // The parent closes its copy of the write end, so the read gets the byte or fails if the child
    // dies first.
    close(started[1]);
    char byte;
    ASSERT_EQ(read(started[0], &byte, 1), 1);
    close(started[0]);
    usleep(random() % 5000);
    ::kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  const fs::path dir = file_.parent_path();
  // Leftover temporaries that name the store file followed by ".tmp-" must go on the next change.
  // other.reg.tmp-1 and user.reg.tmpfile do not match that pattern and must stay.
  for (const char* name : {"user.reg.tmp-1", "user.reg.tmp-99999", "other.reg.tmp-1", "user.reg.tmpfile"})
    std::ofstream(dir / name) << "x";

  ASSERT_TRUE(store.Write(kKey, "After", RegValue::Dword(1)));
  for (const std::string& name : Names(dir)) EXPECT_FALSE(name.starts_with("user.reg.tmp-")) << name;
  EXPECT_TRUE(fs::exists(dir / "other.reg.tmp-1"));
  EXPECT_TRUE(fs::exists(dir / "user.reg.tmpfile"));
  // Killed writers never leave a half file behind.
  EXPECT_EQ(store.Read(kKey, "Kept")->dword, 7u);
  EXPECT_TRUE(store.Read(kKey, "Counter"));
}

TEST_F(KeyStoreTest, LinksAtTheLockAndTemporaryNamesAreNeverFollowed) {
  KeyStore store(file_);
  ASSERT_TRUE(store.CreateKey(kKey));
  const fs::path target = dir_ / "elsewhere";
  std::ofstream(target) << "precious";
  // A link where this process's temporary goes: removed, not written through.
  const fs::path temp = file_.string() + ".tmp-" + std::to_string(getpid());
  fs::create_symlink(target, temp);
  ASSERT_TRUE(store.Write(kKey, "A", RegValue::Dword(1)));
  EXPECT_EQ(Contents(target), "precious");
  EXPECT_FALSE(fs::is_symlink(temp));
  // A link in place of the lock file, to a file or to nothing: no change is
  // made, and neither the file nor the missing one is touched.
  const fs::path lock = file_.string() + ".lock";
  const fs::path missing = dir_ / "missing";
  for (const fs::path& to : {target, missing}) {
    fs::remove(lock);
    fs::create_symlink(to, lock);
    EXPECT_FALSE(store.Write(kKey, "B", RegValue::Dword(2))) << to;
    EXPECT_EQ(Contents(target), "precious");
    EXPECT_FALSE(fs::exists(missing));
  }
  EXPECT_FALSE(store.Read(kKey, "B"));
  EXPECT_EQ(store.Read(kKey, "A")->dword, 1u);
}

TEST_F(KeyStoreTest, DamagedCopiesSetAsideWithinOneSecondAreAllKept) {
  KeyStore store(file_);
  ASSERT_TRUE(store.CreateKey(kKey));
  auto previous = platform::SetReportSink([](const std::string&, const std::string&) {});
  std::vector<std::string> damages;
  // Five damaged versions in a row must each be kept under its own name, even when set aside
  // within one second; the reports are sent to a sink that drops them.
  for (int i = 0; i < 5; ++i) {
    damages.push_back("[broken " + std::to_string(i) + "\n");
    std::ofstream(file_, std::ios::trunc) << damages.back();
    EXPECT_FALSE(store.Read(kKey, "x"));
  }
  platform::SetReportSink(previous);
  std::vector<std::string> kept;
  for (const std::string& name : Names(file_.parent_path()))
    if (name.starts_with("user.reg.damaged-")) kept.push_back(Contents(file_.parent_path() / name));
  // Both lists are sorted, so the check does not depend on the order of the kept files.
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(kept, damages);
}

TEST_F(KeyStoreTest, LooseStoreFolderOfOursIsTightened) {
  const fs::path folder = file_.parent_path();
  fs::create_directories(folder);
  // The store tightens its own folder from 0755 to 0700, but it leaves the folder above at 0755.
  ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
  ASSERT_EQ(chmod(folder.parent_path().c_str(), 0755), 0);
  KeyStore store(file_);
  ASSERT_TRUE(store.CreateKey(kKey));
  struct stat st {};
  ASSERT_EQ(stat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // The folders above are the user's.
  ASSERT_EQ(stat(folder.parent_path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0755u);

  // Somebody else's folder keeps its modes.
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give the folder to another user";
  // Once the folder belongs to another user (uid 65534) with mode 0777, a write still succeeds and
  // the folder's mode is left unchanged.
  ASSERT_EQ(chown(folder.c_str(), 65534, 65534), 0);
  ASSERT_EQ(chmod(folder.c_str(), 0777), 0);
  ASSERT_TRUE(store.Write(kKey, "A", RegValue::Dword(1)));
  ASSERT_EQ(stat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0777u);
}

TEST(KeyStoreLocation, FollowsXdgConfigHome) {
  const char* old = getenv("XDG_CONFIG_HOME");
  const std::string saved = old ? old : "";
  setenv("XDG_CONFIG_HOME", "/somewhere/config", 1);
  // The file is the XDG_CONFIG_HOME folder, then a subfolder, then user.reg. A relative value is
  // ignored, so the result must not start with "relative". The old value is restored, or unset if
  // there was none.
  EXPECT_EQ(KeyStore::CurrentUserFile(), fs::path("/somewhere/config/lumetto/user.reg"));
  setenv("XDG_CONFIG_HOME", "relative", 1);  // not absolute: ignored, as the base directory rules say
  EXPECT_EQ(KeyStore::CurrentUserFile().filename(), "user.reg");
  EXPECT_NE(KeyStore::CurrentUserFile().string().rfind("relative", 0), 0u);
  if (old) setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
  else unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
