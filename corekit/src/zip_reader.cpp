// ZipReader: the central directory, entry descriptions and extraction.
#include "zip_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cwctype>

#include "path_text.h"
#include "platform/utf.h"
#include "zip_dos_time.h"
#include "zip_format.h"
#include "zip_names.h"
#include "zip_sink.h"

namespace APP_CFG::Zip::detail {

namespace {

// Parses `count` central records from directory; every offset is checked
// against the buffer. `shift` is the number of bytes before the archive.
bool ParseDirectory(const std::vector<unsigned char>& directory, size_t count, uint64_t shift,
                    std::vector<CentralEntry>& entries) {
  // The fixed part and the variable lengths of each record are checked before anything is read
  // from it. As a result, `at` only ever advances past bytes known to be in the buffer, and
  // `directory.size() - at` cannot underflow.
  size_t at = 0;
  // The reservation is capped by how many 46-byte fixed parts the buffer could hold, so a large
  // count in the end record cannot force a large allocation. For example, a 460-byte directory
  // claiming 65535 entries reserves 10.
  entries.reserve(std::min(count, directory.size() / central::kSize));
  for (size_t i = 0; i < count; ++i) {
    if (directory.size() - at < central::kSize) return false;
    const unsigned char* p = directory.data() + at;
    if (Get32(p) != kCentralSignature) return false;
    const size_t name_length = Get16(p + central::kNameLength);
    // The record length is 46 plus three 16-bit lengths, at most 46 + 3 × 65535, so the sum cannot
    // overflow size_t.
    const size_t record =
        central::kSize + name_length + Get16(p + central::kExtraLength) + Get16(p + central::kCommentLength);
    if (directory.size() - at < record) return false;
    CentralEntry e;
    e.made_by = Get16(p + central::kMadeBy);
    e.flags = Get16(p + central::kFlags);
    e.method = Get16(p + central::kMethod);
    e.time = Get16(p + central::kTime);
    e.date = Get16(p + central::kDate);
    e.crc = Get32(p + central::kCrc);
    e.compressed = Get32(p + central::kCompressed);
    e.uncompressed = Get32(p + central::kUncompressed);
    e.external = Get32(p + central::kExternal);
    // Adding shift makes local_offset a position in the source itself, so later reads need no
    // further adjustment.
    e.local_offset = shift + Get32(p + central::kLocalOffset);
    // The name is kept byte for byte with no conversion; the extra field and comment are skipped
    // over.
    e.name.assign(reinterpret_cast<const char*>(p + central::kSize), name_length);
    entries.push_back(std::move(e));
    at += record;
  }
  return true;
}

bool SameText(std::wstring_view a, std::wstring_view b, bool ignore_case) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i] && (!ignore_case || std::towlower(a[i]) != std::towlower(b[i]))) return false;
  return true;
}

uint32_t AttributesOf(const CentralEntry& e) {
  // The host comes from the high byte of made_by. For hosts 0, 7, 11 and 14, the low attribute
  // bits are taken as they are. For any other host, the result starts as archive, becomes a folder
  // when bit 30 is set, and becomes read-only when bit 23 is clear.
  const unsigned host = e.made_by >> 8;
  uint32_t attr = 0;
  if (host == 0 || host == 7 || host == 11 || host == 14) {
    attr = e.external & (kAttrReadOnly | kAttrHidden | kAttrSystem | kAttrDirectory | kAttrArchive);
  } else {
    attr = kAttrArchive;
    if (e.external & (1u << 30)) attr |= kAttrDirectory;
    if (!(e.external & (1u << 23))) attr |= kAttrReadOnly;
  }
  // Every writer ends folder names with "/", whatever it puts in the bits.
  if (!e.name.empty() && (e.name.back() == '/' || e.name.back() == '\\')) attr |= kAttrDirectory;
  return attr;
}

// Applies the times of an extended time-stamp field ("UT"), when present.
void ApplyExtendedTime(const std::string& extra, ZIPENTRY& entry) {
  const auto* p = reinterpret_cast<const unsigned char*>(extra.data());
  size_t at = 0;
  // Fields are walked as a 16-bit id and a 16-bit size followed by that many bytes. A size running
  // past the end stops the walk, leaving the times already set.
  while (extra.size() - at >= 4) {
    const uint16_t id = Get16(p + at), size = Get16(p + at + 2);
    if (extra.size() - at - 4 < size) return;
    if (id == kExtendedTimeId && size >= 1) {
      const uint8_t flags = p[at + 4];
      size_t field = 1;
      FileTime* targets[3] = {&entry.mtime, &entry.atime, &entry.ctime};
      // Flag bits 0, 1 and 2 select mtime, atime and ctime in that order, and only flagged times
      // take up 4 bytes. For example, flags 0x05 with size 9 give mtime from bytes 1–4 and ctime
      // from bytes 5–8.
      for (int bit = 0; bit < 3; ++bit) {
        if (!(flags & (1 << bit))) continue;
        if (size - field < 4) return;
        *targets[bit] = FileTimeFromUnix(int32_t(Get32(p + at + 4 + field)));
        field += 4;
      }
      // Only the first "UT" field is used.
      return;
    }
    at += 4 + size;
  }
}

bool MakeFolders(const std::string& path) {
  // The search starts at index 1, so the first prefix of "/a/b" is "/a" rather than an empty root.
  // Each prefix up to a slash is created in turn, and existing ones are accepted.
  for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string part = path.substr(0, slash);
    if (!part.empty() && mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) break;
  }
  struct stat st;
  // mkdir reports EEXIST for a file as well as for a folder, so the final stat confirms that the
  // path really is a folder.
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::unique_ptr<ZipReader> ZipReader::Open(std::unique_ptr<ArchiveSource> source, const char* password) {
  const uint64_t size = source->Size();
  if (size < end::kSize) return nullptr;
  // 22 + 65535 bytes covers an end record followed by the longest possible comment. A shorter
  // source is read whole.
  const size_t tail_size = size_t(std::min<uint64_t>(size, end::kSize + end::kMaxComment));
  std::vector<unsigned char> tail(tail_size);
  if (!source->ReadAt(size - tail_size, tail.data(), tail_size)) return nullptr;

  // The end record is the last one whose fields hold together; a comment may
  // contain the signature bytes too.
  for (size_t i = tail_size - end::kSize + 1; i-- > 0;) {
    const unsigned char* p = tail.data() + i;
    if (Get32(p) != kEndSignature) continue;
    const uint64_t end_at = size - tail_size + i;
    const uint16_t entries_here = Get16(p + end::kEntriesHere), entries = Get16(p + end::kEntries);
    const uint32_t directory_size = Get32(p + end::kDirectorySize);
    const uint32_t directory_offset = Get32(p + end::kDirectoryOffset);
    if (end_at + end::kSize + Get16(p + end::kCommentLength) > size) continue;
    if (Get16(p + end::kDisk) != 0 || Get16(p + end::kDirectoryDisk) != 0 || entries_here != entries) continue;
    if (entries == 0xFFFF || directory_offset == 0xFFFFFFFF) continue;  // Zip64: not supported
    if (uint64_t(directory_offset) + directory_size > end_at) continue;
    // Bytes between the directory and the end record are either data put
    // in front of the archive (its offsets then count from the archive's
    // own start) or Zip64 end records that streaming writers add.
    const uint64_t gap = end_at - directory_size - directory_offset;
    // If the gap does not yield a directory that parses, the stated offset is tried as it is, with
    // shift 0.
    for (const uint64_t shift : {gap, uint64_t(0)}) {
      std::vector<unsigned char> directory(directory_size);
      if (!source->ReadAt(shift + directory_offset, directory.data(), directory_size)) continue;
      std::unique_ptr<ZipReader> reader(new ZipReader());
      if (!ParseDirectory(directory, entries, shift, reader->entries_)) continue;
      // The source is moved only once a directory has parsed, so a rejected candidate leaves it
      // available for the next one.
      reader->source_ = std::move(source);
      if (password) reader->password_ = password;
      return reader;
    }
  }
  return nullptr;
}

Result ZipReader::GetItem(int index, ZIPENTRY* entry) {
  if (!entry) return kArgs;
  // Index -1 returns a blank entry whose index holds the number of entries.
  if (index == -1) {
    *entry = ZIPENTRY{};
    entry->index = int32_t(entries_.size());
    return kOk;
  }
  if (index < 0 || size_t(index) >= entries_.size()) return kArgs;
  const CentralEntry& e = entries_[size_t(index)];
  const std::wstring name = SafeEntryName(e.name);
  // The safe name, not the stored one, is handed out; it needs room for its terminator in
  // kMaxPath.
  if (name.size() >= kMaxPath) return kCorrupt;

  ZIPENTRY out;
  out.index = index;
  std::copy(name.begin(), name.end(), out.name);
  out.name[name.size()] = 0;
  out.attr = AttributesOf(e);
  // The DOS time fills all three times first. A "UT" field then replaces only the ones it flags,
  // and an unreadable local header leaves the DOS times in place.
  out.mtime = out.atime = out.ctime = FileTimeFromUnix(UnixFromDos(DosTime{e.time, e.date}));
  LocalInfo local;
  if (ReadLocalHeader(*source_, e, local) == kOk) ApplyExtendedTime(local.extra, out);
  out.comp_size = int32_t(e.compressed);
  out.unc_size = int32_t(e.uncompressed);
  *entry = out;
  return kOk;
}

Result ZipReader::Find(const wchar_t* name, bool ignore_case, int* index, ZIPENTRY* entry) {
  // The index is set to -1 first, so every failure leaves it there.
  if (index) *index = -1;
  if (!name) return kArgs;
  const std::wstring wanted = APP_CFG::detail::WithForwardSlashes(name);
  for (size_t i = 0; i < entries_.size(); ++i) {
    const std::wstring stored = APP_CFG::detail::WithForwardSlashes(platform::ToWide(entries_[i].name));
    // Either the stored name (with "\" turned into "/") or its safe form may match. The first
    // entry in directory order wins.
    if (!SameText(stored, wanted, ignore_case) && !SameText(SafeEntryName(entries_[i].name), wanted, ignore_case))
      continue;
    if (index) *index = int(i);
    return entry ? GetItem(int(i), entry) : kOk;
  }
  return kNotFound;
}

Result ZipReader::StartStream(int index, EntryStream& stream) {
  if (index < 0 || size_t(index) >= entries_.size()) return kArgs;
  // Starting the entry that is already being extracted to memory is refused and leaves that
  // extraction running. Starting any other entry abandons it.
  if (partial_ && partial_index_ == index) return kPartialUnzip;
  partial_.reset();
  partial_index_ = -1;
  return stream.Start(*source_, entries_[size_t(index)], password_ ? &*password_ : nullptr);
}

template <typename Write>
Result ZipReader::Pump(int index, Write write) {
  EntryStream stream;
  if (const Result r = StartStream(index, stream); r != kOk) return r;
  std::vector<unsigned char> buffer(kPiece);
  for (;;) {
    size_t produced = 0;
    const Result r = stream.Read(buffer.data(), buffer.size(), produced);
    // Bytes produced together with kOk or with an error are still written before r is returned. A
    // failed write ends the extraction with kWrite.
    if (produced && !write(buffer.data(), produced)) return kWrite;
    if (r != kMore) return r;
  }
}

Result ZipReader::UnzipToFile(int index, const wchar_t* path) {
  if (!path || !*path) return kArgs;
  if (index < 0 || size_t(index) >= entries_.size()) return kArgs;
  std::wstring target = APP_CFG::detail::WithForwardSlashes(path);
  // A relative path is placed under the base folder when one is set. Trailing slashes are trimmed,
  // but a lone "/" is kept.
  if (target.front() != L'/' && !base_folder_.empty()) target = base_folder_ + L"/" + target;
  std::string native = APP_CFG::detail::NativePath(target);
  while (native.size() > 1 && native.back() == '/') native.pop_back();

  const CentralEntry& e = entries_[size_t(index)];
  const uint32_t attr = AttributesOf(e);
  // A folder entry is only created; none of its data are read.
  if (attr & kAttrDirectory) return MakeFolders(native) ? kOk : kNoFile;

  // Check the password before anything is created.
  EntryStream stream;
  if (const Result r = StartStream(index, stream); r != kOk) return r;
  const size_t slash = native.rfind('/');
  // slash > 0 skips creating the root for a path such as "/x".
  if (slash != std::string::npos && slash > 0 && !MakeFolders(native.substr(0, slash))) return kNoFile;

  // The data go to a temporary file beside the target, renamed over it only
  // when complete: a failed extraction leaves neither a partial file nor a
  // damaged earlier one.
  static std::atomic<unsigned> counter{0};
  const std::string folder = slash == std::string::npos ? "" : native.substr(0, slash + 1);
  // The process id and a process-wide counter keep concurrent extractions apart. O_EXCL refuses to
  // reuse an existing file.
  const std::string temp = folder + ".unzip-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
  // The read-only mode 0444 applies only to later opens; this descriptor was opened for writing
  // and stays writable.
  const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, (attr & kAttrReadOnly) ? 0444 : 0666);
  if (fd < 0) return kNoFile;
  std::vector<unsigned char> buffer(kPiece);
  Result result;
  for (;;) {
    size_t produced = 0;
    result = stream.Read(buffer.data(), buffer.size(), produced);
    // A write failure replaces the stream's result, and kWrite ends the loop.
    if (produced && !WriteFully(fd, buffer.data(), produced)) result = kWrite;
    if (result != kMore) break;
  }
  if (result == kOk) {
    ZIPENTRY info;
    if (GetItem(index, &info) == kOk) {
      // The times come from GetItem, so "UT" times apply. futimens takes access time then
      // modification time, and its failure is ignored.
      const int64_t atime = UnixFromFileTime(info.atime), mtime = UnixFromFileTime(info.mtime);
      const struct timespec times[2] = {{time_t(atime), 0}, {time_t(mtime), 0}};
      futimens(fd, times);
    }
  }
  if (close(fd) != 0 && result == kOk) result = kWrite;
  if (result == kOk && rename(temp.c_str(), native.c_str()) != 0) result = kNoFile;
  // On any failure the temporary file is removed, and the target is never touched.
  if (result != kOk) unlink(temp.c_str());
  return result;
}

Result ZipReader::UnzipToDescriptor(int index, int fd) {
  if (fd < 0) return kArgs;
  // The descriptor is written from its current position and left open.
  return Pump(index, [fd](const unsigned char* data, size_t size) { return WriteFully(fd, data, size); });
}

Result ZipReader::UnzipToMemory(int index, void* buffer, unsigned int length) {
  if (!buffer || length == 0 || index < 0 || size_t(index) >= entries_.size()) return kArgs;
  // Repeated calls with the same index continue one stream, each filling up to length bytes.
  // Another index abandons the current stream and starts a new one.
  if (!partial_ || partial_index_ != index) {
    auto stream = std::make_unique<EntryStream>();
    if (const Result r = StartStream(index, *stream); r != kOk) return r;
    partial_ = std::move(stream);
    partial_index_ = index;
  }
  size_t produced = 0;
  const Result r = partial_->Read(static_cast<unsigned char*>(buffer), length, produced);
  // Once the entry ends, successfully or with an error, the stream is dropped, so the next call
  // with that index starts again from the beginning.
  if (r != kMore) {
    partial_.reset();
    partial_index_ = -1;
  }
  return r;
}

Result ZipReader::SetBaseFolder(const wchar_t* folder) {
  if (!folder) return kArgs;
  base_folder_ = APP_CFG::detail::WithForwardSlashes(folder);
  while (base_folder_.size() > 1 && base_folder_.back() == L'/') base_folder_.pop_back();
  return kOk;
}

}  // namespace APP_CFG::Zip::detail
