/*
 * Writes a buffer of four-byte premultiplied pixels to an image file whose format follows a MIME
 * type. Each Save overload checks its two strings and turns wide ones into UTF-8. All of them
 * reach SaveUtf8, which checks the size, converts the pixels to straight alpha and hands them to
 * the platform encoder. LaunchGdiPlus and ShutdownGdiPlus only toggle a shared flag.
 */
#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include "moviehost/flash.h"
#include "platform/image_codec.h"
#include "platform/utf.h"
#include "text/bounded_length.h"

namespace SWF {
namespace {

std::atomic<bool> launched{false};

void SaveUtf8(const std::string& path, const unsigned char* pixels, const std::string& mime, unsigned width,
              unsigned height) {
  const auto format = platform::ImageFormatForMime(mime);
  // Any failure here returns silently: an unknown MIME type, null pixels, or a side of 0 or above
  // 65535. The pixels must hold width × height × 4 bytes.
  if (!format || !pixels || width == 0 || height == 0 || width > 65535 || height > 65535) return;
  // The codecs take straight alpha.
  std::vector<uint8_t> straight(size_t(width) * height * 4);
  for (size_t i = 0; i < straight.size(); i += 4) {
    const unsigned a = pixels[i + 3];
    // Rounded division undoes the premultiplication: alpha 128 with a stored 64 gives (64·255 +
    // 64) / 128 = 128. Values above alpha clip to 255, and alpha 0 gives 0.
    for (int c = 0; c < 3; ++c) straight[i + c] = uint8_t(a ? std::min(255u, (pixels[i + c] * 255u + a / 2) / a) : 0);
    straight[i + 3] = uint8_t(a);
  }
  (void)platform::EncodeImageFile(*format, path, straight.data(), int(width), int(height), size_t(width) * 4);
}

constexpr size_t kPathUnits = 260, kMimeUnits = 64;

}  // namespace

void Save(const char* path, unsigned char* pixels, const char* mimeType, unsigned width, unsigned height) {
  // Strings of kPathUnits or kMimeUnits units or more, as BoundedLength counts them, are refused
  // before any conversion.
  if (!path || !mimeType || detail::BoundedLength(path, kPathUnits) >= kPathUnits ||
      detail::BoundedLength(mimeType, kMimeUnits) >= kMimeUnits)
    return;
  SaveUtf8(path, pixels, mimeType, width, height);
}

void Save(unsigned char* path, unsigned char* pixels, unsigned char* mimeType, unsigned width, unsigned height) {
  Save(reinterpret_cast<const char*>(path), pixels, reinterpret_cast<const char*>(mimeType), width, height);
}

void Save(const wchar_t* path, unsigned char* pixels, const wchar_t* mimeType, unsigned width, unsigned height) {
  if (!path || !mimeType || detail::BoundedLength(path, kPathUnits) >= kPathUnits ||
      detail::BoundedLength(mimeType, kMimeUnits) >= kMimeUnits)
    return;
  SaveUtf8(platform::ToUtf8(std::wstring_view(path)), pixels, platform::ToUtf8(std::wstring_view(mimeType)), width,
           height);
}

void Save(wchar_t* path, unsigned char* pixels, wchar_t* mimeType, unsigned width, unsigned height) {
  Save(static_cast<const wchar_t*>(path), pixels, static_cast<const wchar_t*>(mimeType), width, height);
}

// Returns 1 only to the first caller since start or since the last ShutdownGdiPlus; exchange keeps
// that true across threads.
int LaunchGdiPlus() { return launched.exchange(true) ? 0 : 1; }

void ShutdownGdiPlus() { launched = false; }

}  // namespace SWF
