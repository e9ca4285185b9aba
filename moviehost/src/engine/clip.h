// One object on the display list: a placed character with its transform,
// and for sprites (and the root) a playhead and children by depth.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/characters.h"
#include "engine/drawing.h"
#include "engine/text_field.h"
#include "format/types.h"

namespace SWF::engine {

// A morph shape drawn at one ratio, kept until the ratio changes.
struct MorphFrame {
  uint16_t ratio = 0;
  format::Shape shape;
  geometry::Geometry geometry;
};

struct Clip {
  // Set on the root of a movie loaded over a level or a clip: the loaded
  // movie's dictionary lives as long as the clip that shows it. Declared
  // first, so it goes after the children that point into it.
  std::shared_ptr<const MovieData> loaded;
  unsigned loadGeneration = 0;  // how many loads led to the movie it shows

  std::shared_ptr<const Character> character;  // null for the root
  uint16_t characterId = 0;
  int depth = 0;
  format::Matrix matrix;
  format::ColorTransform colorTransform;
  uint16_t ratio = 0;
  std::string name;
  uint16_t clipDepth = 0;
  format::BlendMode blend = format::BlendMode::Normal;
  bool visible = true;
  format::FilterList filters;  // drawn over the clip's bounds in stage pixels
  bool cacheAsBitmap = false;  // drawn once into a picture, shown again while unchanged
  unsigned placedFrame = 0;    // the parent's frame that placed it
  bool scripted = false;       // moved by a script: the timeline leaves its transform alone
  // _focusrect: whether the focus rectangle shows around it; unset follows
  // the root's, and the root's unset shows it.
  std::optional<bool> focusRect;
  Clip* parent = nullptr;
  uint64_t serial = 0;  // identifies the clip in queued work
  // The dictionary its character and its timeline's characters come from:
  // the stage's movie, or one loaded into a level or a clip.
  const MovieData* movie = nullptr;

  // Sprites and the root.
  const Timeline* timeline = nullptr;
  unsigned frame = 0;
  bool playing = true;
  std::map<int, std::unique_ptr<Clip>> children;

  mutable std::shared_ptr<const MorphFrame> morph;

  // Text fields, placed by DefineEditText or created by script.
  std::unique_ptr<TextField> field;
  // Drawn by its drawing methods, below its children; made on first use.
  std::unique_ptr<Drawing> drawing;
  // setMask (Stage::SetMask): the clip whose fills this one shows through,
  // and on that clip, the one it masks (a mask is not drawn by itself).
  // Serials, 0 for none, so that either may leave the display list first.
  uint64_t maskedBy = 0, masks = 0;

  bool IsSprite() const { return timeline != nullptr; }
};

}  // namespace SWF::engine
