// How the desktop application sends and reads each settings property: as
// UTF-16 text, one byte or a 4-byte integer.
#pragma once

#include <cstdint>

#include "lumetto/settings_ids.h"

enum class ValueKind { kInt, kByte, kText };

constexpr ValueKind KindOf(uint32_t id) {
  switch (id) {
    case kSourceDevice:
    case kBackgroundMovie:
    case kBackgroundImage:
    case kForegroundMovie:
    case kForegroundImage:
    case kSkinMovie:
    case kSkinImage:
    case kFrameChannel:
    case kReplyChannel:
    case kSamplesDumpFile: return ValueKind::kText;
    case kInternalEdgeWidth:
    case kExternalEdgeWidth:
    case kScreenMode:
    case kRGBMode: return ValueKind::kByte;
    default: return ValueKind::kInt;
  }
}
