// Image codecs: PNG and JPEG decoded to and encoded from 32-bit pixels in the
// byte order blue, green, red, alpha with straight (not premultiplied) alpha,
// rows top-down. Errors come back as false plus a short reason; nothing throws.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// An owned picture, rows top-down with no padding (row bytes = 4 * width).
struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;
};

enum class ImageFormat { Png, Jpeg };

// Largest picture we agree to decode (8192 x 8192, 256 MB of pixels; more
// than any camera photo): checked against the header before anything sized by
// the picture is allocated, so a small file cannot ask for gigabytes.
inline constexpr int64_t kMaxImagePixels = 1LL << 26;

// "image/png" and "image/jpeg" (also "image/jpg"); anything else has no codec.
std::optional<ImageFormat> ImageFormatForMime(std::string_view mime);

// The format the signature bytes announce, if it is one decoded here.
std::optional<ImageFormat> SniffImageFormat(std::span<const uint8_t> bytes);

// Decodes PNG or JPEG, recognised by their signature bytes. Pictures of more
// pixels than the codecs' limit are refused from their header. The file
// variant reads regular files only.
[[nodiscard]] bool DecodeImage(std::span<const uint8_t> bytes, Image& out, std::string* error = nullptr);
[[nodiscard]] bool DecodeImageFile(const std::string& path, Image& out, std::string* error = nullptr);

// Encodes width x height pixels whose rows lie row_bytes apart. JPEG drops alpha.
[[nodiscard]] bool EncodeImage(ImageFormat format, const uint8_t* bgra, int width, int height, size_t row_bytes,
                               std::vector<uint8_t>& out, std::string* error = nullptr, int jpeg_quality = 90);

// Encodes and writes the file through a temporary file and a rename, so a
// failure never leaves a half-written picture under the final name; refuses
// to replace anything but a regular file at `path`.
[[nodiscard]] bool EncodeImageFile(ImageFormat format, const std::string& path, const uint8_t* bgra, int width,
                                   int height, size_t row_bytes, std::string* error = nullptr, int jpeg_quality = 90);

}  // namespace platform
