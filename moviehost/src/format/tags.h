// Parsers of the individual tags. Each takes exactly the bytes of one tag and
// returns plain values; a tag that does not parse throws ParseError (the
// movie goes on without it), a tag past a bound throws LimitError.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "format/types.h"

namespace SWF::format {

using Bytes = std::span<const uint8_t>;

// DefineShape 1-4 (`version` 1..4).
struct ShapeTag {
  uint16_t id = 0;
  Shape shape;
};
ShapeTag ParseShape(Bytes data, int version);

// DefineMorphShape 1-2: start and end styles and edges, paired by index.
struct MorphTag {
  uint16_t id = 0;
  Rect startBounds, endBounds;
  std::vector<FillStyle> startFills, endFills;
  std::vector<LineStyle> startLines, endLines;
  std::vector<Edge> startEdges, endEdges;
};
MorphTag ParseMorphShape(Bytes data, int version);

// DefineFont 1-3: glyph outlines on an em square of `emSquare` units.
struct FontTag {
  uint16_t id = 0;
  double emSquare = 1024;
  std::vector<std::vector<Edge>> glyphs;
  // DefineFont2-3: the name, the character of each glyph and, with a
  // layout, the metrics in em units.
  std::string name;
  bool bold = false, italic = false;
  std::vector<uint16_t> codes;
  bool hasLayout = false;
  double ascent = 0, descent = 0, leading = 0;
  std::vector<int16_t> advances;
};
FontTag ParseFont(Bytes data, int version);

// DefineText 1-2.
struct TextRun {
  uint16_t fontId = 0;
  Rgba color;
  uint16_t height = 0;   // twips
  int32_t x = 0, y = 0;  // pen at the first glyph
  struct Glyph {
    uint32_t index = 0;
    int32_t advance = 0;
  };
  std::vector<Glyph> glyphs;
};
struct TextTag {
  uint16_t id = 0;
  Rect bounds;
  Matrix matrix;
  std::vector<TextRun> runs;
};
TextTag ParseText(Bytes data, int version);

// DefineEditText: a text field as the file places it.
struct EditTextTag {
  enum class Align : uint8_t { Left, Right, Center, Justify };
  uint16_t id = 0;
  Rect bounds;
  bool wordWrap = false, multiline = false, password = false, readOnly = false;
  bool autoSize = false, noSelect = false, border = false, html = false, useOutlines = false;
  std::optional<uint16_t> fontId;
  std::string fontClass;
  uint16_t fontHeight = 240;  // twips
  Rgba color{0, 0, 0, 255};
  std::optional<uint16_t> maxLength;
  Align align = Align::Left;
  uint16_t leftMargin = 0, rightMargin = 0, indent = 0;  // twips
  int16_t leading = 0;
  std::string variable;
  std::string text;
};
EditTextTag ParseEditText(Bytes data);

// Bitmap tags, still encoded: DefineBits (`jpeg` without tables),
// DefineBitsJPEG2-4 (JPEG, PNG or GIF data, optional zlib alpha), and
// DefineBitsLossless 1-2.
struct BitmapTag {
  enum class Kind : uint8_t { Jpeg, Lossless };
  Kind kind = Kind::Jpeg;
  uint16_t id = 0;
  Bytes image;               // encoded picture, or the lossless zlib stream
  Bytes alpha;               // JPEG3/4: zlib-compressed alpha, may be empty
  bool needsTables = false;  // DefineBits: JPEGTables come first
  bool withAlpha = false;    // Lossless2
  uint8_t format = 0;        // lossless: 3 colour map, 4 RGB555, 5 32-bit
  uint16_t width = 0, height = 0;
  uint16_t colors = 0;  // colour-map entries
};
BitmapTag ParseBitmap(Bytes data, uint16_t code);

// PlaceObject 1-3; fields the tag leaves out stay unset.
enum class BlendMode : uint8_t {
  Normal,
  Layer,
  Multiply,
  Screen,
  Lighten,
  Darken,
  Difference,
  Add,
  Subtract,
  Invert,
  Alpha,
  Erase,
  Overlay,
  HardLight
};
// The filters the renderer draws; any other kind keeps its place as Other.
struct Filter {
  enum class Kind : uint8_t { Blur, ColorMatrix, Other };
  Kind kind = Kind::Other;
  double blurX = 0, blurY = 0;  // pixels
  unsigned passes = 1;
  float matrix[20] = {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0};  // colour matrix, row-major
};
using FilterList = std::vector<Filter>;
class Reader;
FilterList ParseFilters(Reader& r);

struct PlaceTag {
  uint16_t depth = 0;
  bool move = false;
  std::optional<uint16_t> characterId;
  std::optional<Matrix> matrix;
  std::optional<ColorTransform> colorTransform;
  std::optional<uint16_t> ratio;
  std::optional<std::string> name;
  std::optional<uint16_t> clipDepth;
  std::optional<BlendMode> blend;
  std::optional<bool> visible;
  std::optional<FilterList> filters;
  std::optional<bool> cacheAsBitmap;
};
PlaceTag ParsePlace(Bytes data, int version);
BlendMode ToBlendMode(uint8_t v);  // PlaceObject3 and button records

struct RemoveTag {
  uint16_t depth = 0;
};
RemoveTag ParseRemove(Bytes data, int version);

std::string ParseFrameLabel(Bytes data);

// DefineButton 1-2: the objects of its states; the renderer draws the up
// state, as a button the mouse is not over shows it.
struct ButtonRecord {
  enum State : uint8_t { kUp = 1, kOver = 2, kDown = 4, kHit = 8 };
  uint8_t states = 0;
  uint16_t characterId = 0;
  uint16_t depth = 0;
  Matrix matrix;
  ColorTransform colorTransform;
  BlendMode blend = BlendMode::Normal;
  FilterList filters;
};
struct ButtonTag {
  uint16_t id = 0;
  std::vector<ButtonRecord> records;
};
ButtonTag ParseButton(Bytes data, int version);

}  // namespace SWF::format
