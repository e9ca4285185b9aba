// Format dispatch and file handling for the image codecs.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "codecs.h"

namespace platform {
namespace {

bool Fail(std::string* error, std::string text) {
  if (error) *error = std::move(text);
  return false;
}

}  // namespace

std::optional<ImageFormat> ImageFormatForMime(std::string_view mime) {
  if (mime == "image/png") return ImageFormat::Png;
  if (mime == "image/jpeg" || mime == "image/jpg") return ImageFormat::Jpeg;
  return std::nullopt;
}

bool DecodeImage(std::span<const uint8_t> bytes, Image& out, std::string* error) {
  std::string why;
  bool ok;
  if (detail::IsPng(bytes)) {
    ok = detail::DecodePng(bytes, out, why);
  } else if (detail::IsJpeg(bytes)) {
    ok = detail::DecodeJpeg(bytes, out, why);
  } else {
    ok = false;
    why = "not a PNG or JPEG picture";
  }
  return ok || Fail(error, why);
}

bool DecodeImageFile(const std::string& path, Image& out, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Fail(error, path + ": " + std::strerror(errno));
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return Fail(error, path + ": read error");
  std::string why;
  if (!DecodeImage(bytes, out, &why)) return Fail(error, path + ": " + why);
  return true;
}

bool EncodeImage(ImageFormat format, const uint8_t* bgra, int width, int height, size_t row_bytes,
                 std::vector<uint8_t>& out, std::string* error, int jpeg_quality) {
  if (!bgra || width < 1 || height < 1 || row_bytes < size_t(width) * 4)
    return Fail(error, "no picture to encode");
  std::string why;
  bool ok = format == ImageFormat::Png
                ? detail::EncodePng(bgra, width, height, row_bytes, out, why)
                : detail::EncodeJpeg(bgra, width, height, row_bytes, jpeg_quality, out, why);
  return ok || Fail(error, why);
}

bool EncodeImageFile(ImageFormat format, const std::string& path, const uint8_t* bgra, int width,
                     int height, size_t row_bytes, std::string* error, int jpeg_quality) {
  std::vector<uint8_t> bytes;
  if (!EncodeImage(format, bgra, width, height, row_bytes, bytes, error, jpeg_quality)) return false;
  std::string temp = path + ".part";
  std::FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) return Fail(error, temp + ": " + std::strerror(errno));
  bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  written = (std::fclose(f) == 0) && written;
  if (!written || std::rename(temp.c_str(), path.c_str()) != 0) {
    std::string why = path + ": " + std::strerror(errno);
    std::remove(temp.c_str());
    return Fail(error, why);
  }
  return true;
}

}  // namespace platform
