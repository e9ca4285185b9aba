// The format-specific halves of the image codec layer.
#pragma once

#include "platform/image_codec.h"

namespace platform::detail {

bool IsPng(std::span<const uint8_t> bytes);
bool IsJpeg(std::span<const uint8_t> bytes);

bool DecodePng(std::span<const uint8_t> bytes, Image& out, std::string& error);
bool EncodePng(const uint8_t* bgra, int width, int height, size_t row_bytes, std::vector<uint8_t>& out,
               std::string& error);

bool DecodeJpeg(std::span<const uint8_t> bytes, Image& out, std::string& error);
bool EncodeJpeg(const uint8_t* bgra, int width, int height, size_t row_bytes, int quality, std::vector<uint8_t>& out,
                std::string& error);

inline constexpr int64_t kMaxPixels = kMaxImagePixels;

// What libjpeg itself may allocate: a progressive picture keeps all its
// coefficients, two bytes each, for up to four full-size components, plus
// room for tables and row buffers.
inline constexpr long kMaxJpegMemory = long(kMaxPixels) * 8 + (16L << 20);

}  // namespace platform::detail
