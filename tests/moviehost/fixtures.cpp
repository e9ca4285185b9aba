#include "fixtures.h"

#include <unistd.h>

#include <cstdio>

namespace fixtures {

std::string WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) {
  const char* tmp = std::getenv("TMPDIR");
  const std::string path = std::string(tmp ? tmp : "/tmp") + "/moviehost-" + std::to_string(getpid()) + "-" + name;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  return path;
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

}  // namespace fixtures
