// GIF pictures, which the platform's codecs do not read: the first image,
// over a transparent screen of the file's size.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/image_codec.h"

namespace APP_GUI::detail {

bool IsGif(std::span<const uint8_t> bytes);
// Refuses screens over the platform codecs' pixel limit before allocating;
// parts of the image outside the screen are left out.
bool DecodeGif(std::span<const uint8_t> bytes, platform::Image& out, std::string& error);

}  // namespace APP_GUI::detail
