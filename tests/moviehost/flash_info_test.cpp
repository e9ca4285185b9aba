// The header reader on hand-made headers: sizes, compression, truncation of
// the twips division, and files that are not movies.
#include <gtest/gtest.h>
#include <zlib.h>

#include "fixtures.h"
#include "moviehost/flash_info.h"

namespace {

// A header with the rectangle's fields written with `nbits` bits each.
std::vector<uint8_t> Header(const char* sig, uint32_t length, int nbits, std::array<int32_t, 4> rect) {
  // A ZWS header is the plain FWS header with the same fields, converted afterwards, so this
  // recursion runs exactly once.
  if (sig[0] == 'Z') return fixtures::StoredAsZws(Header("FWS", length, nbits, rect));
  std::vector<uint8_t> body;
  uint64_t acc = 0;
  int used = 0;
  // Appends the low `n` bits of `v`, most significant first, to `acc`. Every eighth bit flushes a
  // whole byte into `body`, so fields run on across byte boundaries.
  auto put = [&](uint32_t v, int n) {
    for (int i = n - 1; i >= 0; --i) {
      acc = acc << 1 | ((v >> i) & 1);
      if (++used == 8) body.push_back(uint8_t(acc)), acc = 0, used = 0;
    }
  };
  // The five-bit field width comes first. With nbits 15 the rectangle takes 5 + 4 * 15 = 65 bits,
  // which fills nine bytes.
  put(nbits, 5);
  // Only the low nbits bits of each cast bound are written, which is its two's complement at that
  // width. For example, -30 at 7 bits is 98, 1100010.
  for (int32_t v : rect) put(uint32_t(v), nbits);
  // A part-filled last byte is moved to its high bits and padded with zero bits.
  if (used) body.push_back(uint8_t(acc << (8 - used)));
  // The rate is 24.0 as a little-endian 8.8 fixed-point value, and the frame count is 1.
  body.insert(body.end(), {0, 24, 1, 0});  // frame rate, frame count
  // Signature, version 8, then the declared length little-endian. The length is never checked
  // against the real size, so a test can claim 12345 bytes.
  std::vector<uint8_t> file = {uint8_t(sig[0]), uint8_t(sig[1]), uint8_t(sig[2]), 8};
  for (int i = 0; i < 4; ++i) file.push_back(uint8_t(length >> (8 * i)));
  // For CWS only the part after the eight-byte header is zlib-compressed. compressBound sizes the
  // buffer, and the resize trims it to what compress wrote.
  if (sig[0] == 'C') {
    uLongf size = compressBound(uLong(body.size()));
    std::vector<uint8_t> z(size);
    compress(z.data(), &size, body.data(), uLong(body.size()));
    z.resize(size);
    body = z;
  }
  file.insert(file.end(), body.begin(), body.end());
  return file;
}

// Every output starts at 7777, so a test can tell whether the reader wrote it.
struct Info {
  int result;
  uint32_t version = 7777, length = 7777, width = 7777, height = 7777;
  int32_t compressed = 7777;
};

Info Read(const std::vector<uint8_t>& bytes) {
  const std::string path = fixtures::WriteFile("info.swf", bytes);
  // Each byte becomes one wide character.
  const std::wstring wide(path.begin(), path.end());
  Info i;
  i.result = SWF::GetFlashInfo(wide.c_str(), &i.version, &i.length, &i.width, &i.height, &i.compressed);
  return i;
}

TEST(GetFlashInfo, ReadsPlainAndCompressedHeaders) {
  for (const char* sig : {"FWS", "CWS", "ZWS"}) {
    // Bounds 0..11000 by 0..8000 twips give 550 x 400 pixels at 20 twips a pixel. 11000 is below
    // 2^14, so 15 signed bits hold it.
    const Info i = Read(Header(sig, 12345, 15, {0, 11000, 0, 8000}));
    EXPECT_EQ(i.result, 1) << sig;
    EXPECT_EQ(i.version, 8u) << sig;
    EXPECT_EQ(i.length, 12345u) << sig;
    EXPECT_EQ(i.compressed, sig[0] == 'F' ? 0 : 1) << sig;
    EXPECT_EQ(i.width, 550u) << sig;
    EXPECT_EQ(i.height, 400u) << sig;
  }
}

TEST(GetFlashInfo, NarrowPathsAreTheFileNameBytes) {
  // A Latin-1 byte that is not UTF-8, and UTF-8 letters.
  const std::string path =
      fixtures::WriteFile("caf\xe9-\xc3\xa9t\xc3\xa9.swf", Header("CWS", 100, 15, {0, 11000, 0, 8000}));
  uint32_t w = 0, h = 0;
  EXPECT_EQ(SWF::GetFlashInfo(path.c_str(), nullptr, nullptr, &w, &h, nullptr), 1);
  EXPECT_EQ(w, 550u);
  EXPECT_EQ(h, 400u);
  // The cast picks the narrow overload for a null path.
  EXPECT_EQ(SWF::GetFlashInfo(static_cast<const char*>(nullptr), nullptr, nullptr, &w, &h, nullptr), 0);
}

// Order is xmin, xmax, ymin, ymax. With -30..10, -30 / 20 truncates to -1 and 10 / 20 to 0, giving
// 1, whereas 40 / 20 would give 2. With 19..41, 2 - 0 = 2, whereas 22 / 20 gives 1.
TEST(GetFlashInfo, SizesTruncateEachBoundBeforeSubtracting) {
  struct Case {
    int nbits;
    std::array<int32_t, 4> rect;
    uint32_t width, height;
  };
  for (const Case& c :
       {Case{0, {0, 0, 0, 0}, 0, 0}, Case{7, {-30, 10, -30, 10}, 1, 1}, Case{16, {-20, 39, 19, 41}, 2, 2}}) {
    const Info i = Read(Header("FWS", 100, c.nbits, c.rect));
    EXPECT_EQ(i.result, 1);
    EXPECT_EQ(i.width, c.width) << c.rect[0] << ".." << c.rect[1];
    EXPECT_EQ(i.height, c.height);
  }
}

TEST(GetFlashInfo, RefusesOtherFilesWithoutTouchingOutputs) {
  const Info png = Read({0x89, 'P', 'N', 'G', 13, 10, 26, 10, 0, 0, 0, 13});
  EXPECT_EQ(png.result, 0);
  EXPECT_EQ(png.version, 7777u);
  EXPECT_EQ(png.width, 7777u);
  EXPECT_EQ(png.compressed, 7777);
  uint32_t w = 1;
  // A missing file also returns 0 and leaves `w` at 1.
  EXPECT_EQ(SWF::GetFlashInfo(L"/nonexistent/movie.swf", nullptr, nullptr, &w, nullptr, nullptr), 0);
  EXPECT_EQ(w, 1u);
}

TEST(GetFlashInfo, SkipsNullOutputsAndReadsMissingBytesAsZero) {
  const std::string path = fixtures::WriteFile("short.swf", Header("FWS", 100, 15, {0, 11000, 0, 8000}));
  const std::wstring wide(path.begin(), path.end());
  uint32_t w = 0, h = 0;
  EXPECT_EQ(SWF::GetFlashInfo(wide.c_str(), nullptr, nullptr, &w, &h, nullptr), 1);
  EXPECT_EQ(w, 550u);
  EXPECT_EQ(h, 400u);
  // Cut inside the rectangle: what is missing reads as zero bits.
  auto cut = Header("FWS", 100, 15, {0, 11000, 0, 8000});
  // Ten bytes keep the header plus 16 rectangle bits: the width field and 11 bits of xmin. ymin
  // and ymax both read as zero.
  cut.resize(10);
  const Info i = Read(cut);
  EXPECT_EQ(i.result, 1);
  EXPECT_EQ(i.height, 0u);
}

}  // namespace
