#include "platform/key_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>

#include "key_store_text.h"
#include "platform/report.h"

namespace platform {
namespace fs = std::filesystem;
using keystore::Document;
using keystore::Key;
using keystore::SameName;

RegValue RegValue::Dword(uint32_t v) { return {.type = ValueType::kDword, .dword = v}; }
RegValue RegValue::Byte(uint8_t v) { return {.type = ValueType::kByte, .byte = v}; }
RegValue RegValue::Double(double v) { return {.type = ValueType::kDouble, .real = v}; }
RegValue RegValue::Sz(std::u16string v) { return {.type = ValueType::kSz, .text = std::move(v)}; }
RegValue RegValue::ExpandSz(std::u16string v) { return {.type = ValueType::kExpandSz, .text = std::move(v)}; }
RegValue RegValue::Binary(std::vector<uint8_t> v) { return {.type = ValueType::kBinary, .bytes = std::move(v)}; }

namespace {

// Holds an exclusive lock on the store's lock file for its lifetime; the lock
// dies with the process, so a crashed writer never blocks the others.
class FileLock {
 public:
  explicit FileLock(const fs::path& file) {
    // Never through a link planted in our place.
    fd_ = ::open((file.string() + ".lock").c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd_ < 0) return;
    while (::flock(fd_, LOCK_EX) != 0) {
      if (errno != EINTR) {
        ::close(fd_);
        fd_ = -1;
        return;
      }
    }
  }
  ~FileLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  bool Held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

bool MakeOwnerOnlyFolder(const fs::path& dir) {
  std::error_code ec;
  if (fs::is_directory(dir, ec)) return true;
  if (!dir.parent_path().empty() && dir.parent_path() != dir && !MakeOwnerOnlyFolder(dir.parent_path())) return false;
  return ::mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST;
}

// The store's own folder is ours alone; one made by hand (or by an older
// version) with looser modes is tightened, when it is ours to change. Folders
// above it belong to the user and are left as they are.
bool PrepareStoreFolder(const fs::path& dir) {
  if (!MakeOwnerOnlyFolder(dir)) return false;
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && st.st_uid == ::geteuid() && (st.st_mode & 077) != 0) ::fchmod(fd, st.st_mode & 0700);
  ::close(fd);
  return true;
}

// Removes the temporaries of writers that died before renaming them (each
// writer makes one only while it holds the lock, and the caller holds it
// now, so every one left is stale).
void RemoveStaleTemporaries(const fs::path& file) {
  const std::string prefix = file.filename().string() + ".tmp-";
  DIR* dir = ::opendir(file.parent_path().c_str());
  if (!dir) return;
  while (const dirent* entry = ::readdir(dir))
    if (std::string_view(entry->d_name).starts_with(prefix)) ::unlinkat(::dirfd(dir), entry->d_name, 0);
  ::closedir(dir);
}

enum class Load { kOk, kMissing, kDamaged, kUnreadable };

Load ReadFile(const fs::path& file, std::string& text) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? Load::kMissing : Load::kUnreadable;
  text.clear();
  char buf[16384];
  ssize_t n;
  while ((n = ::read(fd, buf, sizeof buf)) != 0) {
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      return Load::kUnreadable;
    }
    text.append(buf, size_t(n));
  }
  ::close(fd);
  return Load::kOk;
}

Load LoadDocument(const fs::path& file, Document& doc) {
  std::string text;
  const Load load = ReadFile(file, text);
  doc.clear();
  if (load != Load::kOk) return load;
  auto parsed = keystore::Parse(text);
  if (!parsed) return Load::kDamaged;
  doc = std::move(*parsed);
  return Load::kOk;
}

// Renames without replacing anything at the new name; false when something is there.
bool RenameNoReplace(const fs::path& from, const fs::path& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without the flag: a second name never replaces either.
  return ::link(from.c_str(), to.c_str()) == 0 && ::unlink(from.c_str()) == 0;
}

// Moves a damaged file out of the way, once, and tells the user where it went;
// the caller holds the lock. Copies set aside within one second get a number.
void SetAside(const fs::path& file) {
  char stamp[32];
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
  const std::string base = file.string() + ".damaged-" + stamp;
  fs::path aside = base;
  for (int n = 2; !RenameNoReplace(file, aside); ++n) {
    if (errno != EEXIST || n > 1000) return;
    aside = base + "-" + std::to_string(n);
  }
  Report("The settings file " + file.string() + " could not be read. It was kept as " + aside.string() +
             " and the default settings apply.",
         "Lumetto");
}

// Loads the document under the lock, setting a damaged file aside.
Load LoadForChange(const fs::path& file, Document& doc) {
  const Load load = LoadDocument(file, doc);
  if (load == Load::kDamaged) SetAside(file);
  return load;
}

bool WriteDocument(const fs::path& file, const Document& doc) {
  const std::string text = keystore::Format(doc);
  const fs::path temp = file.string() + ".tmp-" + std::to_string(::getpid());
  // A fresh file of ours: nothing that stands at the name is opened.
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  bool ok = true;
  for (size_t done = 0; ok && done < text.size();) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += size_t(n);
  }
  ok = ::fsync(fd) == 0 && ok;
  ok = ::close(fd) == 0 && ok;
  if (!ok || ::rename(temp.c_str(), file.c_str()) != 0) {
    ::unlink(temp.c_str());
    return false;
  }
  return true;
}

Key* FindKey(Document& doc, const std::string& key) {
  for (Key& k : doc)
    if (SameName(k.name, key)) return &k;
  return nullptr;
}

const Key* FindKey(const Document& doc, const std::string& key) { return FindKey(const_cast<Document&>(doc), key); }

// Loads for reading; a damaged file is set aside under the lock, and then
// reads as empty.
Document LoadForRead(const fs::path& file) {
  Document doc;
  if (LoadDocument(file, doc) != Load::kDamaged) return doc;
  FileLock lock(file);
  if (lock.Held()) LoadForChange(file, doc);
  return doc;
}

// Runs one change of the document under the lock and writes it back when the
// change says so.
template <typename Change>
bool Modify(const fs::path& file, Change change) {
  if (!PrepareStoreFolder(file.parent_path())) return false;
  FileLock lock(file);
  if (!lock.Held()) return false;
  RemoveStaleTemporaries(file);
  Document doc;
  if (LoadForChange(file, doc) == Load::kUnreadable) return false;
  bool write = false;
  if (!change(doc, write)) return false;
  return !write || WriteDocument(file, doc);
}

}  // namespace

fs::path KeyStore::CurrentUserFile() {
  fs::path base;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/') {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
      const passwd* pw = ::getpwuid(::getuid());
      home = pw ? pw->pw_dir : "/tmp";
    }
    base = fs::path(home) / ".config";
  }
  return base / "lumetto" / "user.reg";
}

KeyStore::KeyStore(fs::path file) : file_(std::move(file)) {}

bool KeyStore::CreateKey(const std::string& key) {
  if (!keystore::ValidKeyName(key)) return false;
  return Modify(file_, [&](Document& doc, bool& write) {
    if (!FindKey(doc, key)) {
      doc.push_back({key, {}});
      write = true;
    }
    return true;
  });
}

bool KeyStore::HasKey(const std::string& key) const { return FindKey(LoadForRead(file_), key) != nullptr; }

std::optional<RegValue> KeyStore::Read(const std::string& key, const std::string& name) const {
  const Document doc = LoadForRead(file_);
  if (const Key* k = FindKey(doc, key))
    for (const auto& [n, v] : k->values)
      if (SameName(n, name)) return v;
  return std::nullopt;
}

bool KeyStore::Write(const std::string& key, const std::string& name, const RegValue& value) {
  if (!keystore::ValidKeyName(key)) return false;
  return Modify(file_, [&](Document& doc, bool& write) {
    Key* k = FindKey(doc, key);
    if (!k) k = &doc.emplace_back(Key{key, {}});
    write = true;
    for (auto& [n, v] : k->values)
      if (SameName(n, name)) {
        v = value;
        return true;
      }
    k->values.emplace_back(name, value);
    return true;
  });
}

bool KeyStore::Delete(const std::string& key, const std::string& name) {
  return Modify(file_, [&](Document& doc, bool& write) {
    if (Key* k = FindKey(doc, key))
      for (auto it = k->values.begin(); it != k->values.end(); ++it)
        if (SameName(it->first, name)) {
          k->values.erase(it);
          write = true;
          break;
        }
    return true;
  });
}

std::vector<std::pair<std::string, RegValue>> KeyStore::Values(const std::string& key) const {
  const Document doc = LoadForRead(file_);
  const Key* k = FindKey(doc, key);
  return k ? k->values : std::vector<std::pair<std::string, RegValue>>{};
}

}  // namespace platform
