// Format dispatch and file handling for the image codecs.
#include <new>

#include "codecs.h"
#include "platform/regular_file.h"

namespace platform {
namespace {

// Stores the reason only when the caller asked for one and always returns false, so `return ok ||
// Fail(...)` gives true on success and records why otherwise.
bool Fail(std::string* error, std::string text) {
  if (error) *error = std::move(text);
  return false;
}

}  // namespace

std::optional<ImageFormat> ImageFormatForMime(std::string_view mime) {
  if (mime == "image/png") return ImageFormat::Png;
  // Both spellings of the JPEG type map to the same format.
  if (mime == "image/jpeg" || mime == "image/jpg") return ImageFormat::Jpeg;
  return std::nullopt;
}

std::optional<ImageFormat> SniffImageFormat(std::span<const uint8_t> bytes) {
  // Sniffing goes by the leading signature bytes only, with PNG tried first; anything else gives
  // none.
  if (detail::IsPng(bytes)) return ImageFormat::Png;
  if (detail::IsJpeg(bytes)) return ImageFormat::Jpeg;
  return std::nullopt;
}

bool DecodeImage(std::span<const uint8_t> bytes, Image& out, std::string* error) {
  std::string why;
  bool ok = false;
  try {
    if (detail::IsPng(bytes)) {
      ok = detail::DecodePng(bytes, out, why);
    } else if (detail::IsJpeg(bytes)) {
      ok = detail::DecodeJpeg(bytes, out, why);
    } else {
      why = "not a PNG or JPEG picture";
    }
  } catch (const std::bad_alloc&) {
    why = "out of memory";
  }
  return ok || Fail(error, why);
}

bool DecodeImageFile(const std::string& path, Image& out, std::string* error) {
  std::vector<uint8_t> bytes;
  std::string why;
  // The path prefixes whichever reason came first, from the read or from the decode.
  if (!ReadRegularFile(path, bytes, &why) || !DecodeImage(bytes, out, &why)) return Fail(error, path + ": " + why);
  return true;
}

bool EncodeImage(ImageFormat format, const uint8_t* bgra, int width, int height, size_t row_bytes,
                 std::vector<uint8_t>& out, std::string* error, int jpeg_quality) {
  // Each row needs four bytes per pixel: width 100 needs row_bytes of at least 400, and anything
  // larger is row padding.
  if (!bgra || width < 1 || height < 1 || row_bytes < size_t(width) * 4) return Fail(error, "no picture to encode");
  std::string why;
  // Every format other than Png goes to the JPEG encoder.
  bool ok = format == ImageFormat::Png ? detail::EncodePng(bgra, width, height, row_bytes, out, why)
                                       : detail::EncodeJpeg(bgra, width, height, row_bytes, jpeg_quality, out, why);
  return ok || Fail(error, why);
}

bool EncodeImageFile(ImageFormat format, const std::string& path, const uint8_t* bgra, int width, int height,
                     size_t row_bytes, std::string* error, int jpeg_quality) {
  std::vector<uint8_t> bytes;
  if (!EncodeImage(format, bgra, width, height, row_bytes, bytes, error, jpeg_quality)) return false;
  return WriteFileWhole(path, bytes, error);
}

}  // namespace platform
