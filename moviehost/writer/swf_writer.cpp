/*
 * Builds movie files in memory: Writer appends tags, each a code-and-length header over a body, to
 * the root tag list or, between BeginSprite and EndSprite, to a sprite's list, and Finish wraps
 * the root list in the file header, deflated if asked. Bodies are assembled with Bits, which packs
 * bit fields most significant bit first and integers little-endian, and with helpers that write
 * rectangles, matrices and shape records in twips. Each defining method takes an id from NextId
 * and returns it for placing. The actions namespace builds byte strings of action records for
 * Action and DefineFunction2.
 */
#include "swf_writer.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace swfwriter {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Every byte-level write first pads a partial byte with zero bits: Put(1, 3) then U8 emits 0x20
// before the byte.
class Bits {
 public:
  // Takes the low n bits of value, so a negative number cast to uint32_t comes out in two's
  // complement at width n: -1024 at 12 bits is 0xC00.
  void Put(uint32_t value, int n) {
    for (int i = n - 1; i >= 0; --i) {
      current_ = uint8_t(current_ << 1 | ((value >> i) & 1));
      if (++used_ == 8) Flush();
    }
  }
  void Align() {
    if (used_) {
      current_ = uint8_t(current_ << (8 - used_));
      Flush();
    }
  }
  void U8(uint8_t v) { Align(), out.push_back(v); }
  // Multi-byte integers are written low byte first.
  void U16(uint16_t v) { U8(uint8_t(v)), U8(uint8_t(v >> 8)); }
  void U32(uint32_t v) { U16(uint16_t(v)), U16(uint16_t(v >> 16)); }
  void Bytes(const std::vector<uint8_t>& b) { Align(), out.insert(out.end(), b.begin(), b.end()); }
  void Color(Rgba c, bool alpha) {
    U8(c.r), U8(c.g), U8(c.b);
    if (alpha) U8(c.a);
  }
  // Holds only whole bytes, so a trailing partial byte appears only after Align or a byte write.
  std::vector<uint8_t> out;

 private:
  void Flush() {
    out.push_back(current_);
    current_ = 0;
    used_ = 0;
  }
  uint8_t current_ = 0;
  int used_ = 0;
};

// Bits needed for a signed value.
int SignedBits(int64_t v) {
  // Finds the smallest n with -2^(n-1) <= v < 2^(n-1): 0 and -1 need 1, 1 needs 2, 1024 needs 12,
  // -1024 needs 11.
  int n = 1;
  while (v < -(int64_t(1) << (n - 1)) || v >= (int64_t(1) << (n - 1))) ++n;
  return n;
}

// 20 twips per pixel, rounded: 1.23 px gives 25.
int32_t Twips(double px) { return int32_t(std::lround(px * 20)); }

void PutRect(Bits& b, int32_t x0, int32_t x1, int32_t y0, int32_t y1) {
  // One 5-bit width serves all four values; for (0, 11000, 0, 8000) it is 15, the width 11000
  // needs. Note the argument order x0, x1, y0, y1.
  const int n = std::max({SignedBits(x0), SignedBits(x1), SignedBits(y0), SignedBits(y1)});
  b.Align();
  b.Put(n, 5);
  for (int32_t v : {x0, x1, y0, y1}) b.Put(uint32_t(v), n);
  b.Align();
}

// a, b, c, d as 16.16, translation in twips.
void PutMatrix(Bits& w, double a, double b, double c, double d, int32_t tx, int32_t ty) {
  w.Align();
  // Scale fields are left out only when a and d are both exactly 1, rotation fields only when b
  // and c are both 0; values are 16.16, so 0.5 becomes 32768.
  const bool scale = a != 1 || d != 1, rotate = b != 0 || c != 0;
  w.Put(scale, 1);
  if (scale) {
    const int32_t sa = int32_t(std::lround(a * 65536)), sd = int32_t(std::lround(d * 65536));
    const int n = std::max(SignedBits(sa), SignedBits(sd));
    w.Put(n, 5), w.Put(uint32_t(sa), n), w.Put(uint32_t(sd), n);
  }
  w.Put(rotate, 1);
  if (rotate) {
    const int32_t rb = int32_t(std::lround(b * 65536)), rc = int32_t(std::lround(c * 65536));
    const int n = std::max(SignedBits(rb), SignedBits(rc));
    w.Put(n, 5), w.Put(uint32_t(rb), n), w.Put(uint32_t(rc), n);
  }
  // The 5-bit width is always written; width 0 with no values stands for no translation.
  const int n = (tx == 0 && ty == 0) ? 0 : std::max(SignedBits(tx), SignedBits(ty));
  w.Put(n, 5);
  if (n) w.Put(uint32_t(tx), n), w.Put(uint32_t(ty), n);
  w.Align();
}

// Scale, then rotation, then translation of a placement.
void PutPlaceMatrix(Bits& b, const Place& p) {
  // At 90 degrees and scale 1, b = 1 and c = -1, while a and d come out near 0, not exactly 1, so
  // the scale fields are written as 0.
  const double r = p.rotation * kPi / 180;
  PutMatrix(b, p.scaleX * std::cos(r), p.scaleX * std::sin(r), -p.scaleY * std::sin(r), p.scaleY * std::cos(r),
            Twips(p.x), Twips(p.y));
}

// Level 9; the buffer starts at compressBound's worst case and shrinks to the size compress2
// reports back.
std::vector<uint8_t> Deflate(const std::vector<uint8_t>& in) {
  uLongf size = compressBound(uLong(in.size()));
  std::vector<uint8_t> out(size);
  compress2(out.data(), &size, in.data(), uLong(in.size()), 9);
  out.resize(size);
  return out;
}

// Shape records of closed paths with fill style 1 (fill1) and line 1.
void PutPaths(Bits& b, const std::vector<Path>& paths, bool fill, bool line) {
  // Style indexes are 1 bit for the single fill and 1 bit for the line, or 0 bits when there is no
  // line.
  b.Put(1, 4);  // fill index bits
  b.Put(line ? 1 : 0, 4);
  int32_t penX = 0, penY = 0;
  bool first = true;
  for (const Path& p : paths) {
    const int32_t x = Twips(p.startX), y = Twips(p.startY);
    b.Put(0, 1);
    b.Put((first && line ? 0x08 : 0) | (first && fill ? 0x04 : 0) | 0x01, 5);
    // Move coordinates are absolute, at a width that fits both; the pen is reset to them because
    // edges are relative.
    const int n = std::max(SignedBits(x), SignedBits(y));
    b.Put(n, 5), b.Put(uint32_t(x), n), b.Put(uint32_t(y), n);
    if (first && fill) b.Put(1, 1);
    if (first && line) b.Put(1, 1);
    first = false;
    penX = x, penY = y;
    for (const auto& s : p.segments) {
      const int32_t tx = Twips(s.x), ty = Twips(s.y);
      if (s.curve) {
        const int32_t cx = Twips(s.cx), cy = Twips(s.cy);
        // Curve deltas are control minus pen, then anchor minus control: pen (0,0), control
        // (20,0), anchor (40,20) writes 20, 0, 20, 20 at 6 bits, field value 4.
        const int32_t v[4] = {cx - penX, cy - penY, tx - cx, ty - cy};
        int n2 = 2;
        for (int32_t d : v) n2 = std::max(n2, SignedBits(d));
        // n2 starts at 2 because the 4-bit field stores the width less 2.
        b.Put(1, 1), b.Put(0, 1), b.Put(n2 - 2, 4);
        for (int32_t d : v) b.Put(uint32_t(d), n2);
      } else {
        const int32_t dx = tx - penX, dy = ty - penY;
        const int n2 = std::max({2, SignedBits(dx), SignedBits(dy)});
        // The general-line flag is set, so dx and dy are both written even when one is 0.
        b.Put(1, 1), b.Put(1, 1), b.Put(n2 - 2, 4), b.Put(1, 1);
        b.Put(uint32_t(dx), n2), b.Put(uint32_t(dy), n2);
      }
      penX = tx, penY = ty;
    }
  }
  // End record: a zero edge bit and five zero flag bits.
  b.Put(0, 6);
  b.Align();
}

}  // namespace

// Four edges ending back on the start point, so the outline is closed.
Path Path::Rect(double x, double y, double w, double h) {
  Path p;
  p.startX = x, p.startY = y;
  p.LineTo(x + w, y).LineTo(x + w, y + h).LineTo(x, y + h).LineTo(x, y);
  return p;
}

Path Path::Ellipse(double cx, double cy, double rx, double ry) {
  Path p;
  p.startX = cx + rx, p.startY = cy;
  // Eight quadratic arcs; control points on the circumscribed octagon.
  const double k = 1 / std::cos(kPi / 8);
  // k = 1/cos(22.5°) puts each control point where the tangents at the arc's ends meet, 10.82 out
  // at the mid-angle when the radius is 10; the eighth arc ends at angle 2π, on the start point.
  for (int i = 1; i <= 8; ++i) {
    const double a = i * kPi / 4, m = a - kPi / 8;
    p.CurveTo(cx + rx * k * std::cos(m), cy + ry * k * std::sin(m), cx + rx * std::cos(a), cy + ry * std::sin(a));
  }
  return p;
}

Path& Path::LineTo(double x, double y) {
  segments.push_back({false, 0, 0, x, y});
  return *this;
}

Path& Path::CurveTo(double cx, double cy, double x, double y) {
  segments.push_back({true, cx, cy, x, y});
  return *this;
}

Writer::Writer(int version, double width, double height, double frameRate)
    : version_(version), width_(width), height_(height), frameRate_(frameRate) {}

void Writer::Tag(uint16_t code, const std::vector<uint8_t>& body) {
  auto& out = *current_;
  // Bodies under 63 bytes fit in the header's low 6 bits under the code: code 32 with 10 bytes
  // gives 0x080A; longer ones write 63 there and a 32-bit length after. The tag goes to current_,
  // which is the sprite's list between BeginSprite and EndSprite.
  const bool big = body.size() >= 63;
  const uint16_t head = uint16_t(code << 6 | (big ? 63 : body.size()));
  out.push_back(uint8_t(head)), out.push_back(uint8_t(head >> 8));
  if (big)
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(body.size() >> (8 * i)));
  out.insert(out.end(), body.begin(), body.end());
}

void Writer::Background(Rgba c) {
  Bits b;
  b.Color(c, false);
  Tag(9, b.out);
}

uint16_t Writer::Shape(const std::vector<Path>& paths, const Fill& fill, std::optional<std::pair<double, Rgba>> line) {
  const uint16_t id = NextId();
  Bits b;
  b.U16(id);
  // Bounds start inverted and grow with every start, anchor and control point; a control point can
  // lie outside its curve, which only enlarges the box.
  double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
  for (const Path& p : paths) {
    x0 = std::min(x0, p.startX), x1 = std::max(x1, p.startX), y0 = std::min(y0, p.startY), y1 = std::max(y1, p.startY);
    for (const auto& s : p.segments) {
      x0 = std::min({x0, s.x, s.curve ? s.cx : s.x}), x1 = std::max({x1, s.x, s.curve ? s.cx : s.x});
      y0 = std::min({y0, s.y, s.curve ? s.cy : s.y}), y1 = std::max({y1, s.y, s.curve ? s.cy : s.y});
    }
  }
  // Half the line width pads every side so the stroke lies inside the bounds.
  const double pad = line ? line->first / 2 : 0;
  PutRect(b, Twips(x0 - pad), Twips(x1 + pad), Twips(y0 - pad), Twips(y1 + pad));
  b.U8(1);  // one fill style
  const double c = std::cos(fill.rotate * kPi / 180), s = std::sin(fill.rotate * kPi / 180);
  switch (fill.kind) {
    case Fill::Kind::Solid:
      b.U8(0x00);
      b.Color(fill.color, true);
      break;
    case Fill::Kind::Linear:
    case Fill::Kind::Radial: {
      b.U8(fill.kind == Fill::Kind::Linear ? 0x10 : 0x12);
      // The gradient square is 32768 twips wide: scale 1 spans 1638.4 pixels.
      PutMatrix(b, fill.scaleX * c, fill.scaleX * s, -fill.scaleY * s, fill.scaleY * c, Twips(fill.x), Twips(fill.y));
      b.U8(uint8_t(fill.stops.size()));
      for (const auto& [ratio, color] : fill.stops) b.U8(ratio), b.Color(color, true);
      break;
    }
    case Fill::Kind::Bitmap:
      b.U8(fill.repeat ? 0x40 : 0x41);
      b.U16(fill.bitmapId);
      // Times 20 because at identity a bitmap pixel spans one twip; with the factor, scale 1 shows
      // one bitmap pixel per pixel.
      PutMatrix(b, 20 * fill.scaleX * c, 20 * fill.scaleX * s, -20 * fill.scaleY * s, 20 * fill.scaleY * c,
                Twips(fill.x), Twips(fill.y));
      break;
  }
  if (line) {
    b.U8(1);
    b.U16(uint16_t(Twips(line->first)));
    b.Color(line->second, true);
  } else {
    b.U8(0);
  }
  PutPaths(b, paths, true, line.has_value());
  Tag(32, b.out);  // DefineShape3
  return id;
}

uint16_t Writer::Bitmap(int width, int height, const std::vector<Rgba>& pixels) {
  const uint16_t id = NextId();
  std::vector<uint8_t> argb;
  argb.reserve(pixels.size() * 4);
  for (const Rgba& p : pixels) {
    // Stored premultiplied.
    argb.push_back(p.a);
    // Integer premultiplying: red 200 at alpha 128 is stored as 200 * 128 / 255 = 100.
    argb.push_back(uint8_t(p.r * p.a / 255));
    argb.push_back(uint8_t(p.g * p.a / 255));
    argb.push_back(uint8_t(p.b * p.a / 255));
  }
  Bits b;
  b.U16(id);
  // Format 5 is 32-bit pixels, here alpha, red, green, blue per pixel, deflated.
  b.U8(5);
  b.U16(uint16_t(width));
  b.U16(uint16_t(height));
  b.Bytes(Deflate(argb));
  Tag(36, b.out);  // DefineBitsLossless2
  return id;
}

uint16_t Writer::EncodedBitmap(const std::vector<uint8_t>& data) {
  const uint16_t id = NextId();
  Bits b;
  b.U16(id);
  b.Bytes(data);
  Tag(21, b.out);  // DefineBitsJPEG2
  return id;
}

// A one-glyph font; its offset table holds one entry, 2, pointing just past itself to the glyph.
uint16_t Writer::SquareFont() {
  const uint16_t id = NextId();
  Bits glyph;
  // A 1024-unit square from (0, -1024) to (1024, 0): the baseline at the bottom.
  glyph.Put(1, 4), glyph.Put(0, 4);
  // Fill 1 on and a move to (0, -1024) at 12 bits, the width -1024 and 1024 need, then four 12-bit
  // general lines walk the edges back to the start.
  glyph.Put(0, 1), glyph.Put(0x04 | 0x01, 5), glyph.Put(12, 5), glyph.Put(0, 12), glyph.Put(uint32_t(-1024), 12);
  glyph.Put(1, 1);
  const int32_t steps[4][2] = {{1024, 0}, {0, 1024}, {-1024, 0}, {0, -1024}};
  for (auto& st : steps) {
    glyph.Put(1, 1), glyph.Put(1, 1), glyph.Put(12 - 2, 4), glyph.Put(1, 1);
    glyph.Put(uint32_t(st[0]), 12), glyph.Put(uint32_t(st[1]), 12);
  }
  glyph.Put(0, 6);
  glyph.Align();
  Bits b;
  b.U16(id);
  b.U16(2);  // offset table: one entry
  b.Bytes(glyph.out);
  Tag(10, b.out);  // DefineFont
  return id;
}

// Static text of count glyphs, every one index 0 of the given font, advance pixels apart; the
// bounds run from x to x + advance * count + size and from size above the baseline y down to it.
uint16_t Writer::Text(uint16_t font, double x, double y, double size, int count, double advance, Rgba color) {
  const uint16_t id = NextId();
  Bits b;
  b.U16(id);
  PutRect(b, Twips(x), Twips(x + advance * count + size), Twips(y - size), Twips(y));
  PutMatrix(b, 1, 0, 0, 1, 0, 0);
  b.U8(1);   // glyph bits
  b.U8(16);  // advance bits
  // A style record whose flags announce the font, colour, y offset and x offset written next.
  b.U8(0x80 | 0x08 | 0x04 | 0x02 | 0x01);
  b.U16(font);
  b.Color(color, true);
  b.U16(uint16_t(int16_t(Twips(x))));
  b.U16(uint16_t(int16_t(Twips(y))));
  b.U16(uint16_t(Twips(size)));
  b.U8(uint8_t(count));
  // Each glyph entry is a 1-bit index, always 0, and a 16-bit advance in twips.
  for (int i = 0; i < count; ++i) b.Put(0, 1), b.Put(uint32_t(Twips(advance)), 16);
  b.Align();
  // A zero byte ends the text records.
  b.U8(0);
  Tag(33, b.out);  // DefineText2
  return id;
}

// Every character of chars gets the square glyph except a space, which gets an empty one; codes
// are the bytes of chars in order, each advancing 1024 units with the whole square as bounds.
uint16_t Writer::Font2(const std::string& name, const std::string& chars) {
  const uint16_t id = NextId();
  Bits glyph;
  // The square of SquareFont, on the EM square of 1024 units.
  glyph.Put(1, 4), glyph.Put(0, 4);
  glyph.Put(0, 1), glyph.Put(0x04 | 0x01, 5), glyph.Put(12, 5), glyph.Put(0, 12), glyph.Put(uint32_t(-1024), 12);
  glyph.Put(1, 1);
  const int32_t steps[4][2] = {{1024, 0}, {0, 1024}, {-1024, 0}, {0, -1024}};
  for (auto& st : steps) {
    glyph.Put(1, 1), glyph.Put(1, 1), glyph.Put(12 - 2, 4), glyph.Put(1, 1);
    glyph.Put(uint32_t(st[0]), 12), glyph.Put(uint32_t(st[1]), 12);
  }
  glyph.Put(0, 6);
  glyph.Align();
  // A space has no outline.
  const std::vector<uint8_t> blank = {0x10, 0x00};
  const size_t count = chars.size();
  Bits b;
  b.U16(id);
  // With an empty chars the layout flag stays clear and no layout block is written.
  b.U8(count ? 0x80 : 0);  // a layout with the glyphs; narrow offsets and codes
  b.U8(0);
  b.U8(uint8_t(name.size()));
  for (char ch : name) b.U8(uint8_t(ch));
  b.U16(uint16_t(count));
  // Offsets count from the table's start: count + 1 entries of 2 bytes, the last pointing past the
  // glyphs to the code table. For "A B" they are 8, 8 + g, 10 + g, 10 + 2g, where g is the square
  // glyph's size.
  size_t offset = 2 * (count + 1);
  for (size_t i = 0; i <= count; ++i) {
    b.U16(uint16_t(offset));
    if (i < count) offset += chars[i] == ' ' ? blank.size() : glyph.out.size();
  }
  // A space writes two bytes: fill bit width 1, line bit width 0, then the end record.
  for (char ch : chars) b.Bytes(ch == ' ' ? blank : glyph.out);
  for (char ch : chars) b.U8(uint8_t(ch));
  if (count) {
    b.U16(1024), b.U16(0), b.U16(0);  // ascent, descent, leading
    for (size_t i = 0; i < count; ++i) b.U16(1024);
    for (size_t i = 0; i < count; ++i) PutRect(b, 0, 1024, -1024, 0);
    b.U16(0);  // kerning pairs
  }
  Tag(48, b.out);  // DefineFont2
  return id;
}

uint16_t Writer::EditText(const swfwriter::EditText& f) {
  const uint16_t id = NextId();
  Bits b;
  b.U16(id);
  PutRect(b, Twips(f.x), Twips(f.x + f.width), Twips(f.y), Twips(f.y + f.height));
  // 0x04 here and 0x20 in the next byte announce the colour and the layout block that are always
  // written below.
  b.U8(uint8_t(0x80 | (f.wordWrap ? 0x40 : 0) | (f.multiline ? 0x20 : 0) | 0x04 | (f.font ? 0x01 : 0)));
  b.U8(uint8_t((f.autoSize ? 0x40 : 0) | 0x20 | (f.border ? 0x08 : 0) | (f.outlines ? 0x01 : 0)));
  if (f.font) b.U16(f.font), b.U16(uint16_t(Twips(f.size)));
  b.Color(f.color, true);
  b.U8(uint8_t(f.align));
  b.U16(0), b.U16(0), b.U16(0), b.U16(0);  // margins, indent, leading
  b.U8(0);                                 // no variable
  // Initial text, zero-terminated.
  for (char ch : f.text) b.U8(uint8_t(ch));
  b.U8(0);
  Tag(37, b.out);  // DefineEditText
  return id;
}

// Format 3 stores palette.size() colours as size minus 1, then one index byte per pixel, each row
// padded to a multiple of 4 bytes: width 5 gives stride 8.
uint16_t Writer::MappedBitmap(int width, int height, const std::vector<Rgba>& palette,
                              const std::vector<uint8_t>& indexes, bool alpha) {
  const uint16_t id = NextId();
  std::vector<uint8_t> data;
  for (const Rgba& c : palette) {
    data.push_back(c.r), data.push_back(c.g), data.push_back(c.b);
    if (alpha) data.push_back(c.a);
  }
  const int stride = (width + 3) & ~3;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < stride; ++x) data.push_back(x < width ? indexes[size_t(y) * width + x] : 0);
  Bits b;
  b.U16(id);
  b.U8(3);
  b.U16(uint16_t(width));
  b.U16(uint16_t(height));
  b.U8(uint8_t(palette.size() - 1));
  b.Bytes(Deflate(data));
  Tag(alpha ? 36 : 20, b.out);  // DefineBitsLossless2 or DefineBitsLossless
  return id;
}

uint16_t Writer::Button(uint16_t character, uint16_t other) {
  const uint16_t id = NextId();
  Bits b;
  b.U16(id);
  b.U8(0);   // not a menu
  b.U16(0);  // no actions
  // Each record places its character at depth 1 with an identity matrix.
  auto record = [&](uint8_t states, uint16_t shown) {
    b.U8(states);
    b.U16(shown);
    b.U16(1);
    PutMatrix(b, 1, 0, 0, 1, 0, 0);
    b.Put(0, 1), b.Put(0, 1), b.Put(0, 4);  // no colour transform
    b.Align();
  };
  // With no other, character shows in every state; otherwise character shows only in the 0x01
  // state and other in the three 0x0E states.
  record(other ? 0x01 : 0x0F, character);
  if (other) record(0x0E, other);
  // A zero byte ends the button records.
  b.U8(0);
  Tag(34, b.out);  // DefineButton2
  return id;
}

// Clears any sprite already begun, so sprites cannot be nested.
void Writer::BeginSprite() {
  sprite_.clear();
  spriteFrames_ = 0;
  current_ = &sprite_;
}

// The End tag goes into the sprite's own list; current_ then returns to the root, so the sprite
// definition lands there, with an id drawn only now, after any ids defined inside it.
uint16_t Writer::EndSprite() {
  Tag(0, {});
  current_ = &tags_;
  const uint16_t id = NextId();
  Bits b;
  b.U16(id);
  b.U16(uint16_t(spriteFrames_));
  b.Bytes(sprite_);
  Tag(39, b.out);
  return id;
}

void Writer::PlaceObject(int depth, const Place& p) {
  Bits b;
  const bool cx = p.alphaPercent.has_value();
  // Character (0x02) and matrix (0x04) are always written; colour transform, name and clip depth
  // only when given.
  b.U8(uint8_t(0x02 | 0x04 | (cx ? 0x08 : 0) | (p.name.empty() ? 0 : 0x20) | (p.clipDepth ? 0x40 : 0)));
  // Filters or bitmap caching need the form with a second flag byte, tag 70; otherwise tag 26.
  const bool third = !p.filters.empty() || p.cacheAsBitmap;
  if (third) b.U8(uint8_t((p.filters.empty() ? 0 : 0x01) | (p.cacheAsBitmap ? 0x04 : 0)));  // PlaceObject3
  b.U16(uint16_t(depth));
  b.U16(p.id);
  PutPlaceMatrix(b, p);
  if (cx) {
    // Alpha multiplier in 8.8: 50 percent gives 128, while red, green and blue stay 256, that is
    // 1.0.
    const int32_t am = *p.alphaPercent * 256 / 100;
    b.Put(0, 1), b.Put(1, 1);  // multiply terms only
    // The width fits the larger of 256 and the alpha term; 256 alone needs 10 bits.
    const int n = SignedBits(std::max(am, 256));
    b.Put(n, 4);
    for (int32_t v : {256, 256, 256, am}) b.Put(uint32_t(v), n);
    b.Align();
  }
  if (!p.name.empty()) {
    b.Align();
    for (char ch : p.name) b.U8(uint8_t(ch));
    b.U8(0);
  }
  if (p.clipDepth) b.U16(p.clipDepth);
  if (!p.filters.empty()) {
    b.U8(uint8_t(p.filters.size()));
    for (const Filter& f : p.filters) {
      if (f.kind == Filter::Kind::Blur) {
        b.U8(1);
        // Blur sizes are 16.16: 4.5 gives 294912.
        b.U32(uint32_t(std::lround(f.blurX * 65536)));
        b.U32(uint32_t(std::lround(f.blurY * 65536)));
        // Passes sit in the top five bits, 0x08 per pass.
        b.U8(uint8_t(f.passes << 3));
      } else {
        b.U8(6);
        // Twenty 32-bit floats as raw bits, entries past the given matrix written as 0.
        for (int i = 0; i < 20; ++i) {
          const float v = i < int(f.matrix.size()) ? f.matrix[size_t(i)] : 0.0f;
          uint32_t bits;
          std::memcpy(&bits, &v, sizeof bits);
          b.U32(bits);
        }
      }
    }
  }
  if (p.cacheAsBitmap) b.U8(1);
  Tag(third ? 70 : 26, b.out);
}

void Writer::ReplaceObject(int depth, uint16_t id) {
  Bits b;
  // Flags for move and character only: no new matrix is written.
  b.U8(0x01 | 0x02);
  b.U16(uint16_t(depth));
  b.U16(id);
  Tag(26, b.out);
}

void Writer::MoveObject(int depth, double x, double y) { MoveObject(depth, Place{.x = x, .y = y}); }

void Writer::MoveObject(int depth, const Place& p) {
  Bits b;
  // Flags for move and matrix only: the character is not written.
  b.U8(0x01 | 0x04);
  b.U16(uint16_t(depth));
  PutPlaceMatrix(b, p);
  Tag(26, b.out);
}

void Writer::RemoveObject(int depth) {
  Bits b;
  b.U16(uint16_t(depth));
  Tag(28, b.out);
}

void Writer::Action(const std::vector<uint8_t>& actions) {
  std::vector<uint8_t> body = actions;
  // A zero byte ends the action list.
  body.push_back(0);
  Tag(12, body);
}

void Writer::Label(const std::string& name) {
  std::vector<uint8_t> body(name.begin(), name.end());
  body.push_back(0);
  Tag(43, body);
}

void Writer::ShowFrame() {
  Tag(1, {});
  // Counts frames for whichever list is current, for the sprite header or the file header.
  ++(current_ == &tags_ ? rootFrames_ : spriteFrames_);
}

std::vector<uint8_t> Writer::Finish(bool compressed) {
  // End tag of the root list, added before the header is built around it.
  Tag(0, {});
  Bits body;
  PutRect(body, 0, Twips(width_), 0, Twips(height_));
  // Frame rate in 8.8, low byte first: 24 fps gives 0x1800.
  const uint16_t rate = uint16_t(std::lround(frameRate_ * 256));
  body.U8(uint8_t(rate)), body.U8(uint8_t(rate >> 8));
  body.U16(uint16_t(rootFrames_));
  body.Bytes(tags_);
  // The stored length is the uncompressed size including the 8-byte header, also when the body is
  // deflated.
  const uint32_t length = uint32_t(body.out.size() + 8);
  const std::vector<uint8_t> payload = compressed ? Deflate(body.out) : std::move(body.out);
  // Sized once: growing a four-byte vector by an insert trips g++ 12's bounds
  // warnings about its own inlined copy.
  std::vector<uint8_t> file(8 + payload.size());
  // 'C' marks a deflated body, 'F' a plain one.
  file[0] = uint8_t(compressed ? 'C' : 'F'), file[1] = 'W', file[2] = 'S', file[3] = uint8_t(version_);
  for (int i = 0; i < 4; ++i) file[size_t(4 + i)] = uint8_t(length >> (8 * i));
  std::copy(payload.begin(), payload.end(), file.begin() + 8);
  return file;
}

namespace actions {

std::vector<uint8_t> Stop() { return {0x07}; }
std::vector<uint8_t> Play() { return {0x06}; }
// Payload length 2, then the frame number low byte first.
std::vector<uint8_t> GotoFrame(uint16_t frame) { return {0x81, 2, 0, uint8_t(frame), uint8_t(frame >> 8)}; }

std::vector<uint8_t> PushString(const std::string& s) {
  // Sized once, as in Finish: action, length, type 0 (string), text, terminator.
  std::vector<uint8_t> out(4 + s.size() + 1, 0);
  // The length counts the type byte and the terminator: "ab" gives 4.
  out[0] = 0x96, out[1] = uint8_t((s.size() + 2) & 0xFF), out[2] = uint8_t((s.size() + 2) >> 8);
  std::copy(s.begin(), s.end(), out.begin() + 4);
  return out;
}

std::vector<uint8_t> PushNumber(double v) {
  // Pushed as a 32-bit float, type 1, so integers past 2^24 round: 16777217 becomes 16777216.
  float f = float(v);
  uint8_t bytes[4];
  std::memcpy(bytes, &f, 4);
  return {0x96, 5, 0, 1, bytes[0], bytes[1], bytes[2], bytes[3]};
}

std::vector<uint8_t> GetProperty(const std::string& target, int index) {
  return Join({PushString(target), PushNumber(index), {0x22}});
}

// StoreRegister 0 and Pop take the value off the stack, target and index are pushed, and register
// 0 is pushed back above them (type 4) for the property set.
std::vector<uint8_t> SetProperty(const std::string& target, int index) {
  // The value is on the stack: push target and index beneath it by pushing
  // them first is not possible, so the value is stored in register 0.
  return Join({{0x87, 1, 0, 0, 0x17}, PushString(target), PushNumber(index), {0x96, 2, 0, 4, 0}, {0x23}});
}

std::vector<uint8_t> Add() { return {0x0A}; }

std::vector<uint8_t> GetVariable(const std::string& name) { return Join({PushString(name), {0x1C}}); }

std::vector<uint8_t> SetMember(const std::string& object, const std::string& name, double value) {
  return Join({GetVariable(object), PushString(name), PushNumber(value), {0x4F}});
}

// Arguments are pushed last first, then their count and the name; with an object, the object is
// fetched by GetVariable and the method called on it, otherwise the named function is called. The
// result is popped.
std::vector<uint8_t> Call(const std::string& object, const std::string& method, const std::vector<Arg>& args) {
  std::vector<uint8_t> out;
  for (auto it = args.rbegin(); it != args.rend(); ++it) {
    const auto part = std::holds_alternative<double>(*it) ? PushNumber(std::get<double>(*it))
                                                          : PushString(std::get<std::string>(*it));
    out.insert(out.end(), part.begin(), part.end());
  }
  const auto count = PushNumber(double(args.size()));
  out.insert(out.end(), count.begin(), count.end());
  const auto tail = object.empty() ? Join({PushString(method), {0x3D, 0x17}})
                                   : Join({GetVariable(object), PushString(method), {0x52, 0x17}});
  out.insert(out.end(), tail.begin(), tail.end());
  return out;
}

// Moves to the corner, draws four lines back to it and calls endFill; no beginFill is issued here.
std::vector<uint8_t> DrawRect(const std::string& clip, double x, double y, double w, double h) {
  return Join({Call(clip, "moveTo", {x, y}), Call(clip, "lineTo", {x + w, y}), Call(clip, "lineTo", {x + w, y + h}),
               Call(clip, "lineTo", {x, y + h}), Call(clip, "lineTo", {x, y}), Call(clip, "endFill", {})});
}

// An action with a payload: code, 16-bit length, the payload.
static std::vector<uint8_t> Record(uint8_t code, const std::vector<uint8_t>& body) {
  // Length is 16 bits, low byte first, and counts only the body.
  std::vector<uint8_t> out;
  out.reserve(3 + body.size());
  out.push_back(code);
  out.push_back(uint8_t(body.size()));
  out.push_back(uint8_t(body.size() >> 8));
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

std::vector<uint8_t> ConstantPool(const std::vector<std::string>& entries) {
  // A 16-bit entry count, then each entry zero-terminated; PushPooled later refers to entries by a
  // one-byte index.
  std::vector<uint8_t> body;
  body.push_back(uint8_t(entries.size()));
  body.push_back(uint8_t(entries.size() >> 8));
  for (const auto& e : entries) {
    body.insert(body.end(), e.begin(), e.end());
    body.push_back(0);
  }
  return Record(0x88, body);
}

std::vector<uint8_t> PushPooled(uint8_t index) { return {0x96, 2, 0, 8, index}; }

std::vector<uint8_t> DefineFunction2(const std::string& name, const std::vector<uint8_t>& body) {
  // The name, no parameters, no registers, nothing preloaded, the body's size.
  std::vector<uint8_t> head(name.begin(), name.end());
  // The body follows the record instead of sitting inside it: Record's length covers only the
  // head, and the code-size field marks how much of what follows belongs to the function.
  for (int i = 0; i < 6; ++i) head.push_back(0);
  head.push_back(uint8_t(body.size()));
  head.push_back(uint8_t(body.size() >> 8));
  std::vector<uint8_t> out = Record(0x8E, head);
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

std::vector<uint8_t> Join(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

std::vector<uint8_t> Subtract() { return {0x0B}; }
std::vector<uint8_t> Multiply() { return {0x0C}; }
std::vector<uint8_t> Greater() { return {0x67}; }
std::vector<uint8_t> Not() { return {0x12}; }
std::vector<uint8_t> GetUrl(const std::string& url, const std::string& target) {
  // Sized once, as PushString is: action, length, url, terminator, target, terminator.
  const size_t length = url.size() + target.size() + 2;
  // The length counts both terminators: url "a" and target "_b" give 5, 8 bytes in all; the target
  // starts after the url's zero, at 4 + url.size().
  std::vector<uint8_t> out(3 + length, 0);
  out[0] = 0x83, out[1] = uint8_t(length & 0xFF), out[2] = uint8_t(length >> 8);
  std::copy(url.begin(), url.end(), out.begin() + 3);
  std::copy(target.begin(), target.end(), out.begin() + 4 + long(url.size()));
  return out;
}

std::vector<uint8_t> GetUrl2(uint8_t flags) { return {0x9A, 1, 0, flags}; }

std::vector<uint8_t> Delete2() { return {0x3B}; }
std::vector<uint8_t> Return() { return {0x3E}; }
std::vector<uint8_t> Pop() { return {0x17}; }
std::vector<uint8_t> PushDuplicate() { return {0x4C}; }
std::vector<uint8_t> SetVariable() { return {0x1D}; }
std::vector<uint8_t> GetMember() { return {0x4E}; }
std::vector<uint8_t> SetMember() { return {0x4F}; }
std::vector<uint8_t> CallMethod() { return {0x52}; }
std::vector<uint8_t> CallFunction() { return {0x3D}; }
std::vector<uint8_t> NewObject() { return {0x40}; }
std::vector<uint8_t> NewMethod() { return {0x53}; }
std::vector<uint8_t> InitArray() { return {0x42}; }
std::vector<uint8_t> InitObject() { return {0x43}; }
std::vector<uint8_t> StoreRegister(uint8_t reg) { return {0x87, 1, 0, reg}; }
std::vector<uint8_t> PushRegister(uint8_t reg) { return {0x96, 2, 0, 4, reg}; }
// The signed skip is stored low byte first: -5 becomes FB FF.
std::vector<uint8_t> If(int16_t skip) { return {0x9D, 2, 0, uint8_t(skip), uint8_t(uint16_t(skip) >> 8)}; }

}  // namespace actions
}  // namespace swfwriter
