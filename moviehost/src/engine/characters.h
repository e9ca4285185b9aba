// What a movie defines: characters by id, and timelines (the root's and each
// sprite's) as frames of display-list changes and scripts.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "format/tags.h"
#include "geometry/geometry.h"

namespace SWF::engine {

// Premultiplied 32-bit pixels, native-endian ARGB (bytes B, G, R, A).
struct Bitmap {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
};

using ControlTag = std::variant<format::PlaceTag, format::RemoveTag>;

struct Frame {
  std::vector<ControlTag> tags;
  std::vector<std::vector<uint8_t>> actions;  // DoAction bodies, run after the tags
};

struct Timeline {
  std::vector<Frame> frames;               // at least one
  std::map<std::string, unsigned> labels;  // lower-case label -> frame index
};

struct ShapeCharacter {
  format::Rect bounds;
  format::Shape shape;  // styles, for the renderer
  geometry::Geometry geometry;
};

struct MorphCharacter {
  format::MorphTag tag;
};

struct FontCharacter {
  double emSquare = 1024;
  std::vector<geometry::Geometry> glyphs;
  std::string name;
  std::vector<uint16_t> codes;  // the character of each glyph
  bool hasLayout = false;
  double ascent = 0, descent = 0, leading = 0;  // em units
  std::vector<int16_t> advances;
};

struct EditTextCharacter {
  format::EditTextTag tag;
};

struct TextCharacter {
  format::TextTag tag;
};

struct SpriteCharacter {
  Timeline timeline;
};

// A button shows the objects of its up state as its children.
struct ButtonCharacter {
  std::vector<format::ButtonRecord> up;
};

using Character = std::variant<ShapeCharacter, MorphCharacter, Bitmap, FontCharacter, TextCharacter, SpriteCharacter,
                               ButtonCharacter, EditTextCharacter>;

struct MovieData {
  uint8_t version = 0;
  format::Rect stage;
  double frameRate = 12;
  bool hasBackground = false;
  format::Rgba background{255, 255, 255, 255};
  std::unordered_map<uint16_t, std::shared_ptr<const Character>> characters;
  // Characters by the names the movie exports them under, for scripts.
  std::unordered_map<std::string, uint16_t> exports;
  Timeline root;
};

}  // namespace SWF::engine
