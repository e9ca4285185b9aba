// The pictures the windows are made of, as the resource libraries ship them:
// every control in every state, the window shapes holding their controls,
// and the icons at the sizes the desktop asks for.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "corekit/resource_library.h"
#include "platform/image_codec.h"

namespace {

using APP_CFG::ResourceKind;
using APP_CFG::ResourceLibrary;

const std::string kLocales = LUMETTO_LOCALES_DIR;

struct Rect {
  int x, y, w, h;
};

class Art : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { library_ = ResourceLibrary::Open(kLocales + "/en-us.lres").release(); }
  static void TearDownTestSuite() { delete library_; }

  // The picture decoded, or an empty one (width 0) with a failure recorded.
  static platform::Image Picture(uint32_t number, ResourceKind kind = ResourceKind::Png, uint16_t variant = 0) {
    platform::Image image;
    const APP_CFG::ResourceEntry* entry = library_ ? library_->Find(kind, number, variant) : nullptr;
    if (!entry) {
      ADD_FAILURE() << "no picture " << number << "/" << variant;
      return image;
    }
    auto bytes = entry->bytes;
    if (kind == ResourceKind::Cursor) bytes = bytes.subspan(4);
    if (!platform::DecodeImage(bytes, image)) ADD_FAILURE() << "picture " << number << " does not decode";
    return image;
  }
  static uint8_t Alpha(const platform::Image& image, int x, int y) {
    return image.pixels[(size_t(y) * size_t(image.width) + size_t(x)) * 4 + 3];
  }
  // Something drawn: visible pixels of more than one colour.
  static bool Drawn(const platform::Image& image) {
    bool visible = false, varied = false;
    for (size_t i = 0; i + 3 < image.pixels.size(); i += 4) {
      visible |= image.pixels[i + 3] > 0;
      varied |= image.pixels[i] != image.pixels[0] || image.pixels[i + 1] != image.pixels[1] ||
                image.pixels[i + 2] != image.pixels[2];
    }
    return visible && varied;
  }
  static std::vector<bool> Silhouette(const platform::Image& image) {
    std::vector<bool> inside;
    for (size_t i = 3; i < image.pixels.size(); i += 4) inside.push_back(image.pixels[i] > 0);
    return inside;
  }
  // The first pixel of rect that the shape leaves out (alpha at or below
  // floor), as text; empty when the shape holds the whole rectangle.
  static std::string Outside(const platform::Image& shape, Rect r, uint8_t floor) {
    for (int y = r.y; y < r.y + r.h; ++y)
      for (int x = r.x; x < r.x + r.w; ++x)
        if (x < 0 || y < 0 || x >= shape.width || y >= shape.height || Alpha(shape, x, y) <= floor)
          return std::to_string(x) + "," + std::to_string(y);
    return {};
  }

  static ResourceLibrary* library_;
};
ResourceLibrary* Art::library_ = nullptr;

// State pictures lie 1000 apart above the control's own number; the "on"
// pictures of a two-position control are numbered from the next number.
TEST_F(Art, EveryControlHasEveryStateInOneSizeAndOneSilhouette) {
  const struct {
    uint32_t number;
    bool two_positions;
  } kControls[] = {{127, false}, {132, false}, {133, true},  {136, true},  {139, true},  {150, true},
                   {154, true},  {156, true},  {162, false}, {163, false}, {176, false}, {216, true}};
  for (const auto& control : kControls) {
    const platform::Image normal = Picture(control.number);
    if (normal.width == 0) continue;
    for (uint32_t set = 0; set <= (control.two_positions ? 1u : 0u); ++set) {
      for (uint32_t state = 0; state < 5; ++state) {
        const uint32_t number = control.number + set + 1000 * state;
        const platform::Image image = Picture(number);
        if (image.width == 0) continue;
        EXPECT_TRUE(Drawn(image)) << number;
        ASSERT_EQ(image.width, normal.width) << number;
        ASSERT_EQ(image.height, normal.height) << number;
        // The window's shape follows the state's picture: it must not move.
        EXPECT_EQ(Silhouette(image), Silhouette(normal)) << number;
      }
    }
  }
  // The About window's close button: 126, and 127 as its alternate picture.
  for (uint32_t number : {126u, 1126u, 2126u, 3126u, 127u}) {
    const platform::Image image = Picture(number);
    EXPECT_TRUE(Drawn(image)) << number;
    EXPECT_EQ(Silhouette(image), Silhouette(Picture(126))) << number;
  }
}

// Each shell shape holds every control of the shell window where the
// window places it. With the left pane open the window grows to the left
// and its controls move with its right side; the side being opened hides
// the other side's pane handles; the side pane lies in the open part.
TEST_F(Art, ShellShapesHoldEveryControlWhereItSits) {
  struct Placed {
    uint32_t picture;
    int x, y;
    int side;  // the pane handle of side 1 (left) or 2 (right), else 0
  };
  const Placed kControls[] = {{127, 387, 16, 0},  {132, 362, 16, 0}, {133, 34, 381, 0},  {136, 263, 381, 0},
                              {139, 167, 358, 0}, {150, 73, 310, 0}, {150, 237, 310, 0}, {156, 397, 51, 2},
                              {163, 417, 53, 2},  {154, 0, 51, 1},   {162, 0, 53, 1},    {176, 51, 466, 0},
                              {278, 60, 0, 0}};
  // What has no picture of its own: the preview, the menu strip and the
  // mode pair's captions, at the sizes their texts need.
  const Rect kOthers[] = {{51, 55, 320, 240}, {40, 29, 280, 16}, {97, 312, 130, 16}, {261, 312, 130, 16}};

  const platform::Image closed = Picture(117), left = Picture(171), right = Picture(173);
  ASSERT_GT(closed.width, 0);
  ASSERT_GT(left.width, closed.width);
  ASSERT_EQ(right.width, left.width);
  ASSERT_EQ(left.height, closed.height);
  ASSERT_EQ(right.height, closed.height);
  const int shift = left.width - closed.width;
  const struct {
    const platform::Image& shape;
    int open, shift;
    Rect pane;
  } kShapes[] = {{closed, 0, 0, {}}, {left, 1, shift, {16, 66, 201, 400}}, {right, 2, 0, {431, 66, 201, 400}}};

  for (const auto& s : kShapes) {
    for (const Placed& c : kControls) {
      if (s.open && c.side && c.side != s.open) continue;
      const platform::Image control = Picture(c.picture);
      const Rect r{c.x + s.shift, c.y, control.width, control.height};
      EXPECT_EQ(Outside(s.shape, r, 0), "") << "picture " << c.picture << " on shape " << s.open;
    }
    for (const Rect& other : kOthers)
      EXPECT_EQ(Outside(s.shape, {other.x + s.shift, other.y, other.w, other.h}, 0), "") << other.x;
    if (s.open) {
      EXPECT_EQ(Outside(s.shape, s.pane, 0), "") << "the side pane on shape " << s.open;
    }
  }
  // The shape is a shape, not the whole rectangle: its corners are clear.
  for (const auto& s : kShapes) EXPECT_EQ(Alpha(s.shape, 0, 0), 0);
}

// The splash and the About window are shaped from their pictures' fully
// opaque pixels; the About close button sits at (width - 35, 77).
TEST_F(Art, WindowPicturesAndTheAboutCloseButton) {
  const struct {
    uint32_t number;
    int min_width, min_height;
  } kPictures[] = {{108, 300, 200}, {227, 300, 200}, {110, 80, 60}, {269, 16, 16}, {278, 300, 24}};
  for (const auto& p : kPictures) {
    const platform::Image image = Picture(p.number);
    EXPECT_TRUE(Drawn(image)) << p.number;
    EXPECT_GE(image.width, p.min_width) << p.number;
    EXPECT_GE(image.height, p.min_height) << p.number;
  }
  const platform::Image about = Picture(227), close = Picture(126);
  ASSERT_GT(about.width, 35);
  EXPECT_EQ(Outside(about, {about.width - 35, 77, close.width, close.height}, 254), "");
  const platform::Image splash = Picture(108);
  ASSERT_GT(splash.width, 0);
  EXPECT_EQ(Alpha(splash, splash.width / 2, splash.height / 2), 255);
}

TEST_F(Art, IconsAtEveryEdgeAndCursorsWithTheirHotSpots) {
  for (uint32_t number : {102u, 103u}) {
    ASSERT_NE(library_, nullptr);
    std::vector<uint16_t> edges;
    for (const auto& entry : library_->FindAll(ResourceKind::Icon, number)) edges.push_back(entry.variant);
    EXPECT_EQ(edges, (std::vector<uint16_t>{16, 20, 24, 32, 40, 48, 64, 128, 256})) << number;
    for (uint16_t edge : edges) {
      const platform::Image icon = Picture(number, ResourceKind::Icon, edge);
      ASSERT_EQ(icon.width, edge);
      ASSERT_EQ(icon.height, edge);
      EXPECT_EQ(Alpha(icon, 0, 0), 0) << edge;
      EXPECT_EQ(Alpha(icon, edge / 2, edge / 2), 255) << edge;
    }
  }
  for (int edge : {16, 22, 24, 32, 48, 64, 128, 256}) {
    const std::string dim = std::to_string(edge) + "x" + std::to_string(edge);
    platform::Image themed;
    ASSERT_TRUE(platform::DecodeImageFile(std::string(LUMETTO_HICOLOR_DIR) + "/" + dim + "/apps/lumetto.png", themed))
        << dim;
    EXPECT_EQ(themed.width, edge);
    EXPECT_EQ(themed.height, edge);
  }
  for (uint32_t number : {111u, 112u}) {
    const APP_CFG::ResourceEntry* entry = library_->Find(ResourceKind::Cursor, number);
    ASSERT_NE(entry, nullptr) << number;
    const platform::Image cursor = Picture(number, ResourceKind::Cursor);
    const int hot_x = entry->bytes[0] | entry->bytes[1] << 8, hot_y = entry->bytes[2] | entry->bytes[3] << 8;
    ASSERT_LT(hot_x, cursor.width);
    ASSERT_LT(hot_y, cursor.height);
    EXPECT_GT(Alpha(cursor, hot_x, hot_y), 0) << "the hot spot lies on the cursor " << number;
  }
}

// The pictures carry no language: every locale's library holds the same.
TEST_F(Art, EveryLocaleHoldsTheSamePictures) {
  const auto german = ResourceLibrary::Open(kLocales + "/de-de.lres");
  ASSERT_NE(german, nullptr);
  ASSERT_NE(library_, nullptr);
  size_t pictures = 0;
  for (const auto& entry : library_->Entries()) {
    if (entry.kind != ResourceKind::Png && entry.kind != ResourceKind::Icon && entry.kind != ResourceKind::Cursor)
      continue;
    ++pictures;
    const APP_CFG::ResourceEntry* other = german->Find(entry.kind, entry.number, entry.variant);
    ASSERT_NE(other, nullptr) << entry.number;
    EXPECT_TRUE(std::equal(entry.bytes.begin(), entry.bytes.end(), other->bytes.begin(), other->bytes.end()))
        << entry.number;
  }
  EXPECT_GT(pictures, 100u);
}

}  // namespace
