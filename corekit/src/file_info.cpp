// CFileInfo over stat/statx and positioned reads.
#include "corekit/file_info.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <vector>

#include "corekit/path.h"
#include "path_text.h"

namespace APP_CFG {

namespace {

// Each pread asks for at most this many bytes, and the buffer is this size. Because 16384 is a
// multiple of 4, a full piece never splits a 32-bit checksum word.
constexpr size_t kReadPiece = 16384;

// Joins the statx whole seconds and nanoseconds into one FileTime through FileTimeFromUnix.
FileTime FromStatx(const struct statx_timestamp& t) { return FileTimeFromUnix(t.tv_sec, t.tv_nsec); }

}  // namespace

// Fills out only when statx succeeds. On a missing or unreadable path it returns false before
// touching out.
bool FindFile(const std::wstring& path, FindData& out) {
  struct statx stx;
  // Flags 0 follow symbolic links, so a link reports the attributes, size and times of its target.
  if (statx(AT_FDCWD, detail::NativePath(path).c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &stx) != 0) return false;
  std::wstring p = path;
  while (p.size() > 1 && p.back() == L'/') p.pop_back();
  const size_t slash = p.rfind(L'/');
  // The name is the last component once trailing slashes are gone: "/a/b/" gives "b", "/" stays
  // "/", and "x" (no slash) stays "x".
  out.name = slash == std::wstring::npos || p.size() == 1 ? p : p.substr(slash + 1);
  out.attributes = 0;
  if (S_ISDIR(stx.stx_mode)) out.attributes |= kAttrDirectory;
  // Read-only reflects only the owner's write bit, not whether the calling process could write.
  if (!(stx.stx_mode & S_IWUSR)) out.attributes |= kAttrReadOnly;
  // Any dot name other than "." and ".." counts as hidden, so ".profile" is hidden.
  if (!out.name.empty() && out.name[0] == L'.' && out.name != L"." && out.name != L"..") out.attributes |= kAttrHidden;
  // Folders always report length 0, whatever st_size says.
  out.length = S_ISDIR(stx.stx_mode) ? 0 : stx.stx_size;
  out.last_write_time = FromStatx(stx.stx_mtime);
  out.last_access_time = FromStatx(stx.stx_atime);
  // Uses the birth time only when the file system filled it in (STATX_BTIME set in stx_mask).
  // Otherwise it falls back to the status-change time.
  out.creation_time = (stx.stx_mask & STATX_BTIME) ? FromStatx(stx.stx_btime) : FromStatx(stx.stx_ctime);
  return true;
}

// Every field starts with the current time, so an object whose Create fails still carries
// plausible times.
CFileInfo::CFileInfo() {
  const FileTime now = FileTimeNow();
  creation_time_ = last_access_time_ = last_write_time_ = now;
}

// Create's result is dropped. When the path cannot be read, the object keeps the state the default
// constructor gave it.
CFileInfo::CFileInfo(const wchar_t* path) : CFileInfo() { Create(path, 0); }

// Normalises to forward slashes, rejects paths of kMaxPath or more and strips trailing slashes. It
// then stats the file and passes the containing folder to the other Create. For example,
// "/a/b/c.txt" gives folder "/a/b", "/c.txt" gives "/", and "c.txt" gives an empty folder.
int CFileInfo::Create(const wchar_t* path, long value) {
  if (!path || !*path) return 0;
  std::wstring p = detail::WithForwardSlashes(path);
  if (p.size() >= kMaxPath) return 0;
  while (p.size() > 1 && p.back() == L'/') p.pop_back();
  FindData data;
  if (!FindFile(p, data)) return 0;
  const size_t slash = p.rfind(L'/');
  std::wstring folder;
  // The folder stays empty when there is no slash or the path is "/" itself. A slash at position 0
  // means the root.
  if (slash != std::wstring::npos && p.size() > 1) folder = slash == 0 ? L"/" : p.substr(0, slash);
  return Create(data, folder.c_str(), value);
}

// Rebuilds every derived field and resets both running sums. Re-creating an object for another
// file therefore never continues a checksum or CRC of the previous one.
int CFileInfo::Create(const FindData& data, const wchar_t* folder, long value) {
  const std::wstring dir = folder ? detail::WithForwardSlashes(folder) : std::wstring();
  std::wstring full;
  if (dir.empty()) full = data.name;
  else if (dir.back() == L'/') full = dir + data.name;
  else full = dir + L"/" + data.name;
  // The length limit is checked on the joined path, since folder plus name can exceed it even when
  // each part does not.
  if (full.empty() || full.size() >= kMaxPath) return 0;

  path_ = full;
  drive_.clear();
  const size_t slash = full.rfind(L'/');
  // For "/a/b/c.tar.gz" this gives name_ "c.tar.gz", dir_ "/a/b/" (trailing slash kept), root_
  // "/a/b", short_name_ "c.tar" and ext_ ".gz". Only the last dot splits the name from its
  // extension.
  name_ = slash == std::wstring::npos || full.size() == 1 ? full : full.substr(slash + 1);
  dir_ = slash == std::wstring::npos ? L"" : full.substr(0, slash + 1);
  if (slash == std::wstring::npos) root_.clear();
  else root_ = slash == 0 ? L"/" : full.substr(0, slash);
  const size_t dot = name_.rfind(L'.');
  short_name_ = dot == std::wstring::npos ? name_ : name_.substr(0, dot);
  ext_ = dot == std::wstring::npos ? L"" : name_.substr(dot);

  attributes_ = data.attributes;
  length_ = data.length;
  creation_time_ = data.creation_time;
  last_access_time_ = data.last_access_time;
  last_write_time_ = data.last_write_time;
  checksum_ = 0;
  // 0xFFFFFFFF is the initial CRC-32 register. crc_final_ records whether crc_ has already been
  // complemented into the finished value.
  crc_ = 0xFFFFFFFF;
  crc_final_ = false;
  checksum_position_ = crc_position_ = 0;
  value_ = value;
  return 1;
}

// Feeds the bytes from position up to the limit to consume, piece by piece. Position advances by
// each piece consumed, so a later call resumes where this one stopped. The file is opened and
// closed on every call.
template <typename Consume>
void CFileInfo::ReadRange(uint64_t& position, uint64_t upto, const std::atomic<int>* cancel,
                          std::atomic<unsigned long>* progress, Consume consume) const {
  // The limit is upto rounded up to a multiple of 4: upto 5 gives 8, and upto 8 stays 8. An upto
  // of 0, or a limit beyond the file, means the whole file; with length 6, upto 5 gives 6.
  uint64_t limit = (upto + 3) & ~uint64_t(3);
  if (upto == 0 || limit > length_) limit = length_;
  // Returns without opening anything when the range is already done or no path is bound.
  if (position >= limit || path_.empty()) return;
  const int fd = open(detail::NativePath(path_).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  std::vector<unsigned char> buffer(kReadPiece);
  while (position < limit) {
    // Cancellation is checked before each piece. Pieces already consumed stay counted in the
    // running sum and in position.
    if (cancel && cancel->load(std::memory_order_relaxed)) break;
    const size_t want = size_t(std::min<uint64_t>(limit - position, kReadPiece));
    const ssize_t got = pread(fd, buffer.data(), want, off_t(position));
    // A zero return (end of file) or an error ends the loop, leaving position after the last byte
    // consumed.
    if (got <= 0) break;
    consume(buffer.data(), size_t(got));
    // Progress counts bytes read, not pieces.
    if (progress) progress->fetch_add((unsigned long)got, std::memory_order_relaxed);
    position += uint64_t(got);
  }
  close(fd);
}

// A running sum, modulo 2^32, of little-endian 32-bit words, resumable from checksum_position_.
// Fewer than 4 bytes left at the end of a piece are zero-padded into one word: bytes 01 02 03 add
// 0x030201.
uint32_t CFileInfo::GetChecksum(uint64_t upto, int reset, const std::atomic<int>* cancel,
                                std::atomic<unsigned long>* progress) {
  // Reset restarts both the sum and the read position at zero.
  if (reset) checksum_ = 0, checksum_position_ = 0;
  ReadRange(checksum_position_, upto, cancel, progress, [this](const unsigned char* p, size_t n) {
    size_t i = 0;
    for (; i + 4 <= n; i += 4)
      checksum_ += uint32_t(p[i]) | uint32_t(p[i + 1]) << 8 | uint32_t(p[i + 2]) << 16 | uint32_t(p[i + 3]) << 24;
    uint32_t tail = 0;
    for (size_t k = 0; i + k < n; ++k) tail |= uint32_t(p[i + k]) << (8 * k);
    checksum_ += tail;
  });
  return checksum_;
}

// CRC-32 computed by zlib and fed incrementally. Between calls crc_ holds the raw register. Once
// the read reaches the file's length it is complemented into the final value, and later calls
// return that cached value without reading.
uint32_t CFileInfo::GetCRC(uint64_t upto, int reset, const std::atomic<int>* cancel,
                           std::atomic<unsigned long>* progress) {
  if (reset) crc_ = 0xFFFFFFFF, crc_position_ = 0, crc_final_ = false;
  // A finished CRC is only returned until reset is passed.
  if (crc_final_) return crc_;
  // zlib keeps its CRC complemented between calls; ours is the raw register.
  ReadRange(crc_position_, upto, cancel, progress,
            [this](const unsigned char* p, size_t n) { crc_ = ~uint32_t(crc32(~crc_, p, uInt(n))); });
  // The CRC is finished only when the whole file has been read; a partial read leaves the raw
  // register for the next call. For an empty bound file this completes at once: ~0xFFFFFFFF gives
  // 0, the CRC-32 of no bytes.
  if (crc_position_ >= length_ && !path_.empty()) {
    crc_ = ~crc_;
    crc_final_ = true;
  }
  return crc_;
}

}  // namespace APP_CFG
