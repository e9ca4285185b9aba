// The format-specific halves of the image codec layer.
#pragma once

#include "platform/image_codec.h"

namespace platform::detail {

bool IsPng(std::span<const uint8_t> bytes);
bool IsJpeg(std::span<const uint8_t> bytes);

bool DecodePng(std::span<const uint8_t> bytes, Image& out, std::string& error);
bool EncodePng(const uint8_t* bgra, int width, int height, size_t row_bytes,
               std::vector<uint8_t>& out, std::string& error);

bool DecodeJpeg(std::span<const uint8_t> bytes, Image& out, std::string& error);
bool EncodeJpeg(const uint8_t* bgra, int width, int height, size_t row_bytes, int quality,
                std::vector<uint8_t>& out, std::string& error);

// Largest picture we agree to decode: keeps a hostile header from asking for
// gigabytes.
inline constexpr int64_t kMaxPixels = 1LL << 28;

}  // namespace platform::detail
