// Loading and atomic saving of INI files.
#include "ini_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>

namespace APP_CFG::detail {

namespace {

bool ReadAll(int fd, std::string& out) {
  struct stat st;
  // Refuses directories, FIFOs and other non-regular files, and any file whose size is already
  // over the cap. The growth check inside the loop still matters, because the file can grow after
  // fstat.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || uint64_t(st.st_size) > kMaxIniBytes) return false;
  out.clear();
  char buffer[16384];
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    // A read interrupted by a signal is retried rather than treated as an error.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    if (out.size() + size_t(got) > kMaxIniBytes) return false;
    out.append(buffer, size_t(got));
  }
}

bool WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put = write(fd, bytes.data() + done, bytes.size() - done);
    if (put < 0 && errno == EINTR) continue;
    // A write that returns 0 counts as failure, so the loop cannot spin forever without making
    // progress.
    if (put <= 0) return false;
    done += size_t(put);
  }
  return true;
}

// The file a write must replace: the target of a symbolic link rather than
// the link itself.
std::string ResolveTarget(const std::string& path) {
  char resolved[PATH_MAX];
  // When realpath fails, for instance for a missing file or a dangling link, the given path is
  // used, so a new file is created there.
  return realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

bool SyncFolder(const std::string& file) {
  const size_t slash = file.rfind('/');
  // Examples: "a.ini" gives ".", "/a.ini" gives "/", and "cfg/a.ini" gives "cfg".
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : file.substr(0, slash);
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = fsync(fd) == 0;
  close(fd);
  return ok;
}

bool SaveAtomically(const std::string& path, const std::string& bytes) {
  const std::string target = ResolveTarget(path);
  struct stat old;
  const bool existed = stat(target.c_str(), &old) == 0;
  const size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
  // For "/etc/app.ini" the folder is "/etc/" and the name is "app.ini". The temporary file then
  // becomes "/etc/.app.ini.tmp-<pid>-<n>", in the same directory so that rename can replace the
  // target.
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);

  static std::atomic<unsigned> counter{0};
  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
    temp = folder + "." + name + ".tmp-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
    // A new file gets the usual permissions through the umask.
    fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    // O_EXCL fails with EEXIST on a name that is taken, and only that error moves on to the next
    // counter value. Any other error ends the save.
    if (fd < 0 && errno != EEXIST) return false;
  }
  if (fd < 0) return false;
  bool ok = WriteAll(fd, bytes);
  // Only the mode bits of the old file are carried over. Ownership stays with whoever created the
  // temporary file.
  if (ok && existed) ok = fchmod(fd, old.st_mode & 07777) == 0;
  if (ok) ok = fsync(fd) == 0;
  ok = close(fd) == 0 && ok;
  // The data is flushed and the close is checked before rename, so the target is never replaced by
  // contents that were not fully written.
  if (ok) ok = rename(temp.c_str(), target.c_str()) == 0;
  if (!ok) {
    // On any failure after the temporary file exists, it is removed and the target is left as it
    // was.
    unlink(temp.c_str());
    return false;
  }
  // The result is ignored: the rename has already happened, so the save reports success even if
  // the directory sync fails.
  SyncFolder(target);
  return true;
}

}  // namespace

bool LoadIni(const std::string& path, IniDocument& doc) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno != ENOENT) return false;
    doc = IniDocument::Parse({});
    return true;
  }
  std::string bytes;
  const bool ok = ReadAll(fd, bytes);
  close(fd);
  if (ok) doc = IniDocument::Parse(bytes);
  return ok;
}

bool EditIni(const std::string& path, const std::function<bool(IniDocument&)>& edit) {
  IniDocument doc;
  if (!LoadIni(path, doc)) return false;
  const auto before = doc.Serialize();
  if (!edit(doc)) return false;
  const auto after = doc.Serialize();
  // No serialized value means the edited text cannot be stored in the file's encoding; nothing is
  // written.
  if (!after) return false;
  // An unchanged file is not rewritten: its bytes and its times stay.
  if (after == before && access(path.c_str(), F_OK) == 0) return true;
  return SaveAtomically(path, *after);
}

}  // namespace APP_CFG::detail
