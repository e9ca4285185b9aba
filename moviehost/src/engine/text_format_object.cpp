/*
 * Moves text formats between a field's TextFormat and the script object that stands for it.
 * InitTextFormatObject gives a new object all fifteen properties, ApplyTextFormatObject copies
 * into a format only the properties the object sets, and FillTextFormatObject rebuilds every
 * property from a format. Fill starts from the all-null object, so both kinds of object have the
 * same names. Only font, size, color, bold, italic, align, the two margins, indent and leading are
 * read from an object; the rest are ignored on the way in.
 */
#include "engine/text_format_object.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace SWF::engine {
namespace {

// In the constructor's order; the parts fields do not keep still read back
// as set.
constexpr const char* kNames[] = {"font",        "size",   "color",   "bold",        "italic",
                                  "underline",   "url",    "target",  "align",       "leftMargin",
                                  "rightMargin", "indent", "leading", "blockIndent", "bullet"};
// Only the first 13 names are constructor arguments, so blockIndent and bullet always start null,
// and any arguments past the thirteenth are dropped.
constexpr size_t kArguments = 13;

const char* AlignName(TextFormat::Align a) {
  switch (a) {
    case TextFormat::Align::Right: return "right";
    case TextFormat::Align::Center: return "center";
    case TextFormat::Align::Justify: return "justify";
    default: return "left";
  }
}

}  // namespace

void InitTextFormatObject(ScriptObject& o, const std::vector<Value>& args) {
  for (size_t i = 0; i < std::size(kNames); ++i) o.Set(kNames[i], i < kArguments && i < args.size() ? args[i] : Null{});
}

void ApplyTextFormatObject(const ScriptObject& o, TextFormat& f, uint8_t version) {
  auto given = [&](const char* name, Value& v) {
    v = o.Get(name);
    // Null and undefined both mean the part is not set, and v is overwritten either way.
    return !std::holds_alternative<Null>(v) && !std::holds_alternative<Undefined>(v);
  };
  // Sizes and margins in pixels; nonsense leaves the part as it was.
  auto pixels = [&](const char* name, double& to, double low, double high) {
    Value v;
    if (!given(name, v)) return;
    const double n = ToNumber(v, version);
    // The value is truncated before the clamp. Size 12.9 gives 12 and size 5000 gives 2000, while
    // NaN or an infinity leaves the part unchanged.
    if (std::isfinite(n)) to = std::clamp(std::trunc(n), low, high);
  };
  Value v;
  if (given("font", v)) f.font = ToString(v);
  pixels("size", f.size, 0, 2000);
  if (given("color", v)) {
    // The value passes through a 32-bit integer, as the field's textColor does: 0xFF8000 gives red
    // 255, green 128 and blue 0, always opaque.
    const uint32_t n = uint32_t(ToInt32(v, version));
    f.color = {uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n), 255};
  }
  if (given("bold", v)) f.bold = ToBoolean(v, version);
  if (given("italic", v)) f.italic = ToBoolean(v, version);
  if (given("align", v)) {
    std::string a = ToString(v);
    std::transform(a.begin(), a.end(), a.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    // Other names leave the alignment as it was.
    if (a == "left") f.align = TextFormat::Align::Left;
    if (a == "right") f.align = TextFormat::Align::Right;
    if (a == "center") f.align = TextFormat::Align::Center;
    if (a == "justify") f.align = TextFormat::Align::Justify;
  }
  pixels("leftMargin", f.leftMargin, 0, 720);
  pixels("rightMargin", f.rightMargin, 0, 720);
  pixels("indent", f.indent, -720, 720);
  pixels("leading", f.leading, -360, 720);
}

void FillTextFormatObject(ScriptObject& o, const TextFormat& f) {
  // All fifteen names are set to null first, so the object matches a constructed one, and then
  // each is overwritten.
  InitTextFormatObject(o, {});
  o.Set("font", f.font);
  o.Set("size", f.size);
  o.Set("color", double(uint32_t(f.color.r) << 16 | uint32_t(f.color.g) << 8 | f.color.b));
  o.Set("bold", f.bold);
  o.Set("italic", f.italic);
  o.Set("underline", false);
  o.Set("url", std::string());
  o.Set("target", std::string());
  o.Set("align", std::string(AlignName(f.align)));
  o.Set("leftMargin", f.leftMargin);
  o.Set("rightMargin", f.rightMargin);
  o.Set("indent", f.indent);
  o.Set("leading", f.leading);
  o.Set("blockIndent", 0.0);
  o.Set("bullet", false);
}

}  // namespace SWF::engine
