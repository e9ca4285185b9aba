// skin-movie OUT: writes the default skin's movie to OUT.
#include <cstdio>

#include "skin_movie.h"

int main(int argc, char** argv) {
  // Exit status 2 marks wrong usage; status 1 marks a failed write.
  if (argc != 2) {
    std::fprintf(stderr, "usage: skin-movie OUT.swf\n");
    return 2;
  }
  const auto bytes = skinmovie::GreenLeafFrameWithButterflies();
  std::FILE* f = std::fopen(argv[1], "wb");
  if (!f) {
    std::perror(argv[1]);
    return 1;
  }
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose can still fail while flushing buffered bytes, so both results are checked, and a
  // partial file is removed rather than left behind.
  if (std::fclose(f) != 0 || !written) {
    std::perror(argv[1]);
    std::remove(argv[1]);
    return 1;
  }
  return 0;
}
