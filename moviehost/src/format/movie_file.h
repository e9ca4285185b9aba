// The movie file: signature, decompression of the body, the header fields,
// and the split of a tag list into (code, bounded span) pairs.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "format/types.h"

namespace SWF::format {

struct MovieFile {
  uint8_t version = 0;
  uint32_t fileLength = 0;
  Rect frame;
  double frameRate = 0;  // frames per second
  uint16_t frameCount = 0;
  std::vector<uint8_t> body;  // everything after the 8-byte header, uncompressed
  size_t tagsOffset = 0;      // where the first tag starts in body
};

// Reads the header and uncompresses the body (bounded by kMaxMovieBytes; a
// stream shorter than the stored length is accepted). Nothing on failure.
std::optional<MovieFile> OpenMovie(std::span<const uint8_t> file, std::string* error = nullptr);

struct Tag {
  uint16_t code = 0;
  std::span<const uint8_t> data;
};

// Walks a tag list; a tag whose length runs past the end ends the walk.
class TagWalker {
 public:
  explicit TagWalker(std::span<const uint8_t> tags) : tags_(tags) {}
  bool Next(Tag& tag);

 private:
  std::span<const uint8_t> tags_;
  size_t pos_ = 0;
};

}  // namespace SWF::format
