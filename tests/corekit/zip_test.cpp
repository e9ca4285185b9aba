// Zip archives: round trips through every source and sink, encryption, entry
// names, handle misuse, damaged archives and the peer tools.
#include "corekit/zip.h"

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <cstring>
#include <functional>
#include <map>
#include <thread>

#include "test_support.h"

namespace {

using namespace APP_CFG::Zip;
using namespace corekit_test;

// Little-endian readers and writers for zip headers. Put32 overwrites in place, while the Append
// helpers grow the string.
uint16_t Get16(const std::string& b, size_t at) { return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8); }
uint32_t Get32(const std::string& b, size_t at) { return Get16(b, at) | uint32_t(Get16(b, at + 2)) << 16; }
void Put32(std::string& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = char(v >> (8 * i));
}
void Append16(std::string& b, uint16_t v) { b += char(v & 0xFF), b += char(v >> 8); }
void Append32(std::string& b, uint32_t v) { Append16(b, uint16_t(v)), Append16(b, uint16_t(v >> 16)); }

// One entry as another tool would store it. stored holds the bytes exactly as they sit in the
// archive, so they are already compressed when method is not 0.
struct RawEntry {
  std::string name;
  std::string stored;  // the bytes after the local header
  uint16_t method = 0;
  uint32_t crc = 0;
  uint32_t uncompressed = 0;
};

// Method 0 keeps the data as it is, so both sizes equal its length and the CRC is zlib's crc32 of
// it.
RawEntry Stored(const std::string& name, const std::string& data) {
  return {name, data, 0, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(data.data()), uInt(data.size()))),
          uint32_t(data.size())};
}

// A minimal archive as another tool might write it (made on Unix, no extras).
std::string BuildArchive(const std::vector<RawEntry>& entries) {
  // Each entry's local header and data go to out, while its central record collects in directory.
  // The directory is appended afterwards and closed by the 22-byte end record.
  std::string out, directory;
  for (const RawEntry& e : entries) {
    // Offset of this local header, later written into its central record.
    const uint32_t offset = uint32_t(out.size());
    auto common = [&](std::string& b) {
      // Shared fields in header order: version needed 20, flags 0, method, a zero time and a fixed
      // date, CRC, compressed and uncompressed sizes, name length, and an extra length of 0.
      Append16(b, 20), Append16(b, 0), Append16(b, e.method), Append16(b, 0), Append16(b, 0x21);
      Append32(b, e.crc), Append32(b, uint32_t(e.stored.size())), Append32(b, e.uncompressed);
      Append16(b, uint16_t(e.name.size())), Append16(b, 0);
    };
    Append32(out, 0x04034b50);
    common(out);
    out += e.name + e.stored;
    Append32(directory, 0x02014b50);
    // Version made by; together with the mode in the external attributes, this gives a Unix-made
    // entry.
    Append16(directory, 0x0314);
    common(directory);
    // Comment length, starting disk and internal attributes, all zero.
    Append16(directory, 0), Append16(directory, 0), Append16(directory, 0);
    // Unix mode 0100644, a regular file with permission 0644, goes in the upper half of the
    // external attributes, followed by the local header offset.
    Append32(directory, 0100644u << 16), Append32(directory, offset);
    directory += e.name;
  }
  const uint32_t directory_offset = uint32_t(out.size());
  out += directory;
  // End record: disk numbers 0, two entry counts, directory size and offset, and an empty comment.
  // With no comment, the directory offset lands 6 bytes before the end.
  Append32(out, 0x06054b50), Append16(out, 0), Append16(out, 0);
  Append16(out, uint16_t(entries.size())), Append16(out, uint16_t(entries.size()));
  Append32(out, uint32_t(directory.size())), Append32(out, directory_offset), Append16(out, 0);
  return out;
}

// Extracts entry index of an open archive into a string in one piece.
Result ExtractToString(HZIP zip, int index, std::string& out) {
  ZIPENTRY e;
  // GetZipItem supplies the uncompressed size that the buffer is built from.
  if (const Result r = GetZipItem(zip, index, &e); r != kOk) return r;
  out.assign(size_t(e.unc_size) + 1, '\0');  // never empty, so the buffer is valid
  const Result r = UnzipItem(zip, index, out.data(), unsigned(out.size()));
  out.resize(size_t(e.unc_size));
  return r;
}

// All entries of an archive held in memory, by name.
std::map<std::wstring, std::string> ReadAll(const std::string& archive, const char* password = nullptr) {
  // Index -1 describes the archive as a whole, and its index field holds the entry count. A
  // repeated name keeps the later entry's bytes.
  std::map<std::wstring, std::string> files;
  HZIP zip = OpenZip(archive.data(), unsigned(archive.size()), password);
  EXPECT_NE(zip, nullptr);
  if (!zip) return files;
  ZIPENTRY all;
  EXPECT_EQ(GetZipItem(zip, -1, &all), kOk);
  for (int i = 0; i < all.index; ++i) {
    ZIPENTRY e;
    EXPECT_EQ(GetZipItem(zip, i, &e), kOk);
    std::string data;
    EXPECT_EQ(ExtractToString(zip, i, data), kOk) << i;
    files[e.name] = data;
  }
  EXPECT_EQ(CloseZip(zip), kOk);
  return files;
}

std::string MemoryArchive(const std::vector<std::pair<std::wstring, std::string>>& files,
                          const char* password = nullptr) {
  // A null file name with a capacity makes an archive in memory of at most 4 MiB.
  HZIP zip = CreateZip(nullptr, 4u << 20, password);
  EXPECT_NE(zip, nullptr);
  for (const auto& [name, data] : files) EXPECT_EQ(ZipAdd(zip, name.c_str(), data.data(), unsigned(data.size())), kOk);
  void* bytes = nullptr;
  unsigned length = 0;
  // ZipGetMemory finishes the archive; its bytes are copied into a string before CloseZip.
  EXPECT_EQ(ZipGetMemory(zip, &bytes, &length), kOk);
  std::string out(static_cast<const char*>(bytes), length);
  EXPECT_EQ(CloseZip(zip), kOk);
  return out;
}

class ZipTest : public TempDirTest {};

TEST_F(ZipTest, MemoryRoundTripKeepsEveryEntryAndChoosesTheMethodByExtension) {
  const std::string text = SampleBytes(100000, 1, true), noise = SampleBytes(70000, 2, false);
  HZIP zip = CreateZip(nullptr, 1u << 20, nullptr);
  ASSERT_NE(zip, nullptr);
  // The backslash becomes a slash inside the archive.
  ASSERT_EQ(ZipAdd(zip, L"docs\\notes.txt", text.data(), unsigned(text.size())), kOk);
  // The extension decides the method, case ignored: .txt deflates, while .ZIP is kept stored.
  ASSERT_EQ(ZipAdd(zip, L"inner.ZIP", text.data(), unsigned(text.size())), kOk);
  ASSERT_EQ(ZipAdd(zip, L"noise.png", noise.data(), unsigned(noise.size())), kOk);
  ASSERT_EQ(ZipAdd(zip, L"empty.txt", "", 0), kOk);
  ASSERT_EQ(ZipAddFolder(zip, L"folder"), kOk);
  void* bytes;
  unsigned length;
  ASSERT_EQ(ZipGetMemory(zip, &bytes, &length), kOk);
  const std::string archive(static_cast<const char*>(bytes), length);
  // After ZipGetMemory the archive is sealed, so further adds return kEnded.
  EXPECT_EQ(ZipAdd(zip, L"late.txt", "x", 1), kEnded);
  EXPECT_EQ(CloseZip(zip), kOk);

  HZIP reader = OpenZip(archive.data(), unsigned(archive.size()), nullptr);
  ASSERT_NE(reader, nullptr);
  ZIPENTRY e;
  ASSERT_EQ(GetZipItem(reader, -1, &e), kOk);
  // Five entries, and the whole-archive record has an empty name.
  EXPECT_EQ(e.index, 5);
  EXPECT_EQ(e.name[0], 0);
  ASSERT_EQ(GetZipItem(reader, 0, &e), kOk);
  EXPECT_STREQ(e.name, L"docs/notes.txt");
  EXPECT_LT(e.comp_size, e.unc_size * 9 / 10);  // deflated
  ASSERT_EQ(GetZipItem(reader, 1, &e), kOk);
  EXPECT_EQ(e.comp_size, e.unc_size);  // .ZIP is stored as it is
  ASSERT_EQ(GetZipItem(reader, 4, &e), kOk);
  EXPECT_STREQ(e.name, L"folder/");
  EXPECT_TRUE(e.attr & APP_CFG::kAttrDirectory);
  // Index 5 is one past the last entry, so the result is kArgs.
  EXPECT_EQ(GetZipItem(reader, 5, &e), kArgs);
  int index = -1;
  // A third argument of 1 ignores case, and with 0 the upper-case query is not found. A backslash
  // in the query still matches the stored slash.
  EXPECT_EQ(FindZipItem(reader, L"NOISE.PNG", 1, &index, &e), kOk);
  EXPECT_EQ(index, 2);
  EXPECT_EQ(FindZipItem(reader, L"NOISE.PNG", 0, &index, &e), kNotFound);
  EXPECT_EQ(FindZipItem(reader, L"docs\\notes.txt", 0, &index, &e), kOk);
  EXPECT_EQ(CloseZip(reader), kOk);

  const auto files = ReadAll(archive);
  EXPECT_EQ(files.at(L"docs/notes.txt"), text);
  EXPECT_EQ(files.at(L"inner.ZIP"), text);
  EXPECT_EQ(files.at(L"noise.png"), noise);
  EXPECT_EQ(files.at(L"empty.txt"), "");
}

TEST_F(ZipTest, ExtractsToMemoryInPieces) {
  const std::string data = SampleBytes(50000, 3, true);
  const std::string archive = MemoryArchive({{L"a.txt", data}});
  HZIP zip = OpenZip(archive.data(), unsigned(archive.size()), nullptr);
  ASSERT_NE(zip, nullptr);
  // Piece sizes that leave a remainder, equal the data, or exceed it; kMore means the buffer was
  // filled and more remains.
  for (unsigned piece : {7000u, 5000u, 50000u, 1u << 16}) {
    std::string out, buffer(piece, '\0');
    Result r;
    do {
      r = UnzipItem(zip, 0, buffer.data(), piece);
      ASSERT_TRUE(r == kOk || r == kMore) << std::hex << r;
      // Only the bytes still owed are taken from the last piece. With 7000-byte pieces, seven full
      // ones give 49000, and the final call supplies min(7000, 50000 - 49000) = 1000.
      out.append(buffer, 0, std::min<size_t>(piece, data.size() - out.size()));
    } while (r == kMore);
    EXPECT_EQ(out, data) << piece;
  }
  // A partial extraction to memory blocks extracting that entry elsewhere.
  std::string buffer(1000, '\0');
  ASSERT_EQ(UnzipItem(zip, 0, buffer.data(), 1000), kMore);
  // The entry stopped after 1000 bytes is mid-extraction, so extracting it to a file gives
  // kPartialUnzip.
  EXPECT_EQ(UnzipItem(zip, 0, WPath("a.txt").c_str()), kPartialUnzip);
  CloseZip(zip);
}

TEST_F(ZipTest, EncryptedEntriesNeedTheRightPasswordAndHeadersAreRandom) {
  const std::string data = SampleBytes(20000, 4, true);
  const std::string a = MemoryArchive({{L"secret.txt", data}, {L"raw.zip", data}}, "s3cret");
  const std::string b = MemoryArchive({{L"secret.txt", data}, {L"raw.zip", data}}, "s3cret");
  // Same second, same bytes, same password: only the random header differs.
  EXPECT_NE(a, b);
  EXPECT_EQ(ReadAll(a, "s3cret").at(L"secret.txt"), data);
  EXPECT_EQ(ReadAll(a, "s3cret").at(L"raw.zip"), data);

  // A wrong password and none at all both give kPassword, whether extracting to memory or to a
  // file.
  for (const char* password : {"wrong", static_cast<const char*>(nullptr)}) {
    HZIP zip = OpenZip(a.data(), unsigned(a.size()), password);
    ASSERT_NE(zip, nullptr);
    std::string out;
    EXPECT_EQ(ExtractToString(zip, 0, out), kPassword);
    EXPECT_EQ(UnzipItem(zip, 0, WPath("secret.txt").c_str()), kPassword);
    EXPECT_FALSE(fs::exists(Path("secret.txt")));  // nothing created
    CloseZip(zip);
  }
  // One wrong password in 256 passes the header's check byte, so among 3000
  // some are all but sure to; what they decrypt is noise, and that is still
  // a wrong password.
  for (int i = 0; i < 3000; ++i) {
    const std::string wrong = "wrong" + std::to_string(i);
    HZIP zip = OpenZip(a.data(), unsigned(a.size()), wrong.c_str());
    ASSERT_NE(zip, nullptr);
    std::string out;
    ASSERT_EQ(ExtractToString(zip, 0, out), kPassword) << wrong;
    CloseZip(zip);
  }
  ZIPENTRY e;
  HZIP zip = OpenZip(a.data(), unsigned(a.size()), "s3cret");
  ASSERT_EQ(GetZipItem(zip, 1, &e), kOk);
  // raw.zip is stored, so its compressed size is the data plus the 12-byte encryption header.
  EXPECT_EQ(e.comp_size, e.unc_size + 12);
  CloseZip(zip);
}

TEST_F(ZipTest, FileArchiveRewritesHeadersAndPipeArchiveUsesDescriptors) {
  const std::string data = SampleBytes(30000, 5, true);
  WriteFile(Path("src/skin.txt"), data);
  // The source is made read-only; the archive records this, and extraction below restores it.
  fs::permissions(Path("src/skin.txt"), fs::perms::owner_write, fs::perm_options::remove);
  HZIP zip = CreateZip(WPath("out.zip").c_str(), nullptr);
  ASSERT_NE(zip, nullptr);
  ASSERT_EQ(ZipAdd(zip, L"skin.txt", WPath("src/skin.txt").c_str()), kOk);
  // A missing source gives kNoFile without spoiling the archive, which still closes with kOk.
  EXPECT_EQ(ZipAdd(zip, L"missing.txt", WPath("src/none.txt").c_str()), kNoFile);
  ASSERT_EQ(CloseZip(zip), kOk);
  const std::string on_disk = ReadFile(Path("out.zip"));
  EXPECT_EQ(Get16(on_disk, 6) & 8, 0);  // sizes in the local header
  // Offset 14 of the local header holds the CRC, written in place once the data were known.
  EXPECT_EQ(Get32(on_disk, 14), crc32(0, reinterpret_cast<const Bytef*>(data.data()), uInt(data.size())));

  int pipe_fds[2];
  ASSERT_EQ(pipe(pipe_fds), 0);
  const int source = open(Path("src/skin.txt").c_str(), O_RDONLY);
  zip = CreateZipHandle(pipe_fds[1], nullptr);
  // The test's copy of the write end is closed at once, so the drain thread reaches end of file
  // when the zip handle stops writing.
  close(pipe_fds[1]);
  ASSERT_NE(zip, nullptr);
  std::string piped;
  // Reads while the archive is written, so writes never stall on a full pipe.
  std::thread drain([&] {
    char buffer[4096];
    for (ssize_t n; (n = read(pipe_fds[0], buffer, sizeof buffer)) > 0;) piped.append(buffer, size_t(n));
  });
  // The length is the whole file, so the source descriptor is left at its end.
  EXPECT_EQ(ZipAddHandle(zip, L"skin.txt", source, 30000), kOk);
  // The 10 promised bytes never come, so the add fails with kMissize. From then on the handle
  // answers kFailed, closing included.
  EXPECT_EQ(ZipAddHandle(zip, L"short.txt", source, 10), kMissize);  // the source is used up
  EXPECT_EQ(ZipAdd(zip, L"after.txt", "x", 1), kFailed);
  EXPECT_EQ(CloseZip(zip), kFailed);
  drain.join();
  close(pipe_fds[0]);
  close(source);
  // Bit 3 of the flags at offset 6 is set: a pipe cannot be rewound, so sizes and CRC follow the
  // data. The first entry still reads back in full.
  EXPECT_EQ(Get16(piped, 6) & 8, 8);  // data descriptor
  EXPECT_EQ(ReadAll(piped).at(L"skin.txt"), data);

  // Extraction to a file under the base folder keeps time and read-only state.
  HZIP reader = OpenZip(WPath("out.zip").c_str(), nullptr);
  ASSERT_NE(reader, nullptr);
  // Relative names given to UnzipItem land under this base, and missing folders such as deep/er
  // are created.
  ASSERT_EQ(SetUnzipBaseDir(reader, WPath("x").c_str()), kOk);
  ZIPENTRY e;
  ASSERT_EQ(GetZipItem(reader, 0, &e), kOk);
  EXPECT_TRUE(e.attr & APP_CFG::kAttrReadOnly);
  ASSERT_EQ(UnzipItem(reader, 0, L"deep/er/skin.txt"), kOk);
  EXPECT_EQ(ReadFile(Path("x/deep/er/skin.txt")), data);
  EXPECT_EQ(fs::status(Path("x/deep/er/skin.txt")).permissions() & fs::perms::owner_write, fs::perms::none);
  const auto written = fs::last_write_time(Path("src/skin.txt"));
  // duration_cast truncates, so the restored time must lie within a second of the source's.
  EXPECT_EQ(std::chrono::duration_cast<std::chrono::seconds>(fs::last_write_time(Path("x/deep/er/skin.txt")) - written)
                .count(),
            0);
  const int out = open(Path("copy.txt").c_str(), O_WRONLY | O_CREAT, 0644);
  // Writes the entry to an open descriptor instead of a path.
  EXPECT_EQ(UnzipItemHandle(reader, 0, out), kOk);
  close(out);
  EXPECT_EQ(ReadFile(Path("copy.txt")), data);
  CloseZip(reader);

  const int fd = open(Path("out.zip").c_str(), O_RDONLY);
  reader = OpenZipHandle(fd, nullptr);
  close(fd);  // the handle holds its own duplicate
  ASSERT_NE(reader, nullptr);
  std::string again;
  EXPECT_EQ(ExtractToString(reader, 0, again), kOk);
  EXPECT_EQ(again, data);
  CloseZip(reader);
}

TEST_F(ZipTest, HandlesAreCheckedAndMemoryArchivesHaveALimit) {
  ZIPENTRY e;
  // Null handles give kArgs. A missing file, or bytes that are not an archive, give a null handle.
  EXPECT_EQ(GetZipItem(nullptr, 0, &e), kArgs);
  EXPECT_EQ(ZipAdd(nullptr, L"a", "x", 1), kArgs);
  EXPECT_EQ(CloseZip(nullptr), kArgs);
  EXPECT_EQ(OpenZip(WPath("none.zip").c_str(), nullptr), nullptr);
  const std::string junk = "this is not an archive at all, just text";
  EXPECT_EQ(OpenZip(junk.data(), unsigned(junk.size()), nullptr), nullptr);

  const std::string archive = MemoryArchive({{L"a.txt", "abc"}});
  HZIP reader = OpenZip(archive.data(), unsigned(archive.size()), nullptr);
  HZIP writer = CreateZip(WPath("w.zip").c_str(), nullptr);
  ASSERT_NE(reader, nullptr);
  ASSERT_NE(writer, nullptr);
  // Reader and writer calls cannot be mixed, giving kZipMode either way, and only memory archives
  // offer ZipGetMemory.
  EXPECT_EQ(ZipAdd(reader, L"a", "x", 1), kZipMode);
  EXPECT_EQ(GetZipItem(writer, 0, &e), kZipMode);
  void* bytes;
  unsigned length;
  EXPECT_EQ(ZipGetMemory(writer, &bytes, &length), kNotMemory);
  // An empty name and a 261-character name are both refused as kArgs.
  EXPECT_EQ(ZipAdd(writer, L"", "x", 1), kArgs);
  EXPECT_EQ(ZipAdd(writer, std::wstring(261, L'n').c_str(), "x", 1), kArgs);
  CloseZip(reader);
  CloseZip(writer);

  // 5000 bytes of noise cannot fit in a 200-byte cap. The add reports kMemorySize, and the handle
  // stays failed for later adds.
  HZIP small = CreateZip(nullptr, 200, nullptr);
  const std::string big = SampleBytes(5000, 6, false);
  EXPECT_EQ(ZipAdd(small, L"big.bin", big.data(), unsigned(big.size())), kMemorySize);
  EXPECT_EQ(ZipAdd(small, L"a.txt", "a", 1), kFailed);
  CloseZip(small);
}

TEST_F(ZipTest, ResultTextsAreFixed) {
  const std::pair<Result, const char*> cases[] = {
      {kOk, "Success"},
      {kNoDuplicate, "Culdn't duplicate handle"},
      {kNoFile, "Couldn't create/open file"},
      {kMore, "Still more data to unzip"},
      {kCorrupt, "Zipfile is corrupt or not a zipfile"},
      {kPassword, "Correct password required"},
      {kArgs, "Caller: faulty arguments"},
      {kMemorySize, "Caller: not enough space allocated for memory zipfile"},
      {kZipMode, "Caller: mixing creation and opening of zip"},
      {kFlate, "Zip-bug: an internal error during flation"},
      {0x1234, "unknown zip result code"},
  };
  // Any code outside the known set maps to one generic text.
  for (const auto& [code, text] : cases) EXPECT_STREQ(ResultText(code), text) << std::hex << code;
}

TEST_F(ZipTest, EntryNamesNeverLeaveTheBaseFolder) {
  // Stored names on the left, the reported names on the right. Climbing ".." steps are dropped,
  // backslashes become slashes, and a drive prefix or leading slash is removed; "a/../.." reduces
  // to nothing.
  const std::pair<std::string, std::wstring> cases[] = {
      {"../../evil1.txt", L"evil1.txt"},
      {"../evil2.txt", L"evil2.txt"},
      {"..\\evil3.txt", L"evil3.txt"},
      {"a/../../evil4.txt", L"evil4.txt"},
      {"C:\\windows\\evil5.txt", L"windows/evil5.txt"},
      {"/etc/evil6.txt", L"etc/evil6.txt"},
      {"x/..\\..\\evil7.txt", L"evil7.txt"},
      {"a/../..", L""},
      {"ok/dir/fine.txt", L"ok/dir/fine.txt"},
  };
  std::vector<RawEntry> raw;
  // Each payload embeds its stored name, so the file read back proves which entry landed where.
  for (const auto& [stored, expected] : cases) raw.push_back(Stored(stored, "payload " + stored));
  const std::string archive = BuildArchive(raw);
  fs::create_directories(Path("base/inner"));
  HZIP zip = OpenZip(archive.data(), unsigned(archive.size()), nullptr);
  ASSERT_NE(zip, nullptr);
  ASSERT_EQ(SetUnzipBaseDir(zip, WPath("base/inner").c_str()), kOk);
  for (int i = 0; i < int(std::size(cases)); ++i) {
    ZIPENTRY e;
    ASSERT_EQ(GetZipItem(zip, i, &e), kOk);
    EXPECT_EQ(std::wstring(e.name), cases[i].second) << cases[i].first;
    // The reported name is the target, taken relative to the base set above.
    const Result r = UnzipItem(zip, i, e.name);
    // An empty name has no file to write, so extraction must fail.
    if (cases[i].second.empty()) {
      EXPECT_NE(r, kOk);
    } else {
      EXPECT_EQ(r, kOk) << cases[i].first;
      std::string expected(cases[i].second.begin(), cases[i].second.end());
      EXPECT_EQ(ReadFile(Path("base/inner/" + expected)), "payload " + cases[i].first);
    }
  }
  CloseZip(zip);
  // Nothing landed beside or above the base folder.
  for (const auto& entry : fs::recursive_directory_iterator(dir_)) {
    // Every path under the temporary folder, except base itself, must start with base/inner.
    if (entry.path() == Path("base")) continue;
    const std::string p = entry.path().string();
    EXPECT_EQ(p.rfind(Path("base/inner").string(), 0), 0u) << p;
  }
}

// Damaged variants of a good archive: each gives a result code, never a
// crash, hang or read outside the bytes.
TEST_F(ZipTest, DamagedArchivesGiveErrorCodes) {
  const std::string data = SampleBytes(40000, 7, true);
  const std::string good = MemoryArchive({{L"a.txt", data}});
  // With an empty comment, the 22-byte end record puts the directory offset 6 bytes from the end.
  // The damage below uses central-record fields (16 CRC, 20 and 24 sizes, 42 local offset, 10
  // method) and local-header fields (18 compressed size, 26 and 28 name and extra lengths, with
  // data after 30 plus both).
  const uint32_t directory = Get32(good, good.size() - 6);
  const size_t name_length = Get16(good, 26);
  const size_t data_at = 30 + name_length + Get16(good, 28);
  const uint32_t compressed = Get32(good, 18);

  // opens says whether OpenZip must succeed, and extract is the result then expected from
  // ExtractToString.
  struct Case {
    const char* what;
    std::function<void(std::string&)> damage;
    bool opens;
    Result extract;
  };
  // The entry counts sit 12 and 14 bytes from the end; claiming 9 with one record present makes
  // the open fail.
  const Case cases[] = {
      {"compressed size past the end", [&](std::string& b) { Put32(b, directory + 20, 0x7FFFFFFF); }, true, kCorrupt},
      {"uncompressed size too small", [&](std::string& b) { Put32(b, directory + 24, 100); }, true, kCorrupt},
      {"uncompressed size too large", [&](std::string& b) { Put32(b, directory + 24, 50000); }, true, kCorrupt},
      {"local header offset outside", [&](std::string& b) { Put32(b, directory + 42, 0x00FFFFFF); }, true, kCorrupt},
      {"wrong CRC", [&](std::string& b) { Put32(b, directory + 16, 0x12345678); }, true, kCorrupt},
      {"directory offset outside", [&](std::string& b) { Put32(b, b.size() - 6, 0x7FFFFFF0); }, false, kOk},
      {"directory size outside", [&](std::string& b) { Put32(b, b.size() - 10, 0x7FFFFFF0); }, false, kOk},
      {"more entries than records", [&](std::string& b) { b[b.size() - 12] = 9, b[b.size() - 14] = 9; }, false, kOk},
      {"garbage deflate data", [&](std::string& b) { std::memset(b.data() + data_at, 0xFF, 64); }, true, kFlate},
      {"stream cut short", [&](std::string& b) { Put32(b, directory + 20, compressed / 2); }, true, kCorrupt},
      {"unknown method", [&](std::string& b) { b[directory + 10] = 12; }, true, kFlate},
  };
  for (const Case& c : cases) {
    std::string bytes = good;
    c.damage(bytes);
    HZIP zip = OpenZip(bytes.data(), unsigned(bytes.size()), nullptr);
    ASSERT_EQ(zip != nullptr, c.opens) << c.what;
    if (!zip) continue;
    std::string out;
    EXPECT_EQ(ExtractToString(zip, 0, out), c.extract) << c.what;
    CloseZip(zip);
  }

  // A deflate stream that never ends: non-final stored blocks all the way.
  std::string endless;
  // Each five-byte header starts a non-final stored deflate block of length 4 (with its ones'
  // complement), followed by 4 bytes. 50 blocks give 200 bytes, matching the entry's uncompressed
  // size, yet a final block never arrives.
  for (int i = 0; i < 50; ++i) endless += std::string("\x00\x04\x00\xFB\xFF", 5) + "abcd";
  RawEntry e = Stored("endless.txt", std::string(200, 'a'));
  // Method 8 marks the entry deflated, so the block stream goes through inflation.
  e.method = 8;
  e.stored = endless;
  const std::string archive = BuildArchive({e});
  HZIP zip = OpenZip(archive.data(), unsigned(archive.size()), nullptr);
  ASSERT_NE(zip, nullptr);
  std::string out;
  EXPECT_EQ(ExtractToString(zip, 0, out), kCorrupt);
  CloseZip(zip);

  // Every truncation: opening fails or extraction reports an error.
  for (size_t cut = 0; cut < good.size(); cut += 97) {
    // Cuts every 97 bytes through the good archive: either the open fails or extraction does not
    // return kOk.
    const std::string bytes = good.substr(0, cut);
    HZIP z = OpenZip(bytes.data(), unsigned(bytes.size()), nullptr);
    if (!z) continue;
    std::string o;
    EXPECT_NE(ExtractToString(z, 0, o), kOk) << cut;
    CloseZip(z);
  }
}

// Archives from Info-ZIP zip and Python's zipfile read back, and ours pass
// their tests.
TEST_F(ZipTest, PeerToolsReadOursAndWeReadTheirs) {
  // Skipped rather than failed when a peer tool is absent.
  if (!HaveTool("zip") || !HaveTool("unzip") || !HaveTool("python3"))
    GTEST_SKIP() << "zip, unzip and python3 come with scripts/install-deps.sh";
  const std::string text = SampleBytes(60000, 8, true), noise = SampleBytes(3000, 9, false);
  WriteFile(Path("in/a.txt"), text);
  WriteFile(Path("in/sub/b.bin"), noise);
  const std::string d = dir_.string();
  // Peer archives: one recursive with a folder entry, one encrypted with -P, one with a comment
  // read from stdin, and one streamed from stdin under the name "-".
  ASSERT_TRUE(Shell("cd " + d + "/in && zip -q -r ../plain.zip a.txt sub"));
  ASSERT_TRUE(Shell("cd " + d + "/in && zip -q -P pw ../locked.zip a.txt sub/b.bin"));
  ASSERT_TRUE(Shell("cd " + d + "/in && echo 'a comment' | zip -q -z ../commented.zip a.txt"));
  ASSERT_TRUE(Shell("cd " + d + "/in && cat a.txt | zip -q ../streamed.zip -"));
  // The script writes deflated, stored and folder entries with a comment, an empty archive, and an
  // archive through a write-only stream that cannot seek.
  WriteFile(Path("make.py"),
            "import zipfile, sys, io\n"
            "d = sys.argv[1]\n"
            "text = open(d + '/in/a.txt', 'rb').read()\n"
            "with zipfile.ZipFile(d + '/py.zip', 'w', zipfile.ZIP_DEFLATED) as z:\n"
            "    z.writestr('deflated.txt', text)\n"
            "    z.writestr('stored.txt', text, compress_type=zipfile.ZIP_STORED)\n"
            "    z.writestr('dir/', b'')\n"
            "    z.comment = b'python comment'\n"
            "zipfile.ZipFile(d + '/empty.zip', 'w').close()\n"
            "class Pipe(io.RawIOBase):\n"
            "    def __init__(self): self.data = bytearray()\n"
            "    def writable(self): return True\n"
            "    def write(self, b): self.data += b; return len(b)\n"
            "p = Pipe()\n"
            "with zipfile.ZipFile(p, 'w', zipfile.ZIP_DEFLATED) as z:\n"
            "    z.writestr('piped.txt', text)\n"
            "open(d + '/piped.zip', 'wb').write(p.data)\n");
  ASSERT_TRUE(Shell("python3 " + d + "/make.py " + d));

  const std::map<std::string, std::map<std::wstring, std::string>> expected = {
      {"plain.zip", {{L"a.txt", text}, {L"sub/", ""}, {L"sub/b.bin", noise}}},
      {"locked.zip", {{L"a.txt", text}, {L"sub/b.bin", noise}}},
      {"commented.zip", {{L"a.txt", text}}},
      {"streamed.zip", {{L"-", text}}},
      {"py.zip", {{L"deflated.txt", text}, {L"stored.txt", text}, {L"dir/", ""}}},
      {"piped.zip", {{L"piped.txt", text}}},
      {"empty.zip", {}},
  };
  for (const auto& [file, contents] : expected) {
    const std::string bytes = ReadFile(Path(file));
    // Only locked.zip is encrypted. Counts must match first, so no extra entries slip through.
    const auto got = ReadAll(bytes, file == "locked.zip" ? "pw" : nullptr);
    ASSERT_EQ(got.size(), contents.size()) << file;
    for (const auto& [name, data] : contents) EXPECT_TRUE(got.count(name) && got.at(name) == data) << file;
  }
  // A peer's encryption also rejects a wrong password with kPassword.
  HZIP zip = OpenZip(WPath("locked.zip").c_str(), "nope");
  std::string out;
  EXPECT_EQ(ExtractToString(zip, 0, out), kPassword);
  CloseZip(zip);

  // Ours, plain and encrypted, on disk and through a pipe, for the peers.
  for (const char* password : {static_cast<const char*>(nullptr), "pw"}) {
    const std::string name = password ? "ours-locked.zip" : "ours.zip";
    zip = CreateZip(WPath(name).c_str(), password);
    ASSERT_EQ(ZipAdd(zip, L"a.txt", WPath("in/a.txt").c_str()), kOk);
    ASSERT_EQ(ZipAdd(zip, L"sub\\b.bin", noise.data(), unsigned(noise.size())), kOk);
    ASSERT_EQ(ZipAdd(zip, L"stored.zip", noise.data(), unsigned(noise.size())), kOk);
    // A non-ASCII name, expected on disk after unzip as its UTF-8 bytes.
    ASSERT_EQ(ZipAdd(zip, L"caf\u00e9.txt", "accent", 6), kOk);
    ASSERT_EQ(ZipAddFolder(zip, L"empty-dir"), kOk);
    ASSERT_EQ(CloseZip(zip), kOk);
    const std::string pw = password ? std::string(" -P ") + password : "";
    // unzip -t checks every entry's CRC without extracting.
    EXPECT_TRUE(Shell("unzip -tq" + pw + " " + d + "/" + name)) << name;
    ASSERT_TRUE(
        Shell("mkdir -p " + d + "/x-" + name + " && cd " + d + "/x-" + name + " && unzip -q" + pw + " ../" + name));
    EXPECT_EQ(ReadFile(Path("x-" + name + "/a.txt")), text);
    EXPECT_EQ(ReadFile(Path("x-" + name + "/sub/b.bin")), noise);
    EXPECT_EQ(ReadFile(Path("x-" + name + "/caf\xc3\xa9.txt")), "accent");
    EXPECT_TRUE(fs::is_directory(Path("x-" + name + "/empty-dir")));
  }
  WriteFile(Path("check.py"),
            "import zipfile, sys\n"
            "z = zipfile.ZipFile(sys.argv[1])\n"
            "assert z.testzip() is None\n"
            "assert z.read('sub/b.bin') == open(sys.argv[2], 'rb').read()\n"
            "assert 'caf\\u00e9.txt' in z.namelist()\n");
  // Python must find no bad entry, the same bytes for sub/b.bin, and the accented name intact.
  EXPECT_TRUE(Shell("python3 " + d + "/check.py " + d + "/ours.zip " + d + "/in/sub/b.bin"));

  int pipe_fds[2];
  ASSERT_EQ(pipe(pipe_fds), 0);
  // An encrypted archive written through a pipe must pass unzip's test as well.
  zip = CreateZipHandle(pipe_fds[1], "pw");
  close(pipe_fds[1]);
  std::string piped;
  std::thread drain([&] {
    char buffer[4096];
    for (ssize_t n; (n = read(pipe_fds[0], buffer, sizeof buffer)) > 0;) piped.append(buffer, size_t(n));
  });
  EXPECT_EQ(ZipAdd(zip, L"a.txt", text.data(), unsigned(text.size())), kOk);
  EXPECT_EQ(CloseZip(zip), kOk);
  drain.join();
  close(pipe_fds[0]);
  WriteFile(Path("piped-ours.zip"), piped);
  EXPECT_TRUE(Shell("unzip -tq -P pw " + d + "/piped-ours.zip"));
}

}  // namespace
