// Tag codes of the tags the engine reads; every other tag is skipped.
#pragma once

#include <cstdint>

namespace SWF::format::tag {

// Each value is the numeric code in a tag's header, which TagWalker reports as `Tag::code`. The
// numbered variants of one tag are unrelated numbers: DefineShape is 2, 22, 32 and 83. A parser's
// version must therefore come from matching the exact code; it cannot be derived arithmetically.
inline constexpr uint16_t kEnd = 0, kShowFrame = 1, kDefineShape = 2, kPlaceObject = 4, kRemoveObject = 5,
                          kDefineBits = 6, kDefineButton = 7, kJpegTables = 8, kSetBackgroundColor = 9,
                          kDefineFont = 10, kDefineText = 11, kDoAction = 12, kDefineBitsLossless = 20,
                          kDefineBitsJpeg2 = 21, kDefineShape2 = 22, kPlaceObject2 = 26, kRemoveObject2 = 28,
                          kDefineShape3 = 32, kDefineText2 = 33, kDefineButton2 = 34, kDefineBitsJpeg3 = 35,
                          kDefineBitsLossless2 = 36, kDefineEditText = 37, kDefineSprite = 39, kFrameLabel = 43,
                          kDefineMorphShape = 46, kDefineFont2 = 48, kExportAssets = 56, kDoInitAction = 59,
                          kFileAttributes = 69, kPlaceObject3 = 70, kDefineFont3 = 75, kDefineShape4 = 83,
                          kDefineMorphShape2 = 84, kDefineBitsJpeg4 = 90;

}  // namespace SWF::format::tag
