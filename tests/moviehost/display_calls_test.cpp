// The display-list calls scripts make on the stage: a clip masked by another
// clip, the focus rectangle, and text fields made and changed at run time.
#include <gtest/gtest.h>

#include <cairo.h>

#include "engine/advance_budget.h"
#include "engine/load_budget.h"
#include "engine/loader.h"
#include "engine/stage.h"
#include "render/stage_renderer.h"
#include "swf_writer.h"

namespace {

using namespace swfwriter;
using SWF::engine::Clip;

// A movie's stage, drawn 1:1 into premultiplied pixels.
struct Fixture {
  std::shared_ptr<SWF::engine::MovieData> data;
  SWF::engine::AdvanceBudget budget;
  std::unique_ptr<SWF::engine::Stage> stage;
  std::vector<uint8_t> px;
  int w = 100, h = 100;

  explicit Fixture(const std::vector<uint8_t>& bytes) {
    SWF::engine::LoadBudget load;
    std::string error;
    data = SWF::engine::LoadMovieData(bytes, load, &error);
    EXPECT_TRUE(data) << error;
    budget.Begin();
    stage = std::make_unique<SWF::engine::Stage>(data, budget);
  }
  Clip& At(int depth) { return *stage->Root().children.at(depth); }
  void Draw() {
    px.assign(size_t(w) * h * 4, 0);
    cairo_surface_t* s = cairo_image_surface_create_for_data(px.data(), CAIRO_FORMAT_ARGB32, w, h, w * 4);
    cairo_t* cr = cairo_create(s);
    SWF::render::DrawBudget draw(w, h, nullptr);
    SWF::render::DrawStage(cr, *stage, {0.05, 0, 0, 0.05, 0, 0}, draw);
    cairo_destroy(cr);
    cairo_surface_destroy(s);
  }
  const uint8_t* Px(int x, int y) const { return &px[(size_t(y) * w + x) * 4]; }
};

Fill Solid(Rgba c) {
  Fill f;
  f.color = c;
  return f;
}

// A blue square over the whole stage at depth 1, a small mask shape at
// depth 2 (inside a sprite, moved by its parent), a red square at depth 3.
std::vector<uint8_t> MaskMovie() {
  Writer w(8, 100, 100, 12);
  const uint16_t blue = w.Shape({Path::Rect(0, 0, 100, 100)}, Solid({0, 0, 255, 255}));
  const uint16_t hole = w.Shape({Path::Rect(0, 0, 20, 20)}, Solid({0, 255, 0, 255}));
  w.BeginSprite();
  w.PlaceObject(1, {hole, 10, 10});
  w.ShowFrame();
  const uint16_t maskSprite = w.EndSprite();
  w.PlaceObject(1, {blue});
  w.PlaceObject(2, {maskSprite, 50, 50});
  w.PlaceObject(3, {w.Shape({Path::Rect(0, 0, 10, 10)}, Solid({255, 0, 0, 255}))});
  w.ShowFrame();
  return w.Finish(false);
}

TEST(DisplayCalls, AClipShowsOnlyInsideItsMaskClipUntilTheMaskGoes) {
  Fixture f(MaskMovie());
  f.stage->SetMask(f.At(1), &f.At(2));
  f.Draw();
  // The mask's square sits at 60..80 on the stage; it is not drawn itself.
  EXPECT_EQ(f.Px(70, 70)[0], 255);
  EXPECT_EQ(f.Px(70, 70)[1], 0);
  EXPECT_EQ(f.Px(40, 40)[3], 0);
  EXPECT_EQ(f.Px(5, 5)[2], 255);  // others are drawn as before

  // The same mask given to another clip leaves the first unmasked.
  f.stage->SetMask(f.At(3), &f.At(2));
  f.Draw();
  EXPECT_EQ(f.Px(40, 40)[0], 255);
  EXPECT_EQ(f.Px(5, 5)[2], 0);  // the red square is outside the mask: blue shows
  EXPECT_EQ(f.Px(5, 5)[0], 255);

  // Cleared, the mask clip draws again.
  f.stage->SetMask(f.At(3), nullptr);
  f.Draw();
  EXPECT_EQ(f.Px(70, 70)[1], 255);
  EXPECT_EQ(f.Px(5, 5)[2], 255);
}

TEST(DisplayCalls, SetMaskOnATimelineClipLayerEndsItsClipping) {
  Writer w(8, 100, 100, 12);
  Place layer{w.Shape({Path::Rect(0, 0, 50, 50)}, Solid({255, 0, 0, 255}))};
  layer.clipDepth = 2;
  w.PlaceObject(1, layer);
  w.PlaceObject(2, {w.Shape({Path::Rect(25, 0, 75, 100)}, Solid({0, 0, 255, 255}))});
  w.PlaceObject(3, {w.Shape({Path::Rect(60, 60, 40, 40)}, Solid({0, 255, 0, 255}))});
  w.ShowFrame();
  for (bool layerIsTheMask : {false, true}) {
    Fixture f(w.Finish(false));
    f.Draw();
    EXPECT_EQ(f.Px(70, 20)[3], 0);  // clipped to the layer
    if (layerIsTheMask) {
      f.stage->SetMask(f.At(3), &f.At(1));
    } else {
      f.stage->SetMask(f.At(1), &f.At(3));
    }
    f.Draw();
    EXPECT_EQ(f.At(1).clipDepth, 0);
    EXPECT_EQ(f.Px(70, 20)[0], 255);  // blue unclipped now
    EXPECT_EQ(f.Px(10, 20)[2], 255);  // the layer is drawn as an object
    EXPECT_EQ(f.Px(80, 80)[1], 255);  // and nothing is masked
    EXPECT_FALSE(f.stage->MaskOf(f.At(1)) || f.stage->MaskOf(f.At(3)));
  }
}

TEST(DisplayCalls, FocusRectangleIsYellowInsideTheClipsUprightBounds) {
  Fixture f(MaskMovie());
  f.stage->SetFocus(&f.At(3));  // the red square at 0..10
  f.Draw();
  for (auto [x, y] : {std::pair{0, 5}, {2, 5}, {9, 5}, {5, 0}, {5, 9}}) {
    const uint8_t* p = f.Px(x, y);
    EXPECT_TRUE(p[2] == 255 && p[1] == 255 && p[0] == 0) << x << "," << y;
  }
  EXPECT_EQ(f.Px(5, 5)[1], 0);  // the inside stays red
  f.stage->SetFocus(nullptr);
  f.Draw();
  EXPECT_EQ(f.Px(0, 5)[1], 0);
}

TEST(DisplayCalls, TextFieldsMadeAtRunTimeTakeTheirPropertiesWhenDrawn) {
  Fixture f(MaskMovie());
  Clip* clip = f.stage->CreateTextField(f.stage->Root(), 10, "t", {200, 1200, 1000, 1400});
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->name, "t");
  EXPECT_EQ(clip->matrix.tx, 200);  // at (10, 50) px, 50 x 20 px
  auto& field = *clip->field;
  field.background = true;
  field.backgroundColor = {0, 255, 0, 255};
  field.text = "Lumetto";
  field.format.font = "_sans";
  f.Draw();
  EXPECT_EQ(f.Px(30, 52)[1], 255);
  EXPECT_EQ(f.Px(30, 52)[0], 0);
  // Without a border the background covers the box's 50 x 20 pixels.
  EXPECT_EQ(f.Px(59, 69)[1], 255);
  EXPECT_EQ(f.Px(60, 52)[1], 0);  // the blue square behind
  EXPECT_EQ(f.Px(30, 70)[1], 0);
  bool ink = false;
  for (int x = 12; x < 60 && !ink; ++x)
    for (int y = 52; y < 68 && !ink; ++y) ink = f.Px(x, y)[1] < 128;
  EXPECT_TRUE(ink);

  // As a mask, a field of a device font shows nothing through it, its
  // background neither.
  f.stage->SetMask(f.At(1), clip);
  f.Draw();
  EXPECT_EQ(f.Px(30, 52)[3], 0);  // no blue, and the field itself is not drawn
  EXPECT_EQ(f.Px(5, 5)[2], 255);  // the red square is not masked
  f.stage->SetMask(f.At(1), nullptr);

  // autoSize right keeps the right edge and takes the text's width.
  field.autoSize = SWF::engine::TextField::AutoSize::Right;
  field.text.erase(1);  // "L"
  const auto bounds = f.stage->Bounds(*clip, clip->matrix);
  ASSERT_TRUE(bounds);
  EXPECT_EQ(bounds->xmax, 1200);
  EXPECT_GT(bounds->xmin, 900);
  // A field made over an existing depth replaces what was there.
  EXPECT_TRUE(f.stage->CreateTextField(f.stage->Root(), 1, "u", {0, 100, 0, 100}));
  EXPECT_TRUE(f.At(1).field);
}

TEST(DisplayCalls, FieldBoxesKeepWholePixelsUnderScalesAndColourTransforms) {
  Fixture f(MaskMovie());
  Clip* parent = f.stage->CreateEmptyClip(f.stage->Root(), "p", 20);
  ASSERT_TRUE(parent);
  Clip* clip = f.stage->CreateTextField(*parent, 1, "t", {100, 700, 100, 500});  // (5, 5), 30 x 20 px
  ASSERT_TRUE(clip);
  auto& field = *clip->field;
  field.background = field.border = true;
  field.backgroundColor = {0, 0, 0, 255};
  field.borderColor = {0, 0, 0, 255};
  // Twice the size, and a transform that makes black (128, 64, 0) at half
  // alpha: device-text fields ignore the alpha.
  parent->matrix = {2, 0, 0, 2, 0, 0};
  parent->colorTransform.am = 128;
  parent->colorTransform.ra = 128;
  parent->colorTransform.ga = 64;
  f.Draw();
  auto is = [&](int x, int y, int r, int g) {
    const uint8_t* p = f.Px(x, y);
    return p[2] == r && p[1] == g && p[0] == 0 && p[3] == 255;
  };
  // The box is 10..70 x 10..50; the border stays one pixel wide on its
  // left and top edges and just outside on the right and bottom.
  for (auto [x, y] : {std::pair{10, 30}, {70, 30}, {40, 10}, {40, 50}}) EXPECT_TRUE(is(x, y, 128, 64)) << x << "," << y;
  EXPECT_TRUE(is(11, 30, 128, 64));  // the background inside
  EXPECT_TRUE(is(69, 49, 128, 64));
  EXPECT_EQ(f.Px(71, 30)[1], 0);  // the blue square behind shows past the border
  EXPECT_EQ(f.Px(71, 30)[0], 255);

  // Mirrored, the box is turned inside out and nothing of it is drawn.
  parent->matrix = {-2, 0, 0, 2, 100, 0};
  f.Draw();
  EXPECT_EQ(f.Px(60, 30)[0], 255);
  EXPECT_EQ(f.Px(60, 30)[2], 0);
}

}  // namespace
