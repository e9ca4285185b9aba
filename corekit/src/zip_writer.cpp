// ZipWriter: headers, deflate, encryption and the central directory.
#include "zip_writer.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <ctime>

#include "path_text.h"
#include "zip_cipher.h"
#include "zip_dos_time.h"
#include "zip_format.h"
#include "zip_names.h"

namespace APP_CFG::Zip::detail {

namespace {

// Unix file-type bits. They are shifted into the high 16 bits of the external attributes together
// with the owner permission bits, which are in octal.
constexpr uint32_t kUnixRegular = 0x8000, kUnixFolder = 0x4000;
constexpr uint32_t kOwnerRead = 0400, kOwnerWrite = 0200, kOwnerSearch = 0100;

// The extended-time field holds signed 32-bit seconds, so times outside that range are pinned to
// its ends instead of wrapping.
int32_t UnixTime32(int64_t t) { return int32_t(std::clamp<int64_t>(t, INT32_MIN, INT32_MAX)); }

EntryMeta MetaFromStat(const struct stat& st, bool hidden) {
  EntryMeta meta;
  // Only the owner's write bit decides read-only. A mode of 0444 gets the DOS read-only bit and a
  // Unix mode with owner-read only.
  const bool read_only = !(st.st_mode & S_IWUSR);
  meta.external = (read_only ? kAttrReadOnly : 0) | (hidden ? kAttrHidden : 0);
  meta.external |= (kUnixRegular | kOwnerRead | (read_only ? 0 : kOwnerWrite)) << 16;
  meta.mtime = st.st_mtim.tv_sec;
  meta.atime = st.st_atim.tv_sec;
  meta.ctime = st.st_ctim.tv_sec;
  return meta;
}

// Entries without a file behind them: a regular file its owner may read and
// write, made now.
EntryMeta MetaNow() {
  EntryMeta meta;
  meta.external = (kUnixRegular | kOwnerRead | kOwnerWrite) << 16;
  meta.mtime = meta.atime = meta.ctime = time(nullptr);
  return meta;
}

// Reads fd to its end, or exactly `limit` bytes when one is given.
ChunkSource DescriptorSource(int fd, std::optional<uint64_t> limit, std::vector<unsigned char>& buffer) {
  // The remaining count is shared through a pointer, so every copy of the lambda that
  // std::function makes counts down the same value.
  auto left = std::make_shared<std::optional<uint64_t>>(limit);
  // The lambda holds a reference to buffer, so the caller's buffer must outlive every call. Each
  // chunk points into it and is overwritten by the next read.
  return [fd, left, &buffer](const unsigned char*& data, size_t& size) -> Result {
    size = 0;
    data = buffer.data();
    size_t want = buffer.size();
    // With a limit of 10 and a larger buffer, want becomes 10. Once the limit reaches zero, the
    // next call returns an empty chunk and the entry ends.
    if (*left) want = size_t(std::min<uint64_t>(want, **left));
    if (want == 0) return kOk;
    ssize_t got;
    do got = read(fd, buffer.data(), want);
    while (got < 0 && errno == EINTR);
    if (got < 0) return kRead;
    // With a limit, end of file before the limit is used up means fewer bytes than promised.
    // Without a limit it is the normal end.
    if (got == 0) return *left ? kMissize : kOk;
    size = size_t(got);
    if (*left) **left -= size;
    return kOk;
  };
}

// getrandom may return fewer bytes than asked or be interrupted, so this loops. A zero or error
// return fails the whole fill.
bool FillRandom(unsigned char* out, size_t size) {
  while (size > 0) {
    const ssize_t got = getrandom(out, size, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    out += got;
    size -= size_t(got);
  }
  return true;
}

}  // namespace

ZipWriter::ZipWriter(std::unique_ptr<ArchiveSink> sink, MemorySink* memory, const char* password)
    : sink_(std::move(sink)), memory_(memory) {
  if (password) password_ = password;
}

Result ZipWriter::AddFile(const wchar_t* name, const wchar_t* source_path) {
  if (!source_path) return kArgs;
  const std::wstring path = APP_CFG::detail::WithForwardSlashes(source_path);
  const int fd = open(APP_CFG::detail::NativePath(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return kNoFile;
  struct stat st;
  Result r = kNoFile;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    const size_t slash = path.rfind(L'/');
    // Hidden means the last path component starts with a dot. For "dir/.cfg" the slash is at 3, so
    // index 4 is checked.
    const bool hidden = path[slash == std::wstring::npos ? 0 : slash + 1] == L'.';
    std::vector<unsigned char> buffer(kPiece);
    r = Add(name, false, MetaFromStat(st, hidden), DescriptorSource(fd, std::nullopt, buffer));
  }
  // The descriptor is closed on every path once opened: after Add, and also when it is not a
  // regular file.
  close(fd);
  return r;
}

Result ZipWriter::AddMemory(const wchar_t* name, const void* data, unsigned int length) {
  if (!data && length) return kArgs;
  // The first call hands out the whole buffer and every later call an empty chunk, which WriteData
  // takes as the end. A length of 0 ends at once.
  bool given = false;
  return Add(name, false, MetaNow(), [&](const unsigned char*& chunk, size_t& size) {
    chunk = static_cast<const unsigned char*>(data);
    size = given ? 0 : length;
    given = true;
    return kOk;
  });
}

Result ZipWriter::AddDescriptor(const wchar_t* name, int fd, std::optional<uint32_t> length) {
  if (fd < 0) return kArgs;
  struct stat st;
  // Stat times and mode are only used for a seekable regular file. Pipes and sockets get the
  // current time instead.
  const bool file = lseek(fd, 0, SEEK_CUR) >= 0 && fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  std::vector<unsigned char> buffer(kPiece);
  return Add(name, false, file ? MetaFromStat(st, false) : MetaNow(), DescriptorSource(fd, length, buffer));
}

Result ZipWriter::AddFolder(const wchar_t* name) {
  EntryMeta meta = MetaNow();
  meta.external = kAttrDirectory | (kUnixFolder | kOwnerRead | kOwnerWrite | kOwnerSearch) << 16;
  return Add(name, true, meta, [](const unsigned char*& data, size_t& size) {
    data = nullptr;
    size = 0;
    return kOk;
  });
}

Result ZipWriter::Add(const wchar_t* name, bool folder, const EntryMeta& meta, const ChunkSource& source) {
  // A failed archive takes no more entries, since the failure may have left bytes in the sink that
  // no directory record describes.
  if (failed_) return kFailed;
  if (ended_) return kEnded;
  if (!name || !*name) return kArgs;
  Written entry;
  entry.name = StoredName(name, folder);
  // The end record counts entries in 16 bits, so at most 65535 entries can be added.
  if (entry.name.empty() || written_.size() >= 0xFFFF) return kArgs;
  const bool encrypted = password_ && !folder;
  entry.method = folder || IsCompressedExtension(entry.name) ? kMethodStored : kMethodDeflated;
  // The descriptor flag is set first because the CRC and sizes are not known until the data is
  // written. It is cleared later when the header can be patched.
  entry.flags = kFlagDescriptor | (encrypted ? kFlagEncrypted : 0);
  for (const char c : entry.name)
    if (static_cast<unsigned char>(c) >= 0x80) entry.flags |= kFlagUtf8;
  const DosTime dos = DosFromUnix(meta.mtime);
  entry.time = dos.time;
  entry.date = dos.date;
  entry.external = meta.external;
  entry.mtime = meta.mtime;
  // Local header offsets are 32 bits. Once the sink has passed 4 GiB, no entry can start, and the
  // archive is marked failed.
  if (sink_->Position() > 0xFFFFFFFF) return failed_ = true, kWrite;
  entry.offset = uint32_t(sink_->Position());

  std::string header(local::kSize, '\0');
  auto* h = reinterpret_cast<unsigned char*>(header.data());
  Put32(h, kLocalSignature);
  Put16(h + local::kVersion, kVersionNeeded);
  Put16(h + local::kFlags, entry.flags);
  Put16(h + local::kMethod, entry.method);
  Put16(h + local::kTime, entry.time);
  Put16(h + local::kDate, entry.date);
  Put16(h + local::kNameLength, uint16_t(entry.name.size()));
  // The extra field is a 4-byte id-and-length prefix plus 13 bytes: one flags byte and three
  // 32-bit times.
  Put16(h + local::kExtraLength, 4 + 13);
  header += entry.name;
  Append16(header, kExtendedTimeId);
  Append16(header, 13);
  // Flag 7 says that modification, access and creation times all follow.
  header += char(7);
  Append32(header, uint32_t(UnixTime32(meta.mtime)));
  Append32(header, uint32_t(UnixTime32(meta.atime)));
  Append32(header, uint32_t(UnixTime32(meta.ctime)));

  uint64_t compressed = 0, uncompressed = 0;
  Result r = sink_->Write(header.data(), header.size());
  if (r == kOk) r = WriteData(entry, source, entry.crc, compressed, uncompressed);
  // Sizes over 4 GiB do not fit the 32-bit header fields, so such an entry fails the whole
  // archive.
  if (r == kOk && (compressed > 0xFFFFFFFF || uncompressed > 0xFFFFFFFF)) r = kWrite;
  if (r != kOk) {
    failed_ = true;
    return r;
  }
  entry.compressed = uint32_t(compressed);
  entry.uncompressed = uint32_t(uncompressed);

  unsigned char sizes[12];
  Put32(sizes, entry.crc);
  Put32(sizes + 4, entry.compressed);
  Put32(sizes + 8, entry.uncompressed);
  // An encrypted entry keeps its descriptor: its header's check byte was
  // made from the time, which readers only accept with flag bit 3.
  if (sink_->CanReposition() && !encrypted) {
    // On a repositionable sink the header is patched in place. The descriptor flag is cleared, and
    // the CRC and both sizes are written over the zeros left at local::kCrc.
    entry.flags &= uint16_t(~kFlagDescriptor);
    unsigned char flags[2];
    Put16(flags, entry.flags);
    r = sink_->WriteAt(entry.offset + local::kFlags, flags, 2);
    if (r == kOk) r = sink_->WriteAt(entry.offset + local::kCrc, sizes, sizeof sizes);
  } else {
    // Otherwise a signed descriptor, holding the CRC and then the compressed and uncompressed
    // sizes, follows the data.
    unsigned char descriptor[kDescriptorSize];
    Put32(descriptor, kDescriptorSignature);
    std::copy(sizes, sizes + sizeof sizes, descriptor + 4);
    r = sink_->Write(descriptor, sizeof descriptor);
  }
  if (r != kOk) {
    failed_ = true;
    return r;
  }
  // Only entries written in full reach the central directory.
  written_.push_back(std::move(entry));
  return kOk;
}

Result ZipWriter::WriteData(const Written& entry, const ChunkSource& source, uint32_t& crc, uint64_t& compressed,
                            uint64_t& uncompressed) {
  std::optional<ZipCipher> cipher;
  if (entry.flags & kFlagEncrypted) {
    cipher.emplace(password_->c_str());
    unsigned char header[kEncryptionHeader];
    // The encryption header is random except for its last byte, the high byte of the DOS time.
    // Readers check that byte after decrypting.
    if (!FillRandom(header, kEncryptionHeader - 1)) return kNotInitialised;
    header[kEncryptionHeader - 1] = uint8_t(entry.time >> 8);
    cipher->Encrypt(header, sizeof header);
    if (const Result r = sink_->Write(header, sizeof header); r != kOk) return r;
    // The encryption header counts toward the compressed size the headers record.
    compressed += kEncryptionHeader;
  }
  auto emit = [&](unsigned char* data, size_t size) {
    if (cipher) cipher->Encrypt(data, size);
    compressed += size;
    return sink_->Write(data, size);
  };

  crc = uint32_t(crc32(0, nullptr, 0));
  std::vector<unsigned char> out(1 << 16);
  z_stream z{};
  const bool deflating = entry.method == kMethodDeflated;
  // Negative window bits give raw deflate data, with no zlib header or trailer around it.
  if (deflating && deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    return kNoAlloc;
  Result result = kOk;
  for (bool finished = false; !finished && result == kOk;) {
    const unsigned char* data = nullptr;
    size_t size = 0;
    if ((result = source(data, size)) != kOk) break;
    // An empty chunk marks the end. It still goes through the deflate branch, so Z_FINISH flushes
    // the stream.
    finished = size == 0;
    if (size) crc = uint32_t(crc32_z(crc, data, size));
    uncompressed += size;
    if (!deflating) {
      // The source's bytes may be read-only: encrypt a copy.
      for (size_t at = 0; at < size && result == kOk; at += out.size()) {
        const size_t n = std::min(out.size(), size - at);
        std::copy(data + at, data + at + n, out.begin());
        result = emit(out.data(), n);
      }
      continue;
    }
    // zlib takes at most 4 GiB per call; feed larger chunks in slices.
    while (result == kOk) {
      // Slices of at most 1 GiB fit zlib's 32-bit avail_in, so a 3 GiB chunk goes in as three
      // slices.
      const size_t slice = std::min<size_t>(size, 1u << 30);
      z.next_in = const_cast<unsigned char*>(data);
      z.avail_in = uInt(slice);
      const int flush = finished ? Z_FINISH : Z_NO_FLUSH;
      int ret;
      do {
        z.next_out = out.data();
        z.avail_out = uInt(out.size());
        ret = deflate(&z, flush);
        if (ret == Z_STREAM_ERROR) result = kFlate;
        else if (const size_t n = out.size() - z.avail_out; n) result = emit(out.data(), n);
      } while (result == kOk && (z.avail_out == 0 || (finished && ret != Z_STREAM_END)));
      data += slice;
      size -= slice;
      if (size == 0) break;
    }
  }
  // Reached on every path after a successful init, so zlib's state is released even on error.
  if (deflating) deflateEnd(&z);
  return result;
}

Result ZipWriter::End() {
  // Ending twice is harmless, because the second call writes nothing.
  if (ended_) return kOk;
  if (sink_->Position() > 0xFFFFFFFF) return kWrite;
  const uint64_t directory_offset = sink_->Position();
  std::string record;
  for (const Written& e : written_) {
    record.assign(central::kSize, '\0');
    auto* c = reinterpret_cast<unsigned char*>(record.data());
    Put32(c, kCentralSignature);
    Put16(c + central::kMadeBy, kVersionMadeBy);
    Put16(c + central::kVersion, kVersionNeeded);
    Put16(c + central::kFlags, e.flags);
    Put16(c + central::kMethod, e.method);
    Put16(c + central::kTime, e.time);
    Put16(c + central::kDate, e.date);
    Put32(c + central::kCrc, e.crc);
    Put32(c + central::kCompressed, e.compressed);
    Put32(c + central::kUncompressed, e.uncompressed);
    Put16(c + central::kNameLength, uint16_t(e.name.size()));
    // The central copy of the extended-time field holds only the modification time: a flags byte
    // plus one 32-bit time, so 5 bytes.
    Put16(c + central::kExtraLength, 4 + 5);
    Put32(c + central::kExternal, e.external);
    Put32(c + central::kLocalOffset, e.offset);
    record += e.name;
    Append16(record, kExtendedTimeId);
    Append16(record, 5);
    record += char(7);
    Append32(record, uint32_t(UnixTime32(e.mtime)));
    if (const Result r = sink_->Write(record.data(), record.size()); r != kOk) return r;
  }
  const uint64_t directory_size = sink_->Position() - directory_offset;
  if (sink_->Position() > 0xFFFFFFFF) return kWrite;
  unsigned char tail[end::kSize] = {};
  Put32(tail, kEndSignature);
  // Entries on this disk and in total are the same number, as the archive is written as one piece.
  Put16(tail + end::kEntriesHere, uint16_t(written_.size()));
  Put16(tail + end::kEntries, uint16_t(written_.size()));
  Put32(tail + end::kDirectorySize, uint32_t(directory_size));
  Put32(tail + end::kDirectoryOffset, uint32_t(directory_offset));
  if (const Result r = sink_->Write(tail, sizeof tail); r != kOk) return r;
  if (const Result r = sink_->Flush(); r != kOk) return r;
  ended_ = true;
  return kOk;
}

Result ZipWriter::GetMemory(void** buffer, unsigned int* length) {
  if (!memory_) return kNotMemory;
  if (!buffer || !length) return kArgs;
  // Getting the memory ends the archive first, so the buffer holds a complete archive and later
  // additions are refused.
  if (const Result r = End(); r != kOk) return r;
  *buffer = memory_->Data();
  *length = unsigned(memory_->Position());
  return kOk;
}

Result ZipWriter::Close() {
  // The entries that were completed stay readable even after a failure.
  const Result ended = End();
  // Releasing the sink lets go of the output even when End failed.
  sink_.reset();
  // A failure during an addition wins over End's own result, though End has still written the
  // directory of the entries completed before it.
  if (failed_) return kFailed;
  return ended;
}

}  // namespace APP_CFG::Zip::detail
