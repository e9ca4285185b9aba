// skin-art OUT_FOLDER: writes the shipped skins' own pictures and movie:
// meadow.png, sunset.png, winter_night.png and snow_frame.swf.
#include <cstdio>
#include <string>

#include "pictures.h"
#include "platform/image_codec.h"

namespace {

// Returns false on a short write or a failed close, after removing the partial file; it prints
// nothing itself.
bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  if (std::fclose(f) != 0 || !written) {
    std::remove(path.c_str());
    return false;
  }
  return true;
}

// Encodes the BGRA pixels as PNG with rows of exactly kWidth * 4 bytes, and prints the codec's own
// error text so the caller only has to stop.
bool WritePicture(const std::string& path, const skinart::Picture& pixels) {
  std::string error;
  if (platform::EncodeImageFile(platform::ImageFormat::Png, path, pixels.data(), skinart::kWidth, skinart::kHeight,
                                size_t(skinart::kWidth) * 4, &error))
    return true;
  std::fprintf(stderr, "skin-art: %s: %s\n", path.c_str(), error.c_str());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: skin-art OUT_FOLDER\n");
    return 2;
  }
  const std::string out = argv[1];
  // The || chain stops at the first picture that fails, so the later pictures are neither painted
  // nor written and the movie is never attempted.
  if (!WritePicture(out + "/meadow.png", skinart::Meadow()) || !WritePicture(out + "/sunset.png", skinart::Sunset()) ||
      !WritePicture(out + "/winter_night.png", skinart::WinterNight()))
    return 1;
  // WriteBytes reports nothing itself, so the failure is reported here.
  if (!WriteBytes(out + "/snow_frame.swf", skinart::SnowFrameMovie())) {
    std::perror((out + "/snow_frame.swf").c_str());
    return 1;
  }
  return 0;
}
