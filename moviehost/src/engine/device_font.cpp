#include "engine/device_font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_DRIVER_H
#include FT_MODULE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <type_traits>

namespace SWF::engine {
namespace {

// One FreeType library for every device font, with the classic TrueType
// interpreter: it hints across as well as up, so stems and advances land on
// whole pixels as device text shows them. Faces keep it alive.
struct Library {
  FT_Library lib = nullptr;
  Library() {
    if (FT_Init_FreeType(&lib) != 0) {
      lib = nullptr;
      return;
    }
    FT_UInt classic = TT_INTERPRETER_VERSION_35;
    FT_Property_Set(lib, "truetype", "interpreter-version", &classic);
  }
  ~Library() {
    if (lib) FT_Done_FreeType(lib);
  }
};

// Every use of FreeType, and the fonts' caches, one thread at a time: the
// library and its faces are not to be used by two at once.
std::mutex& FreeTypeMutex() {
  static std::mutex mutex;
  return mutex;
}

std::shared_ptr<Library> SharedLibrary() {
  static const auto library = std::make_shared<Library>();
  return library->lib ? library : nullptr;
}

// The font file and face fontconfig matches for a family and style.
bool Match(const std::string& family, bool bold, bool italic, std::string& file, int& index) {
  FcPattern* pattern = FcPatternCreate();
  if (!pattern) return false;
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (!match) return false;
  FcChar8* path = nullptr;
  bool found = FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path;
  if (found) file = reinterpret_cast<const char*>(path);
  if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
  FcPatternDestroy(match);
  return found;
}

// An outline with its curves cut into straight edges, which FreeType's
// rasteriser then covers exactly. A curve's bend (|p0 + p2 - 2c|, quartered
// by each halving) sets its pieces: one below 1/8 pixel, then twice as many
// for each fourfold of that. This is the cut device text shows on round
// glyphs, coarser than the rasteriser's own.
class Flattener {
 public:
  static constexpr long kBend = 8;             // 1/8 pixel in 26.6 units
  static constexpr size_t kMaxPoints = 30000;  // an outline's points are counted in a short

  explicit Flattener(const FT_Outline& source) : flags_(source.flags) {
    FT_Outline_Funcs funcs{};
    funcs.move_to = [](const FT_Vector* to, void* self) { return static_cast<Flattener*>(self)->Move(*to); };
    funcs.line_to = [](const FT_Vector* to, void* self) { return static_cast<Flattener*>(self)->Line(*to); };
    funcs.conic_to = [](const FT_Vector* c, const FT_Vector* to, void* self) {
      return static_cast<Flattener*>(self)->Conic(*c, *to);
    };
    funcs.cubic_to = [](const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* self) {
      return static_cast<Flattener*>(self)->Cubic(*c1, *c2, *to);
    };
    FT_Outline_Decompose(const_cast<FT_Outline*>(&source), &funcs, this);
    Close();
  }

  FT_Outline Outline() {
    FT_Outline o{};
    o.n_points = static_cast<decltype(o.n_points)>(points_.size());
    o.n_contours = static_cast<decltype(o.n_contours)>(ends_.size());
    o.points = points_.data();
    o.tags = tags_.data();
    o.contours = ends_.data();
    o.flags = flags_;
    return o;
  }

 private:
  int Move(FT_Vector to) {
    Close();
    return Line(to);
  }
  int Line(FT_Vector to) {
    if (points_.size() >= kMaxPoints) return 1;
    points_.push_back(to);
    tags_.push_back(FT_CURVE_TAG_ON);
    last_ = to;
    return 0;
  }
  // Pieces for a bend in 26.6 units.
  static int Pieces(long bend) {
    int n = 1;
    for (long d = bend / kBend; d > 0 && n < 256; d >>= 2) n <<= 1;
    return n;
  }
  int Conic(FT_Vector c, FT_Vector to) {
    const FT_Vector from = last_;
    const int n = Pieces(std::max(std::labs(from.x + to.x - 2 * c.x), std::labs(from.y + to.y - 2 * c.y)));
    for (int i = 1; i <= n; ++i) {
      const double t = double(i) / n, u = 1 - t;
      if (Line({std::lround(u * u * from.x + 2 * t * u * c.x + t * t * to.x),
                std::lround(u * u * from.y + 2 * t * u * c.y + t * t * to.y)}))
        return 1;
    }
    return 0;
  }
  int Cubic(FT_Vector c1, FT_Vector c2, FT_Vector to) {
    const FT_Vector from = last_;
    auto bend = [](long a, long b, long c) { return std::labs(a + c - 2 * b); };
    const long most =
        std::max({bend(from.x, c1.x, c2.x), bend(from.y, c1.y, c2.y), bend(c1.x, c2.x, to.x), bend(c1.y, c2.y, to.y)});
    const int n = Pieces(most * 3 / 2);  // the control polygon's bends understate a cubic's
    for (int i = 1; i <= n; ++i) {
      const double t = double(i) / n, u = 1 - t;
      const double a = u * u * u, b = 3 * u * u * t, d = 3 * u * t * t, e = t * t * t;
      if (Line({std::lround(a * from.x + b * c1.x + d * c2.x + e * to.x),
                std::lround(a * from.y + b * c1.y + d * c2.y + e * to.y)}))
        return 1;
    }
    return 0;
  }
  void Close() {
    if (!points_.empty() && (ends_.empty() || size_t(ends_.back()) + 1 < points_.size()))
      ends_.push_back(static_cast<End>(points_.size() - 1));
  }

  int flags_;
  // The element types FreeType's outline has in this version.
  using Tag = std::remove_pointer_t<decltype(FT_Outline::tags)>;
  using End = std::remove_pointer_t<decltype(FT_Outline::contours)>;

  std::vector<FT_Vector> points_;
  std::vector<Tag> tags_;
  std::vector<End> ends_;
  FT_Vector last_{0, 0};
};

}  // namespace

struct DeviceFont::Face {
  std::shared_ptr<Library> library;
  FT_Face face = nullptr;
  ~Face() {
    if (face) FT_Done_Face(face);
  }
};

DeviceFont::DeviceFont(std::unique_ptr<Face> face) : face_(std::move(face)) {
  const FT_Face f = face_->face;
  if (f->units_per_EM > 0 && f->ascender > 0) {
    ascent_ = double(f->ascender) / f->units_per_EM;
    descent_ = double(-f->descender) / f->units_per_EM;
  }
}

DeviceFont::~DeviceFont() = default;

std::shared_ptr<DeviceFont> DeviceFont::Find(const std::string& family, bool bold, bool italic) {
  // Fonts by file, and the files by what was asked; names a movie makes up
  // are forgotten past a bound, the fonts they led to are few.
  static std::map<std::string, std::shared_ptr<DeviceFont>> byFile;
  static std::map<std::string, std::shared_ptr<DeviceFont>> byRequest;
  const std::string request = family + (bold ? "\1b" : "\1") + (italic ? "i" : "");
  std::lock_guard lock(FreeTypeMutex());
  if (auto it = byRequest.find(request); it != byRequest.end()) return it->second;
  std::string file;
  int index = 0;
  std::shared_ptr<DeviceFont> font;
  if (Match(family, bold, italic, file, index)) {
    const std::string key = file + "#" + std::to_string(index);
    if (auto it = byFile.find(key); it != byFile.end()) {
      font = it->second;
    } else if (auto library = SharedLibrary()) {
      auto face = std::make_unique<Face>();
      face->library = library;
      if (FT_New_Face(library->lib, file.c_str(), index, &face->face) == 0 && FT_IS_SCALABLE(face->face)) {
        font.reset(new DeviceFont(std::move(face)));
        byFile[key] = font;
      }
    }
  }
  if (byRequest.size() >= 256) byRequest.clear();
  byRequest[request] = font;
  return font;
}

int DeviceFont::Pixels(double size) {
  return std::isfinite(size) ? int(std::clamp(std::lround(size), 1L, long(kMaxPixels))) : 1;
}

std::shared_ptr<const DeviceFont::Glyph> DeviceFont::Get(uint32_t ch, int pixels) {
  pixels = std::clamp(pixels, 1, kMaxPixels);
  std::lock_guard lock(FreeTypeMutex());
  const auto key = std::make_pair(pixels, ch);
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
  auto glyph = Make(ch, pixels);
  // A movie may ask for any characters at any size: the cache starts again
  // past a bound on what it holds.
  const size_t bytes = sizeof(Glyph) + glyph->coverage.size();
  if (cached_ + bytes > kCacheBytes) {
    glyphs_.clear();
    cached_ = 0;
  }
  glyphs_.emplace(key, glyph);
  cached_ += bytes;
  return glyph;
}

std::shared_ptr<const DeviceFont::Glyph> DeviceFont::Make(uint32_t ch, int pixels) {
  auto glyph = std::make_shared<Glyph>();
  const FT_Face f = face_->face;
  if (FT_Set_Pixel_Sizes(f, 0, FT_UInt(pixels)) != 0 || FT_Load_Char(f, ch, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0 ||
      f->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
    return glyph;
  glyph->advance = int((f->glyph->advance.x + 32) >> 6);
  Flattener flat(f->glyph->outline);
  FT_Outline outline = flat.Outline();
  if (outline.n_points == 0) return glyph;
  FT_BBox box;
  FT_Outline_Get_CBox(&outline, &box);
  const long x0 = box.xMin >> 6, y0 = box.yMin >> 6, x1 = (box.xMax + 63) >> 6, y1 = (box.yMax + 63) >> 6;
  if (x1 <= x0 || y1 <= y0) return glyph;
  glyph->left = int(x0);
  glyph->top = int(y1);
  glyph->width = int(x1 - x0);
  glyph->height = int(y1 - y0);
  glyph->stride = (glyph->width + 3) & ~3;  // as an 8-bit image surface wants its rows
  glyph->coverage.assign(size_t(glyph->stride) * glyph->height, 0);
  FT_Outline_Translate(&outline, -x0 * 64, -y0 * 64);
  FT_Bitmap target{};
  target.rows = unsigned(glyph->height);
  target.width = unsigned(glyph->width);
  target.pitch = glyph->stride;
  target.buffer = glyph->coverage.data();
  target.num_grays = 256;
  target.pixel_mode = FT_PIXEL_MODE_GRAY;
  FT_Raster_Params params{};
  params.target = &target;
  params.source = &outline;
  params.flags = FT_RASTER_FLAG_AA;
  FT_Outline_Render(face_->library->lib, &outline, &params);
  return glyph;
}

}  // namespace SWF::engine
