// Windows bitmap files, which the platform's codecs do not read or write.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/image_codec.h"

namespace APP_GUI::detail {

bool IsBmp(std::span<const uint8_t> bytes);
// Refuses pictures over the platform codecs' pixel limit before allocating.
bool DecodeBmp(std::span<const uint8_t> bytes, platform::Image& out, std::string& error);
bool EncodeBmp(const uint8_t* bgra, int width, int height, size_t row_bytes, std::vector<uint8_t>& out,
               std::string& error);

}  // namespace APP_GUI::detail
