// What scripts see of a text field: its properties, createTextField, and
// its text formats.
#include "engine/interpreter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "engine/text_format_object.h"

namespace SWF::engine {

Value Interpreter::Rgb(const format::Rgba& c) { return double(uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b); }

format::Rgba Interpreter::FromRgb(const Value& v) {
  const uint32_t n = uint32_t(ToInt32(v, version_));
  return {uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n), 255};
}

// A text field's own properties (lower-case name), undefined for others.
Value Interpreter::FieldProperty(const TextField& f, const std::string& name) {
  if (name == "text") return f.text;
  if (name == "htmltext") return f.text;
  if (name == "wordwrap") return f.wordWrap;
  if (name == "multiline") return f.multiline;
  if (name == "border") return f.border;
  if (name == "background") return f.background;
  if (name == "bordercolor") return Rgb(f.borderColor);
  if (name == "backgroundcolor") return Rgb(f.backgroundColor);
  if (name == "textcolor") return Rgb(f.format.color);
  if (name == "embedfonts") return f.embedFonts;
  if (name == "html") return f.html;
  if (name == "variable") return f.variable.empty() ? Value(Null{}) : Value(f.variable);
  if (name == "autosize") {
    static const char* const kNames[] = {"none", "left", "center", "right"};
    return std::string(kNames[size_t(f.autoSize)]);
  }
  return Undefined{};
}

// Sets one, charging the text to the scripts' memory; false for other names.
bool Interpreter::SetFieldProperty(Clip& c, const std::string& name, const Value& v) {
  TextField& f = *c.field;
  if (name == "text" || name == "htmltext") {
    std::string text = Str(v);
    memory_.CheckRoom(text.size());
    if (name == "htmltext" && f.html) text = WithoutTags(text);
    f.text = std::move(text);
    s_.ChargeContent(c);
  } else if (name == "wordwrap") {
    f.wordWrap = Truthy(v);
  } else if (name == "multiline") {
    f.multiline = Truthy(v);
  } else if (name == "border") {
    f.border = Truthy(v);
  } else if (name == "background") {
    f.background = Truthy(v);
  } else if (name == "bordercolor") {
    f.borderColor = FromRgb(v);
  } else if (name == "backgroundcolor") {
    f.backgroundColor = FromRgb(v);
  } else if (name == "textcolor") {
    f.format.color = FromRgb(v);
  } else if (name == "embedfonts") {
    f.embedFonts = Truthy(v);
  } else if (name == "html") {
    f.html = Truthy(v);
  } else if (name == "autosize") {
    // true is "left"; a name other than the four, or false, is "none".
    const std::string a = std::holds_alternative<bool>(v) ? (std::get<bool>(v) ? "left" : "none") : Lower(Str(v));
    f.autoSize = a == "left"     ? TextField::AutoSize::Left
                 : a == "center" ? TextField::AutoSize::Center
                 : a == "right"  ? TextField::AutoSize::Right
                                 : TextField::AutoSize::None;
  } else {
    return false;
  }
  return true;
}

// The text of HTML as the field shows it: tags dropped, line breaks for
// <br> and the end of paragraphs, the common entities decoded.
std::string Interpreter::WithoutTags(const std::string& html) {
  std::string out;
  for (size_t i = 0; i < html.size();) {
    if (html[i] == '<') {
      const size_t end = html.find('>', i);
      if (end == std::string::npos) break;
      const std::string tag = Lower(html.substr(i + 1, end - i - 1));
      if (tag.rfind("br", 0) == 0 || tag == "/p") out += '\r';
      i = end + 1;
    } else if (html[i] == '&') {
      static const std::pair<const char*, char> kEntities[] = {{"&lt;", '<'},   {"&gt;", '>'},    {"&amp;", '&'},
                                                               {"&quot;", '"'}, {"&apos;", '\''}, {"&nbsp;", ' '}};
      bool known = false;
      for (const auto& [entity, c] : kEntities)
        if (html.compare(i, std::strlen(entity), entity) == 0) {
          out += c;
          i += std::strlen(entity);
          known = true;
          break;
        }
      if (!known) out += html[i++];
    } else {
      out += html[i++];
    }
  }
  return out;
}

// createTextField(name, depth, x, y, width, height): the numbers as
// whole pixels; the field itself comes back from version 8 on.
Value Interpreter::CreateTextField(Clip& parent, const std::vector<Value>& args) {
  double n[5];
  for (size_t i = 0; i < 5; ++i) {
    n[i] = std::trunc(Num(args[i + 1]));
    if (!std::isfinite(n[i])) return Undefined{};
  }
  auto twips = [](double px) { return int32_t(std::lround(std::clamp(px, -1e7, 1e7) * 20)); };
  const format::Rect box{twips(n[1]), twips(n[1] + std::max(0.0, n[3])), twips(n[2]),
                         twips(n[2] + std::max(0.0, n[4]))};
  memory_.CheckRoom(kMadeClipBytes);
  Clip* made = stage_.CreateTextField(parent, StageDepth(n[0]), Str(args[0]), box);
  if (!made) return Undefined{};
  s_.ChargeMadeClip(*made);
  return version_ >= 8 ? Value(ClipRef{made->serial}) : Value(Undefined{});
}

// A field has one format for all its text: setTextFormat, whatever range
// it names, and setNewTextFormat both change it.
std::optional<Value> Interpreter::CallFieldMethod(TextField& f, const std::string& m, const std::vector<Value>& args) {
  if (m == "settextformat" || m == "setnewtextformat") {
    const auto* o = args.empty() ? nullptr : std::get_if<ObjectRef>(&args.back());
    if (o) ApplyTextFormatObject(*o->obj, f.format, version_);
    return Value(Undefined{});
  }
  if (m == "gettextformat" || m == "getnewtextformat") {
    auto o = MakeObject("TextFormat");
    FillTextFormatObject(*o, f.format);
    return Value(ObjectRef{o});
  }
  return std::nullopt;
}

}  // namespace SWF::engine
