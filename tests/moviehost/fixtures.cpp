/*
 * Shared helpers for the moviehost tests: writing bytes to a temporary file, re-encoding a movie's
 * body as LZMA, a ready-made red-square movie, capturing platform reports, and counting this
 * process's threads on Linux.
 */
#include "fixtures.h"

#include <dirent.h>
#include <lzma.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <thread>

namespace fixtures {

std::string WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) {
  const char* tmp = std::getenv("TMPDIR");
  // The process id in the name keeps the files of concurrent test processes apart.
  const std::string path = std::string(tmp ? tmp : "/tmp") + "/moviehost-" + std::to_string(getpid()) + "-" + name;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  // With no bytes nothing is written, and the file is left created and empty.
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  return path;
}

std::vector<uint8_t> StoredAsZws(const std::vector<uint8_t>& plain) {
  lzma_options_lzma options;
  lzma_lzma_preset(&options, 6);
  lzma_stream z = LZMA_STREAM_INIT;
  if (lzma_alone_encoder(&z, &options) != LZMA_OK) throw std::runtime_error("no LZMA encoder");
  // Twice the input plus 1024 bytes leaves room for a body that does not compress.
  std::vector<uint8_t> alone(plain.size() * 2 + 1024);
  // The first 8 bytes are the signature, version and length. Only the body after them is
  // compressed.
  z.next_in = plain.data() + 8;
  z.avail_in = plain.size() - 8;
  z.next_out = alone.data();
  z.avail_out = alone.size();
  const lzma_ret result = lzma_code(&z, LZMA_FINISH);
  alone.resize(z.total_out);
  lzma_end(&z);
  if (result != LZMA_STREAM_END) throw std::runtime_error("LZMA encoding failed");
  // liblzma's "alone" form is 5 property bytes, an 8-byte size and the
  // stream; the movie keeps the stream's length, the properties and the stream.
  const size_t stream = alone.size() - 13;
  // The header is copied unchanged except for its first letter, so the length field still gives
  // the uncompressed size.
  std::vector<uint8_t> out(plain.begin(), plain.begin() + 8);
  out[0] = 'Z';
  // The compressed length is written as 4 little-endian bytes.
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(stream >> (8 * i)));
  out.insert(out.end(), alone.begin(), alone.begin() + 5);
  out.insert(out.end(), alone.begin() + 13, alone.end());
  return out;
}

std::vector<uint8_t> RedSquare(bool compressed) {
  swfwriter::Writer w(8, 200, 100, 30);
  swfwriter::Fill red;
  red.color = {255, 0, 0, 255};
  const uint16_t square = w.Shape({swfwriter::Path::Rect(20, 20, 50, 50)}, red);
  w.PlaceObject(1, {square});
  w.ShowFrame();
  return w.Finish(compressed);
}

Reports::Reports() {
  // The sink appends "caption: text" under the mutex, so it can be called from any thread. The
  // previous sink is kept and restored in the destructor, so instances must end in the reverse
  // order they began.
  previous_ = platform::SetReportSink([this](const std::string& text, const std::string& caption) {
    std::lock_guard lock(mutex_);
    lines_.push_back(caption + ": " + text);
  });
}

Reports::~Reports() { platform::SetReportSink(previous_); }

// Returns a copy taken under the lock.
std::vector<std::string> Reports::Lines() {
  std::lock_guard lock(mutex_);
  return lines_;
}

int Threads() {
  int n = 0;
  if (DIR* d = opendir("/proc/self/task")) {
    while (dirent* e = readdir(d)) n += e->d_name[0] != '.';
    closedir(d);
  }
  return n;
}

int ThreadsSettleAt(int expected) {
  int n = Threads();
  // Polls up to 1000 times, 10 ms apart, so the wait lasts about 10 s at most. The last count is
  // returned, and it may still differ from expected.
  for (int i = 0; i < 1000 && n != expected; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    n = Threads();
  }
  return n;
}

}  // namespace fixtures
