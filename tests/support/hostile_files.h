// Small files that ask for too much or are not files at all, made by the
// tests themselves: pictures whose headers claim huge sizes, and a FIFO whose
// writer waits in a thread, so that code which wrongly reads it gets a few
// bytes and an end of file instead of waiting forever (the test then fails
// instead of hanging). Link zlib.
#pragma once

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <fstream>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

namespace test_support {

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A valid grey progressive JPEG (one DC scan of zero differences) of the size
// given; decoders keep a progressive picture's coefficients whole, sized by
// the header, before reading its few bytes of data.
inline std::vector<uint8_t> ProgressiveJpegClaiming(uint16_t width, uint16_t height) {
  std::vector<uint8_t> b = {0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x43, 0x00};  // SOI, DQT of 64 ones
  b.insert(b.end(), 64, 1);
  const uint8_t hi = uint8_t(height >> 8), hl = uint8_t(height), wi = uint8_t(width >> 8), wl = uint8_t(width);
  for (uint8_t x : {0xFF, 0xC2, 0x00, 0x0B, 0x08, int(hi), int(hl), int(wi), int(wl), 0x01, 0x01, 0x11, 0x00})
    b.push_back(x);                                         // SOF2: 8 bits, one component
  b.insert(b.end(), {0xFF, 0xC4, 0x00, 0x14, 0x00, 0x01});  // DHT: DC table 0, one 1-bit code...
  b.insert(b.end(), 15, 0);
  b.push_back(0x00);                                                                // ...for category 0
  b.insert(b.end(), {0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00});  // SOS: DC first scan
  b.insert(b.end(), 8, 0x00);                                                       // 64 blocks' zero differences
  b.insert(b.end(), {0xFF, 0xD9});
  return b;
}

// A grey PNG whose header claims the size given, with the first rows of data
// only: a decoder that believes the header allocates the whole picture first.
inline std::vector<uint8_t> PngClaiming(uint32_t width, uint32_t height) {
  std::vector<uint8_t> b = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  auto chunk = [&b](const char* type, const std::vector<uint8_t>& data) {
    for (int shift : {24, 16, 8, 0}) b.push_back(uint8_t(data.size() >> shift));
    const size_t start = b.size();
    b.insert(b.end(), type, type + 4);
    b.insert(b.end(), data.begin(), data.end());
    const uLong crc = crc32(0, &b[start], uInt(b.size() - start));
    for (int shift : {24, 16, 8, 0}) b.push_back(uint8_t(crc >> shift));
  };
  std::vector<uint8_t> header;
  for (uint32_t v : {width, height})
    for (int shift : {24, 16, 8, 0}) header.push_back(uint8_t(v >> shift));
  header.insert(header.end(), {8, 0, 0, 0, 0});  // 8-bit grey, not interlaced
  chunk("IHDR", header);
  const std::vector<uint8_t> rows(size_t(width + 1) * 2, 0);  // two rows, filter byte first
  std::vector<uint8_t> packed(compressBound(uLong(rows.size())));
  uLongf size = uLongf(packed.size());
  compress(packed.data(), &size, rows.data(), uLong(rows.size()));
  packed.resize(size);
  chunk("IDAT", packed);
  chunk("IEND", {});
  return b;
}

// A FIFO at `path` with a writer waiting for a reader in a thread of its own.
class WaitingFifo {
 public:
  explicit WaitingFifo(std::string path) : path_(std::move(path)) {
    mkfifo(path_.c_str(), 0600);
    // Reaches the FIFO even after its name is gone.
    handle_ = open(path_.c_str(), O_PATH | O_CLOEXEC);
    writer_ = std::thread([this] {
      // A reader that looked and closed at once leaves the write to fail
      // with SIGPIPE: held back here and taken before the thread ends.
      sigset_t pipe;
      sigemptyset(&pipe);
      sigaddset(&pipe, SIGPIPE);
      pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
      const int fd = open(path_.c_str(), O_WRONLY | O_CLOEXEC);
      if (fd < 0) return;
      [[maybe_unused]] const auto n = write(fd, "not a picture", 13);
      close(fd);
      const timespec now{};
      sigtimedwait(&pipe, nullptr, &now);
    });
  }
  ~WaitingFifo() {
    // Open the reading end once, so a writer still waiting goes on and ends.
    const int fd = open(("/proc/self/fd/" + std::to_string(handle_)).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    writer_.join();
    if (fd >= 0) close(fd);
    close(handle_);
    unlink(path_.c_str());
  }
  WaitingFifo(const WaitingFifo&) = delete;
  WaitingFifo& operator=(const WaitingFifo&) = delete;

  const std::string& Path() const { return path_; }

 private:
  std::string path_;
  int handle_ = -1;
  std::thread writer_;
};

}  // namespace test_support
