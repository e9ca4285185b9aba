// A text field on the display list: what DefineEditText places and what
// scripts create (createTextField) and change. Scripts set the public
// properties directly; the layout (lines, glyph positions, and the size a
// field with autoSize takes) is worked out again whenever they changed.
//
// Coordinates are twips in the field's own clip space. Fonts: with
// `embedFonts` and a font character that has the text's characters, the
// glyphs come from that font; otherwise `font` names a device font, found
// through fontconfig ("_sans", "_serif" and "_typewriter" map to the
// generic families). Device text is hinted at the size it shows at on the
// stage, so its layout depends on the scale the field is drawn at.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "format/tags.h"

namespace SWF::engine {

class DeviceFont;
struct FontCharacter;
struct MovieData;

struct TextFormat {
  enum class Align : uint8_t { Left, Right, Center, Justify };
  std::string font = "Times New Roman";
  double size = 12;  // pixels
  format::Rgba color{0, 0, 0, 255};
  bool bold = false, italic = false;
  Align align = Align::Left;
  double leftMargin = 0, rightMargin = 0, indent = 0, leading = 0;  // pixels
  uint16_t fontId = 0;                                              // an embedded font, 0 for none
};

struct TextField {
  enum class AutoSize : uint8_t { None, Left, Center, Right };
  static constexpr double kGutter = 40;  // twips between the box and the text
  // The field's box, before autoSize moves and sizes it.
  format::Rect bounds;
  std::string text;  // UTF-8; "\r" and "\n" end lines
  TextFormat format;
  bool wordWrap = false, multiline = false, html = false;
  bool embedFonts = false;
  bool border = false, background = false;
  format::Rgba borderColor{0, 0, 0, 255}, backgroundColor{255, 255, 255, 255};
  AutoSize autoSize = AutoSize::None;
  std::string variable;

  // The family fontconfig is asked for a device font.
  static std::string DeviceFamily(const std::string& font);

  static TextField FromTag(const format::EditTextTag& tag, const MovieData& movie);

  // One placed glyph: a character of a device font, or a glyph index of the
  // embedded font.
  struct Glyph {
    uint32_t code = 0;
    double x = 0;  // twips from the field's left
    double advance = 0;
    bool space = false;
  };
  struct Line {
    double baseline = 0;  // twips from the field's top
    double width = 0;
    std::vector<Glyph> glyphs;
  };
  struct Layout {
    format::Rect box;  // the field's box after autoSize
    // The lines that show: the first always, the others while they fit in
    // the box above its bottom gutter.
    std::vector<Line> lines;
    double textWidth = 0, textHeight = 0;  // twips, of every line
    const FontCharacter* font = nullptr;   // embedded, when used
    std::shared_ptr<DeviceFont> device;    // otherwise the device font, when installed
    int pixels = 0;                        // the device font's size on the stage
  };
  // The layout for the current properties, drawn with `xScale` and `yScale`
  // stage pixels to a pixel of the field; cached until they change.
  const Layout& Laid(const MovieData& movie, double xScale = 1, double yScale = 1) const;

 private:
  struct Cache;
  mutable std::shared_ptr<Cache> cache_;
};

}  // namespace SWF::engine
