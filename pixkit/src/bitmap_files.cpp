/*
 * Reads and writes picture files. Decoding picks a codec from the bytes: BMP and GIF go to this
 * library's own decoders, and anything else to the platform's sniffing and decoder. The chosen
 * format is recorded in the bitmap, and GetType reports that format's name. Saving picks the
 * encoder by MIME type: BMP goes to the library's own encoder, PNG and JPEG to the platform, and
 * any other type is refused.
 */
#include <cstring>
#include <new>
#include <optional>
#include <span>
#include <vector>

#include "bmp_codec.h"
#include "gif_codec.h"
#include "pixkit/bitmap.h"
#include "platform/image_codec.h"
#include "platform/regular_file.h"

namespace APP_GUI::Bitmap {
namespace {

constexpr const char* kFormatNames[] = {"BMP", "EMF", "EXIF", "GIF", "ICON", "JPG", "PNG", "TIFF", "WMF", "MemoryBMP"};

// Returns null when decoding fails or memory runs out; the error text is dropped.
std::unique_ptr<ArgbBitmap> Decode(std::span<const uint8_t> bytes) {
  try {
    platform::Image image;
    std::string error;
    RawFormat format = RawFormat::Bmp;
    if (detail::IsBmp(bytes)) {
      if (!detail::DecodeBmp(bytes, image, error)) return nullptr;
      format = RawFormat::Bmp;
    } else if (detail::IsGif(bytes)) {
      if (!detail::DecodeGif(bytes, image, error)) return nullptr;
      format = RawFormat::Gif;
    } else {
      const auto sniffed = platform::SniffImageFormat(bytes);
      if (!sniffed || !platform::DecodeImage(bytes, image, &error)) return nullptr;
      // Any sniffed format other than PNG is recorded as JPEG.
      format = *sniffed == platform::ImageFormat::Png ? RawFormat::Png : RawFormat::Jpeg;
    }
    return std::make_unique<ArgbBitmap>(image.width, image.height, std::move(image.pixels), format);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

char* CopyName(RawFormat format, char* out, unsigned size_bytes) {
  if (!out || size_bytes == 0) return out;
  // Zeroing the whole buffer and copying at most size - 1 characters keeps the name terminated; a
  // buffer that is too small gets a cut-off name.
  std::memset(out, 0, size_bytes);
  const char* name = kFormatNames[int(format)];
  std::strncpy(out, name, size_bytes - 1);
  return out;
}

}  // namespace

std::unique_ptr<ArgbBitmap> LoadFromFile(const std::string& path) {
  std::vector<uint8_t> bytes;
  if (!platform::ReadRegularFile(path, bytes)) return nullptr;
  return Decode(bytes);
}

std::unique_ptr<ArgbBitmap> Load(const unsigned char* data, unsigned long size, const char* type) {
  // Null or empty data gives null; the format is taken from the bytes themselves.
  if (!data || size == 0) return nullptr;
  return Decode(std::span<const uint8_t>(data, size));
}

int Save(const unsigned char* pixels, const std::string& path, const std::string& mime_type, unsigned width,
         unsigned height) {
  // The size is checked in 64 bits against the platform's pixel limit before any buffer is built;
  // rows are taken as exactly width * 4 bytes, with no padding.
  if (!pixels || width == 0 || height == 0 || uint64_t(width) * height > uint64_t(platform::kMaxImagePixels)) return 0;
  const size_t rowBytes = size_t(width) * 4;
  try {
    if (mime_type == "image/bmp") {
      std::vector<uint8_t> bytes;
      std::string error;
      return detail::EncodeBmp(pixels, int(width), int(height), rowBytes, bytes, error) &&
                     platform::WriteFileWhole(path, bytes)
                 ? 1
                 : 0;
    }
    std::optional<platform::ImageFormat> format;
    if (mime_type == "image/png") format = platform::ImageFormat::Png;
    if (mime_type == "image/jpeg") format = platform::ImageFormat::Jpeg;
    if (!format) return 0;
    return platform::EncodeImageFile(*format, path, pixels, int(width), int(height), rowBytes) ? 1 : 0;
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

int Save(const ArgbBitmap& bitmap, const std::string& path, const std::string& mime_type) {
  if (bitmap.IsEmpty()) return 0;
  return Save(bitmap.Pixels(), path, mime_type, unsigned(bitmap.Width()), unsigned(bitmap.Height()));
}

char* GetType(const std::string& path, char* out, unsigned size_bytes) {
  // Decodes the whole file only to learn its format; on failure the buffer is returned untouched.
  const auto bitmap = LoadFromFile(path);
  return bitmap ? CopyName(bitmap->Format(), out, size_bytes) : out;
}

char* GetType(const ArgbBitmap& bitmap, char* out, unsigned size_bytes) {
  return CopyName(bitmap.Format(), out, size_bytes);
}

}  // namespace APP_GUI::Bitmap
