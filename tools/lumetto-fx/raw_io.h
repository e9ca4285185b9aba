// Raw frame input and all-or-nothing file output for lumetto-fx.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace fx {

// Reads frames of a fixed size from a file or standard input ("-").
class FrameReader {
 public:
  FrameReader() = default;
  FrameReader(const FrameReader&) = delete;
  FrameReader& operator=(const FrameReader&) = delete;
  ~FrameReader();

  // Opens the input; for a regular file also checks that it holds a whole
  // number of frames. Returns false with a message in `error`.
  bool Open(const std::string& path, size_t frame_bytes, std::string& error);
  // The number of frames when known in advance (regular files), else 0.
  size_t FrameCount() const { return frameCount_; }
  // Reads the next frame. Returns false at the end; `error` is set when the
  // input ended inside a frame or could not be read.
  bool Next(std::vector<uint8_t>& frame, std::string& error);

 private:
  std::FILE* file_ = nullptr;
  bool ownsFile_ = false;
  size_t frameBytes_ = 0;
  size_t frameCount_ = 0;
  std::string path_;
};

// A file written under a temporary name and renamed into place by Commit();
// dropped without a trace if never committed. Open refuses a path where
// something other than a regular file stands.
class AtomicFile {
 public:
  AtomicFile() = default;
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;
  ~AtomicFile();

  bool Open(const std::string& path, std::string& error);
  bool Write(const void* data, size_t bytes, std::string& error);
  bool Printf(std::string& error, const char* format, ...) __attribute__((format(printf, 3, 4)));
  bool Commit(std::string& error);
  bool IsOpen() const { return file_ != nullptr; }

 private:
  std::FILE* file_ = nullptr;
  std::string path_;
  std::string temp_;
};

}  // namespace fx
