// Path functions, file descriptors and folder lists.
#include "corekit/path.h"

#include <thread>

#include "corekit/file_info.h"
#include "corekit/file_info_array.h"
#include "test_support.h"

namespace {

using namespace APP_CFG;
using namespace corekit_test;

// Each case runs through both overloads, which must agree: the three-argument form writes to a
// separate buffer and returns 1, and the two-argument form rewrites its buffer in place. Relative
// paths join the base "/app" and absolute ones ignore it. Outer spaces are trimmed, backslashes
// become slashes, "." steps and a trailing slash vanish, and ".." may climb above the base, so
// "../up.lmp" gives "/up.lmp". A blank path gives "" and still returns 1.
TEST(PathTest, NormalizeResolvesUnderTheBase) {
  const struct {
    const wchar_t* path;
    const wchar_t* expected;
  } cases[] = {
      {L"skins/a.lmp", L"/app/skins/a.lmp"},
      {L"a.lmp", L"/app/a.lmp"},
      {L"  skins\\x\\..\\b.lmp  ", L"/app/skins/b.lmp"},
      {L"./skins/./c.lmp/", L"/app/skins/c.lmp"},
      {L"../up.lmp", L"/up.lmp"},
      {L"/abs/../d.lmp", L"/d.lmp"},
      {L"/", L"/"},
      {L"   ", L""},
      {L"", L""},
  };
  for (const auto& c : cases) {
    wchar_t out[kMaxPath];
    EXPECT_EQ(Path::Normalize(out, c.path, L"/app"), 1) << c.path;
    EXPECT_STREQ(out, c.expected) << c.path;
    wchar_t in_place[kMaxPath];
    std::wcscpy(in_place, c.path);
    Path::Normalize(in_place, L"/app");
    EXPECT_STREQ(in_place, c.expected);
  }
  // Too long for the buffer: refused and emptied, never cut.
  wchar_t out[kMaxPath];
  // 300 characters cannot fit after "/app/", so the call returns 0 and leaves an empty string
  // rather than a shortened path.
  const std::wstring long_name(300, L'n');
  EXPECT_EQ(Path::Normalize(out, long_name.c_str(), L"/app"), 0);
  EXPECT_STREQ(out, L"");
  // With no base, a slash plus 258 characters (259 in all) is accepted, and one character more is
  // refused; this pins the exact length limit.
  EXPECT_EQ(Path::Normalize(out, (L"/" + std::wstring(258, L'n')).c_str(), nullptr), 1);
  EXPECT_EQ(Path::Normalize(out, (L"/" + std::wstring(259, L'n')).c_str(), nullptr), 0);
}

// The target is named as seen from the source folder. A target below the source starts with "./",
// a sibling climbs with "../", and equal folders give "."; a trailing slash or backslashes in the
// source change nothing.
TEST(PathTest, RelativizeAndComponents) {
  const struct {
    const wchar_t *from, *to, *expected;
  } cases[] = {
      {L"/a/b", L"/a/b/c/d", L"./c/d"}, {L"/a/b", L"/a/x", L"../x"},   {L"/a/b/", L"/a/b", L"."},
      {L"/a", L"/z/y", L"../z/y"},      {L"\\a\\b", L"/a/c", L"../c"},
  };
  for (const auto& c : cases) {
    wchar_t out[kMaxPath];
    EXPECT_EQ(Path::Relativize(out, c.from, c.to), 1) << c.from << " " << c.to;
    EXPECT_STREQ(out, c.expected);
  }
  wchar_t out[kMaxPath];
  // Both paths must be absolute; a relative target is refused with 0.
  EXPECT_EQ(Path::Relativize(out, L"/a", L"relative/b"), 0);

  EXPECT_EQ(Path::GetFileName(out, L"/x/y.txt"), 1);
  EXPECT_STREQ(out, L"y.txt");
  // GetRootFolder gives the containing folder without a trailing slash, and only a nonzero result
  // is required. A top-level entry gives "/", and the root itself has no container, so it returns
  // 0.
  EXPECT_NE(Path::GetRootFolder(out, L"/x/y.txt"), 0);
  EXPECT_STREQ(out, L"/x");
  EXPECT_NE(Path::GetRootFolder(out, L"\\x"), 0);
  EXPECT_STREQ(out, L"/");
  EXPECT_EQ(Path::GetRootFolder(out, L"/"), 0);
}

class FileTest : public TempDirTest {};

// The file is left owner-readable only, yet RemoveFile still deletes it. Once it is gone, IsValid
// reports 0 and a second removal returns 0.
TEST_F(FileTest, RemoveFileDeletesReadOnlyFiles) {
  WriteFile(Path("ro.txt"), "x");
  fs::permissions(Path("ro.txt"), fs::perms::owner_read);
  EXPECT_EQ(Path::IsValid(WPath("ro.txt").c_str()), 1);
  EXPECT_EQ(Path::RemoveFile(WPath("ro.txt").c_str()), 1);
  EXPECT_FALSE(fs::exists(Path("ro.txt")));
  EXPECT_EQ(Path::IsValid(WPath("ro.txt").c_str()), 0);
  EXPECT_EQ(Path::RemoveFile(WPath("ro.txt").c_str()), 0);
}

TEST_F(FileTest, DescriptorOfAFiveByteFile) {
  WriteFile(Path("sub/.hidden.txt"), "hello");
  // Removing owner write makes IsReadOnly true; the leading dot of the name is what IsHidden
  // reports.
  fs::permissions(Path("sub/.hidden.txt"), fs::perms::owner_write, fs::perm_options::remove);
  // The doubled slash does not survive: GetFilePath returns the single-slash form, and root,
  // directory (with its trailing slash), name, short name and extension are all split from it.
  CFileInfo info(WPath("sub//.hidden.txt").c_str());
  EXPECT_EQ(info.IsEmpty(), 0);
  EXPECT_EQ(info.GetLength64(), 5u);
  EXPECT_EQ(std::wstring(info.GetFilePath()), WPath("sub/.hidden.txt"));
  EXPECT_EQ(std::wstring(info.GetFileRoot()), WPath("sub"));
  EXPECT_EQ(std::wstring(info.GetFileDir()), WPath("sub") + L"/");
  EXPECT_STREQ(info.GetFileName(), L".hidden.txt");
  // Only the part after the last dot is dropped, so ".hidden.txt" keeps ".hidden" rather than
  // becoming empty.
  EXPECT_STREQ(info.GetFileShortName(), L".hidden");
  EXPECT_STREQ(info.GetFileExt(), L".txt");
  EXPECT_EQ(info.IsHidden(), 1);
  EXPECT_EQ(info.IsReadOnly(), 1);
  EXPECT_EQ(info.IsDirectory(), 0);
  EXPECT_EQ(info.GetCRC(0, 1, nullptr, nullptr), 0x3610A686u);  // CRC-32 of "hello"
  EXPECT_EQ(info.GetCRC(0, 0, nullptr, nullptr), 0x3610A686u);  // complemented once only
  // "hell" + "o" zero-extended, as little-endian words.
  EXPECT_EQ(info.GetChecksum(0, 1, nullptr, nullptr), 0x6C6C6568u + 0x6Fu);

  // A missing file and a path too long to hold both give an empty descriptor; the missing one also
  // reports kAttrUnknown.
  CFileInfo missing(WPath("none").c_str());
  EXPECT_EQ(missing.IsEmpty(), 1);
  EXPECT_EQ(missing.GetAttributes(), kAttrUnknown);
  CFileInfo folder(WPath("sub").c_str());
  EXPECT_EQ(folder.IsDirectory(), 1);
  const std::wstring long_path = WPath(std::string(300, 'n'));
  CFileInfo too_long(long_path.c_str());
  EXPECT_EQ(too_long.IsEmpty(), 1);
}

// The first argument is a byte count, and a count of 0 reads to the end. The second argument
// starts afresh when 1 and resumes the previous pass when 0. progress accumulates bytes read,
// first 40000 and then 100000.
TEST_F(FileTest, ChecksumAndCrcResumeAndStopOnCancel) {
  const std::string data = SampleBytes(100000, 11, false);
  WriteFile(Path("big.bin"), data);
  CFileInfo info(WPath("big.bin").c_str());
  std::atomic<unsigned long> progress{0};
  // In two steps, then whole: the same value.
  info.GetCRC(40000, 1, nullptr, &progress);
  EXPECT_EQ(progress.load(), 40000u);
  const uint32_t resumed = info.GetCRC(0, 0, nullptr, &progress);
  EXPECT_EQ(progress.load(), 100000u);
  EXPECT_EQ(resumed, info.GetCRC(0, 1, nullptr, nullptr));
  // The comma operator discards the 13-byte first pass and keeps the resumed total. 13 is not a
  // multiple of four, so the split falls inside a word, and the sum must still equal one whole
  // pass.
  const uint32_t sum_in_steps = (info.GetChecksum(13, 1, nullptr, nullptr), info.GetChecksum(0, 0, nullptr, nullptr));
  EXPECT_EQ(sum_in_steps, info.GetChecksum(0, 1, nullptr, nullptr));

  const std::atomic<int> cancel{1};
  progress = 0;
  // A new descriptor carries no resume state from info. With cancel already set, no bytes are read
  // and progress stays 0.
  CFileInfo fresh(WPath("big.bin").c_str());
  EXPECT_EQ(fresh.GetCRC(0, 1, &cancel, &progress), 0xFFFFFFFFu);  // nothing read
  EXPECT_EQ(progress.load(), 0u);
}

TEST_F(FileTest, AddDirListsInTheAskedOrder) {
  WriteFile(Path("root/b.lmp"), "bb");
  WriteFile(Path("root/A.LMP"), "aaaa");
  WriteFile(Path("root/note.txt"), "n");
  WriteFile(Path("root/sub/c.lmp"), "c");
  WriteFile(Path("root/sub/deeper/d.lmp"), "ddd");
  fs::create_directories(Path("root/x.lmp"));  // a folder matching the pattern
  const std::wstring root = WPath("root");

  auto names = [](const CFileInfoArray& list) {
    std::vector<std::wstring> out;
    for (const CFileInfo& info : list) out.push_back(info.GetFileName());
    return out;
  };
  CFileInfoArray found;
  std::atomic<unsigned long> progress{0};
  // The arguments after the pattern are: recurse, sort order (0 keeps the walk order), include
  // folders, a cancel flag, and a counter that advances once per entry added. Matching ignores
  // case, so A.LMP counts, and the folder x.lmp stays out because folders were not asked for.
  EXPECT_EQ(found.AddDir(root.c_str(), L"*.lmp", 1, 0, 0, nullptr, &progress), 4u);
  EXPECT_EQ(progress.load(), 4u);
  // Files of sub-folders come before those of the folder itself.
  EXPECT_EQ(names(found), (std::vector<std::wstring>{L"d.lmp", L"c.lmp", L"A.LMP", L"b.lmp"}));

  CFileInfoArray by_path;
  by_path.AddDir(root.c_str(), L"*.lmp", 1, CFileInfoArray::kOrderByPathAscending, 0, nullptr, nullptr);
  for (size_t i = 1; i < by_path.GetSize(); ++i)
    EXPECT_LT(std::wstring(by_path[i - 1].GetFilePath()), std::wstring(by_path[i].GetFilePath()));
  CFileInfoArray descending;
  descending.AddDir(root.c_str(), L"*.lmp", 1, CFileInfoArray::kOrderByPathDescending, 0, nullptr, nullptr);
  for (size_t i = 1; i < descending.GetSize(); ++i)
    EXPECT_GT(std::wstring(descending[i - 1].GetFilePath()), std::wstring(descending[i].GetFilePath()));
  CFileInfoArray by_length;
  by_length.AddDir(root.c_str(), L"*.lmp", 1, CFileInfoArray::kOrderByLengthAscending, 0, nullptr, nullptr);
  // Ascending length follows the sizes written above: c is 1 byte, b 2, d 3 and A 4.
  EXPECT_EQ(names(by_length), (std::vector<std::wstring>{L"c.lmp", L"b.lmp", L"d.lmp", L"A.LMP"}));

  CFileInfoArray with_folders;
  // Without recursion but with folders, the folders come first and are listed whatever the
  // pattern.
  EXPECT_EQ(with_folders.AddDir(root.c_str(), L"*.lmp", 0, 0, 1, nullptr, nullptr), 4u);  // sub, x.lmp, 2 files
  // AddFile returns the index of the new element, here 4 after four found; a missing path is still
  // appended, as an empty descriptor.
  EXPECT_EQ(with_folders.AddFile(WPath("root/none").c_str(), 0), 4u);
  EXPECT_EQ(with_folders[4].IsEmpty(), 1);
  EXPECT_EQ(with_folders[0].IsDirectory(), 1);

  CFileInfoArray none;
  // A missing folder, and a cancel flag set before the walk, both yield 0 entries.
  EXPECT_EQ(none.AddDir(WPath("missing").c_str(), L"*", 1, 0, 1, nullptr, nullptr), 0u);
  const std::atomic<int> cancel{1};
  EXPECT_EQ(none.AddDir(root.c_str(), L"*", 1, 0, 0, &cancel, nullptr), 0u);

  // A worker fills a list while this thread watches the shared counter.
  CFileInfoArray threaded;
  std::atomic<unsigned long> seen{0};
  // Joining before reading makes every increment by the worker visible. The counter then equals
  // the list size, one step per entry.
  std::thread worker([&] { threaded.AddDir(root.c_str(), L"*", 1, 0, 0, nullptr, &seen); });
  worker.join();
  EXPECT_EQ(seen.load(), threaded.GetSize());
}

// A star matches any run, including none, and a question mark matches exactly one character. "*.*"
// also matches a name with no dot, and case is ignored.
TEST(PatternTest, WildcardsIgnoreCase) {
  const struct {
    const wchar_t *name, *pattern;
    bool match;
  } cases[] = {
      {L"skin.LMP", L"*.lmp", true}, {L"skin.lmpx", L"*.lmp", false}, {L"a", L"?", true},      {L"ab", L"?", false},
      {L"noext", L"*.*", true},      {L"a.b.c", L"*.c", true},        {L"abc", L"a*c*", true}, {L"abd", L"a*c", false},
  };
  for (const auto& c : cases) EXPECT_EQ(MatchesPattern(c.name, c.pattern), c.match) << c.name << " " << c.pattern;
}

}  // namespace
