// MixParams: the layer mixer's settings, exchanged whole through the mixing
// filter's mix interface. Paths are zero-terminated UTF-16 in fixed buffers, as
// the record crosses process and library boundaries byte for byte. The layout
// is fixed; the static_asserts below hold it.
#pragma once

#include <cstddef>
#include <cstdint>

struct MixParams {
  static constexpr int kPathLength = 512;  // UTF-16 code units, terminator included

  int32_t trackObjectCentre = 0;  // flag: movie cursor follows the main object's centre
  int32_t trackCursor = 0;        // flag: movie cursors are moved at all
  uint8_t internalEdgeWidth = 0;  // pixels of soft edge inside the silhouette
  uint8_t externalEdgeWidth = 0;  // pixels of soft edge outside the silhouette
  char16_t backgroundImage[kPathLength] = {};
  char16_t backgroundMovie[kPathLength] = {};
  char16_t foregroundImage[kPathLength] = {};
  char16_t foregroundMovie[kPathLength] = {};
  char16_t skinImage[kPathLength] = {};
  char16_t skinMovie[kPathLength] = {};
};

static_assert(sizeof(MixParams) == 6156);
static_assert(offsetof(MixParams, trackObjectCentre) == 0);
static_assert(offsetof(MixParams, trackCursor) == 4);
static_assert(offsetof(MixParams, internalEdgeWidth) == 8);
static_assert(offsetof(MixParams, externalEdgeWidth) == 9);
static_assert(offsetof(MixParams, backgroundImage) == 10);
static_assert(offsetof(MixParams, backgroundMovie) == 1034);
static_assert(offsetof(MixParams, foregroundImage) == 2058);
static_assert(offsetof(MixParams, foregroundMovie) == 3082);
static_assert(offsetof(MixParams, skinImage) == 4106);
static_assert(offsetof(MixParams, skinMovie) == 5130);
