/*
 * Reads raw frames in fixed-size pieces from a file or standard input, and writes output through a
 * ".part" file that Commit renames onto the real path. The frame count is worked out only for
 * regular files, by dividing their size; for any other input it is not set here. An AtomicFile
 * destroyed without Commit closes and deletes its part file, so a run that returns early leaves
 * the destination untouched.
 */
#include "raw_io.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdarg>
#include <cstring>

#include "platform/regular_file.h"

namespace fx {

FrameReader::~FrameReader() {
  // Standard input is never closed, because ownsFile_ is set only after fopen of a named path.
  if (file_ && ownsFile_) std::fclose(file_);
}

bool FrameReader::Open(const std::string& path, size_t frame_bytes, std::string& error) {
  path_ = path == "-" ? "standard input" : path;
  frameBytes_ = frame_bytes;
  if (path == "-") {
    file_ = stdin;
    return true;
  }
  file_ = std::fopen(path.c_str(), "rb");
  if (!file_) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  ownsFile_ = true;
  struct stat info;
  // Only regular files have a usable size. Pipes and devices skip this check, and Next finds short
  // frames at their end instead.
  if (fstat(fileno(file_), &info) == 0 && S_ISREG(info.st_mode)) {
    const auto size = size_t(info.st_size);
    // For example, 500000 bytes of 230400-byte frames is 2 frames with 39200 bytes left over, so
    // the file is refused.
    if (size % frame_bytes != 0) {
      error = path + ": " + std::to_string(size) + " bytes is not a whole number of " + std::to_string(frame_bytes) +
              "-byte frames (" + std::to_string(size % frame_bytes) + " bytes left over)";
      return false;
    }
    frameCount_ = size / frame_bytes;
  }
  return true;
}

bool FrameReader::Next(std::vector<uint8_t>& frame, std::string& error) {
  frame.resize(frameBytes_);
  const size_t got = std::fread(frame.data(), 1, frameBytes_, file_);
  // A read of zero bytes without an error is a clean end of input: Next returns false and leaves
  // error untouched.
  if (got == frameBytes_) return true;
  if (std::ferror(file_)) {
    error = path_ + ": read error";
  } else if (got != 0) {
    error = path_ + ": input ends inside a frame (" + std::to_string(got) + " bytes left over)";
  }
  return false;
}

AtomicFile::~AtomicFile() {
  if (file_) {
    std::fclose(file_);
    // The part file is removed, so outputs that were opened but never committed leave nothing
    // behind.
    std::remove(temp_.c_str());
  }
}

bool AtomicFile::Open(const std::string& path, std::string& error) {
  path_ = path;
  temp_ = path + ".part";
  file_ = platform::CreatePartFile(path, &error);
  return file_ != nullptr;
}

bool AtomicFile::Write(const void* data, size_t bytes, std::string& error) {
  if (std::fwrite(data, 1, bytes, file_) == bytes) return true;
  error = path_ + ": " + std::strerror(errno);
  return false;
}

bool AtomicFile::Printf(std::string& error, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int n = std::vfprintf(file_, format, args);
  va_end(args);
  if (n >= 0) return true;
  error = path_ + ": " + std::strerror(errno);
  return false;
}

bool AtomicFile::Commit(std::string& error) {
  // file_ is cleared first so the destructor will not close it again. The reported errno comes
  // from whichever of fclose or rename failed.
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  if (closed && std::rename(temp_.c_str(), path_.c_str()) == 0) return true;
  error = path_ + ": " + std::strerror(errno);
  std::remove(temp_.c_str());
  return false;
}

}  // namespace fx
