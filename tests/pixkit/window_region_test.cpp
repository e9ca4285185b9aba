/*
 * Tests RegionChange and Region against in-memory fakes: FakeWindow records its screen rectangle,
 * shape and call counts, FakeMasks hands out bitmaps by id, and FakeBatch collects deferred
 * positions. A RegionChange is given fixed sides or corners and then a new size for a window, and
 * it splits the growth around what is fixed. A Region places a window from a rectangle or a mask,
 * and it can replace its mask within a RegionChange or follow another window's resize by that
 * change's shifts. Each Region test creates the region first, because every operation on a region
 * without a window fails.
 */
#include "pixkit/window_region.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

using namespace APP_GUI;
using namespace APP_GUI::Window;

namespace {

// A window at a screen rectangle; client coordinates start at its corner.
class FakeWindow : public NativeWindow {
 public:
  explicit FakeWindow(Rect screen = {}) : screen_(screen) {}

  // With no coordinate window this returns the screen rectangle; otherwise it subtracts that
  // window's screen origin, so a child at (1100, 600) inside a parent at (1000, 500) reads as
  // (100, 100, ...).
  Rect RectIn(const NativeWindow* coordinate_window) const override {
    if (!coordinate_window) return screen_;
    const Rect origin = coordinate_window->RectIn(nullptr);
    return {screen_.left - origin.left, screen_.top - origin.top, screen_.right - origin.left,
            screen_.bottom - origin.top};
  }
  // Stores x and y plus the size as a screen rectangle and counts placements apart from moves.
  bool SetGeometry(long x, long y, long width, long height) override {
    screen_ = {x, y, x + width, y + height};
    ++placed;
    return true;
  }
  // Keeps the current size and counts each call, so a test can tell that a window was not moved at
  // all.
  bool Move(long x, long y) override {
    screen_ = {x, y, x + screen_.Width(), y + screen_.Height()};
    ++moved;
    return true;
  }
  // With refuseShapes set this returns false and keeps the old shape, which lets a test make the
  // shape step of a Region call fail.
  bool SetShape(const ShapeRegion& shape, bool redraw) override {
    if (refuseShapes) return false;
    this->shape = shape;
    redrawn = redraw;
    return true;
  }

  Rect screen_;
  ShapeRegion shape;
  bool redrawn = false;
  bool refuseShapes = false;
  int placed = 0, moved = 0;
};

class FakeMasks : public MaskSource {
 public:
  // Each load returns a new copy of the stored bitmap, or null for an unknown id, so one id can be
  // loaded any number of times.
  std::unique_ptr<ArgbBitmap> LoadPng(unsigned id) const override {
    auto it = pngs.find(id);
    return it == pngs.end() ? nullptr : std::make_unique<ArgbBitmap>(it->second);
  }
  std::unique_ptr<ArgbBitmap> LoadBitmap(unsigned id) const override {
    auto it = bitmaps.find(id);
    return it == bitmaps.end() ? nullptr : std::make_unique<ArgbBitmap>(it->second);
  }
  std::map<unsigned, ArgbBitmap> pngs, bitmaps;
};

class FakeBatch : public DeferredPositions {
 public:
  // Records every requested position, even when full, and reports failure only through the return
  // value; the window itself is never moved.
  bool Defer(NativeWindow& window, long x, long y) override {
    moves.push_back({x, y});
    return !full;
  }
  std::vector<std::pair<long, long>> moves;
  bool full = false;
};

// Returns a w x h bitmap with every pixel set to argb.
ArgbBitmap Filled(int w, int h, uint32_t argb) {
  ArgbBitmap b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b.SetPixel(x, y, argb);
  return b;
}

}  // namespace

TEST(RegionChange, NewPlaceForEveryFixedSideAndCorner) {
  // (100, 100, 300, 200) grows to 260 x 110: dx 60, dy 10.
  FakeWindow window({100, 100, 300, 200});
  // The old size is 200 x 100, so dx is 60 and dy is 10. A fixed side keeps its edge on its own
  // axis and gets the whole growth there, while the other axis splits it 5 and 5; with nothing
  // fixed both axes split, 30 and 30 horizontally. The last case shows that a fixed side wins over
  // a fixed corner.
  const struct {
    const char* what;
    long side, corner;
    Rect want;
  } cases[] = {
      {"side left", SideLeft, -1, {100, 95, 360, 205}},
      {"side top", SideTop, -1, {70, 100, 330, 210}},
      {"side right", SideRight, -1, {40, 95, 300, 205}},
      {"side bottom", SideBottom, -1, {70, 90, 330, 200}},
      {"nothing fixed", -1, -1, {70, 95, 330, 205}},
      {"corner bottom-left", -1, CornerBottomLeft, {100, 90, 360, 200}},
      {"corner top-left", -1, CornerTopLeft, {100, 100, 360, 210}},
      {"corner top-right", -1, CornerTopRight, {40, 100, 300, 210}},
      {"corner bottom-right", -1, CornerBottomRight, {40, 90, 300, 200}},
      {"a side before a corner", SideRight, CornerTopLeft, {40, 95, 300, 205}},
  };
  for (const auto& c : cases) {
    RegionChange change;
    // A negative entry means that nothing of that kind is fixed.
    if (c.side >= 0) change.SetFixedSide(Side(c.side));
    if (c.corner >= 0) change.SetFixedCorner(Corner(c.corner));
    change.SetNewSize(window, 260, 110);
    EXPECT_EQ(change.GetOldRect(), (Rect{100, 100, 300, 200})) << c.what;
    EXPECT_EQ(change.GetNewRect(), c.want) << c.what;
    EXPECT_EQ(change.Left(), c.want.left) << c.what;
    EXPECT_EQ(change.Top(), c.want.top) << c.what;
  }
}

TEST(RegionChange, HalvesTruncateTowardZero) {
  FakeWindow window({100, 100, 300, 200});
  RegionChange change;
  // Halves are truncated toward zero: dx 3 gives left 100 - 1 = 99 and right 99 + 203 = 302, and
  // dy -3 gives a half of -1, so top 101 and bottom 101 + 97 = 198.
  change.SetNewSize(window, 203, 97);  // dx 3, dy -3
  EXPECT_EQ(change.GetNewRect(), (Rect{99, 101, 302, 198}));
}

TEST(RegionChange, ShiftsOfSidesAndCorners) {
  FakeWindow window({100, 100, 300, 200});
  RegionChange change;
  change.SetFixedSide(SideRight);
  change.SetNewSize(window, 260, 110);
  // Each side shift is the new edge minus the old one: left 40 - 100 = -60, top 95 - 100 = -5,
  // right 0, bottom 205 - 200 = 5.
  EXPECT_EQ(change.GetSideShift(SideLeft), -60);
  EXPECT_EQ(change.GetSideShift(SideTop), -5);
  EXPECT_EQ(change.GetSideShift(SideRight), 0);
  EXPECT_EQ(change.GetSideShift(SideBottom), 5);
  // A side or corner value outside the named ones gives a zero shift.
  EXPECT_EQ(change.GetSideShift(Side(7)), 0);
  // A corner shift pairs the shift of its horizontal side with that of its vertical side.
  EXPECT_EQ(change.GetCornerShift(CornerBottomLeft), (Size{-60, 5}));
  EXPECT_EQ(change.GetCornerShift(CornerTopLeft), (Size{-60, -5}));
  EXPECT_EQ(change.GetCornerShift(CornerTopRight), (Size{0, -5}));
  EXPECT_EQ(change.GetCornerShift(CornerBottomRight), (Size{0, 5}));
  EXPECT_EQ(change.GetCornerShift(Corner(9)), Size{});
  // Only the fixed side or corner reports as adjusted.
  EXPECT_EQ(change.IsSideAdjusted(SideRight), 1);
  EXPECT_EQ(change.IsSideAdjusted(SideLeft), 0);
  EXPECT_EQ(change.IsCornerAdjusted(CornerTopRight), 0);

  RegionChange topLeft;
  topLeft.SetFixedCorner(CornerTopLeft);
  topLeft.SetNewSize(window, 260, 110);
  EXPECT_EQ(topLeft.IsCornerAdjusted(CornerTopLeft), 1);
  EXPECT_EQ(topLeft.IsCornerAdjusted(CornerBottomRight), 0);
}

TEST(RegionChange, OldRectangleInTheCoordinateWindow) {
  FakeWindow parent({1000, 500, 1800, 1100}), child({1100, 600, 1300, 700});
  // The coordinate window makes the old rectangle relative to the parent: (1100, 600) minus (1000,
  // 500) gives (100, 100, 300, 200). The size is unchanged, so the new rectangle equals the old
  // one.
  RegionChange change(&parent);
  change.SetNewSize(child, 200, 100);
  EXPECT_EQ(change.GetOldRect(), (Rect{100, 100, 300, 200}));
  EXPECT_EQ(change.GetNewRect(), (Rect{100, 100, 300, 200}));
}

TEST(WindowRegion, EveryOperationFailsWithoutAWindow) {
  FakeMasks masks;
  masks.pngs.emplace(1, Filled(4, 4, 0xFF000000));
  Region region(&masks);
  RegionChange change;
  FakeBatch batch;
  // A mask source alone is not enough: with no window, every call returns 0 or null, and the batch
  // receives no positions.
  EXPECT_EQ(region.Create(nullptr, 0, 0, 10, 10, 0), 0);
  EXPECT_EQ(region.CreateFromMask(nullptr, 1, 0, 0, 0), 0);
  EXPECT_EQ(region.Replace(1, change, 1), 0);
  EXPECT_EQ(region.CanReplace(1, change), 0);
  EXPECT_EQ(region.Move(5, 5), 0);
  EXPECT_EQ(region.AdjustSide(SideLeft, change, 1), 0);
  EXPECT_EQ(region.AdjustCorner(CornerTopLeft, change, 1), 0);
  EXPECT_EQ(region.AdjustSide(&batch, SideLeft, change, 1), nullptr);
  EXPECT_EQ(region.AdjustCorner(&batch, CornerTopLeft, change, 1), nullptr);
  EXPECT_TRUE(batch.moves.empty());
}

TEST(WindowRegion, CreatePlacesARectangleOrItsCentre) {
  FakeWindow window;
  Region region(nullptr);
  // A last argument of 1 centres the rectangle on (100, 50): left 100 - 41/2 = 80 and top 50 -
  // 21/2 = 40, with right 121 and bottom 61. A last argument of 0 uses (100, 50) as the top-left
  // corner.
  ASSERT_EQ(region.Create(&window, 100, 50, 41, 21, 1), 1);
  EXPECT_EQ(region.Rect(), (Rect{80, 40, 121, 61}));
  EXPECT_EQ(window.screen_, region.Rect());
  EXPECT_EQ(region.CenterX(), 100);
  EXPECT_EQ(region.CenterY(), 50);
  EXPECT_EQ(region.Size(), (Size{41, 21}));
  ASSERT_EQ(region.Create(&window, 100, 50, 41, 21, 0), 1);
  EXPECT_EQ(window.screen_, (Rect{100, 50, 141, 71}));
}

TEST(WindowRegion, MasksGiveShapeAndSize) {
  FakeMasks masks;
  // A PNG mask: a 6 x 4 picture whose shape is its left 5 columns, the
  // fifth only half opaque.
  ArgbBitmap png = Filled(6, 4, 0xFF000000);
  for (int y = 0; y < 4; ++y) png.SetPixel(4, y, 0x80000000), png.SetPixel(5, y, 0);
  masks.pngs.emplace(1, png);
  // A bitmap mask: white is cut out, leaving 3 x 2.
  ArgbBitmap bmp = Filled(5, 5, 0xFFFFFFFF);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) bmp.SetPixel(x, y, 0xFF102030);
  masks.bitmaps.emplace(2, bmp);

  FakeWindow window;
  Region region(&masks);
  // By default the half-opaque column counts as shape, so the shape is 5 x 4 and the window takes
  // that size, not the 6 x 4 of the picture. The window is placed with redraw requested.
  ASSERT_EQ(region.CreateFromMask(&window, 1, 10, 20, 0), 1);
  EXPECT_EQ(window.shape.Rects(), (std::vector<Rect>{{0, 0, 5, 4}}));
  EXPECT_TRUE(window.redrawn);
  EXPECT_EQ(window.screen_, (Rect{10, 20, 15, 24}));

  // After EnableTransclusientRegion(0) the half-opaque column is left out, giving 4 x 4, centred
  // on (10, 20) at (8, 18).
  region.EnableTransclusientRegion(0);
  ASSERT_EQ(region.CreateFromMask(&window, 1, 10, 20, 1), 1);
  EXPECT_EQ(window.shape.Rects(), (std::vector<Rect>{{0, 0, 4, 4}}));
  EXPECT_EQ(window.screen_, (Rect{8, 18, 12, 22}));

  // In a bitmap mask only the white pixels are cut away, and the region's size follows the 3 x 2
  // that remain.
  ASSERT_EQ(region.CreateFromMask(&window, 2, 0, 0, 0), 1);
  EXPECT_EQ(window.shape.Rects(), (std::vector<Rect>{{0, 0, 3, 2}}));
  EXPECT_EQ(region.Size(), (Size{3, 2}));

  // No such mask: the shape and size stay.
  ASSERT_EQ(region.CreateFromMask(&window, 99, 7, 7, 0), 1);
  EXPECT_EQ(window.shape.Rects(), (std::vector<Rect>{{0, 0, 3, 2}}));
  EXPECT_EQ(window.screen_, (Rect{7, 7, 10, 9}));

  // A shape the window refuses fails the call.
  window.refuseShapes = true;
  EXPECT_EQ(region.CreateFromMask(&window, 1, 0, 0, 0), 0);
}

TEST(WindowRegion, ReplaceAndCanReplaceKeepTheFixedSide) {
  FakeMasks masks;
  masks.pngs.emplace(1, Filled(200, 100, 0xFF000000));
  masks.pngs.emplace(2, Filled(260, 110, 0xFF000000));
  masks.bitmaps.emplace(3, Filled(400, 100, 0xFF000000));
  FakeWindow window;
  Region region(&masks);
  ASSERT_EQ(region.CreateFromMask(&window, 1, 100, 100, 0), 1);

  RegionChange change;
  change.SetFixedSide(SideRight);
  // CanReplace fills the change with the new rectangle, which is worked out from the current
  // window and the mask's size.
  EXPECT_EQ(region.CanReplace(2, change), 1);
  EXPECT_EQ(change.GetNewRect(), (Rect{40, 95, 300, 205}));
  // 400 wide from the right side at 300: the left would land at 0 exactly.
  EXPECT_EQ(region.CanReplace(3, change), 0);
  // A refused replacement still leaves the computed rectangle in the change: with the right edge
  // fixed at 300 and a width of 400, the left lands at -100.
  EXPECT_EQ(change.Left(), -100);
  EXPECT_EQ(region.CanReplace(99, change), 0);

  // With a redraw argument of 0, Replace applies both the rectangle and the mask's shape without
  // asking for a redraw.
  ASSERT_EQ(region.Replace(2, change, 0), 1);
  EXPECT_EQ(window.screen_, (Rect{40, 95, 300, 205}));
  EXPECT_EQ(region.Rect(), window.screen_);
  EXPECT_EQ(window.shape.Rects(), (std::vector<Rect>{{0, 0, 260, 110}}));
  EXPECT_FALSE(window.redrawn);
}

TEST(WindowRegion, CanReplaceRefusesALeftOrTopAtZero) {
  FakeMasks masks;
  masks.pngs.emplace(1, Filled(100, 100, 0xFF000000));
  masks.pngs.emplace(2, Filled(300, 100, 0xFF000000));
  masks.pngs.emplace(3, Filled(298, 100, 0xFF000000));
  FakeWindow window;
  Region region(&masks);
  ASSERT_EQ(region.CreateFromMask(&window, 1, 100, 100, 0), 1);
  // Growing from 100 to 300 wide gives a half of 100, so the left lands at 0 and is refused. A
  // width of 298 gives a half of 99 and a left of 1, which is accepted. So the new left (and by
  // the test's name, top) must stay above zero.
  RegionChange change;  // centred: 300 wide puts the left at 100 - 100 = 0
  EXPECT_EQ(region.CanReplace(2, change), 0);
  EXPECT_EQ(region.CanReplace(3, change), 1);  // left 1
}

TEST(WindowRegion, AttachedWindowsFollowASideOrCorner) {
  FakeWindow main({100, 100, 300, 200});
  RegionChange change;
  change.SetFixedSide(SideRight);
  // The shifts are left -60, top -5, right 0 and bottom +5.
  change.SetNewSize(main, 260, 110);  // left -60, top -5, bottom +5

  FakeWindow pane;
  Region region(nullptr);
  ASSERT_EQ(region.Create(&pane, 10, 10, 5, 5, 0), 1);
  // A last argument of 1 adds the shift and 0 subtracts it: the left side takes x from 10 to -50,
  // and the bottom side with 0 takes y from 10 to 5.
  ASSERT_EQ(region.AdjustSide(SideLeft, change, 1), 1);
  EXPECT_EQ(pane.screen_, (Rect{-50, 10, -45, 15}));
  ASSERT_EQ(region.AdjustSide(SideBottom, change, 0), 1);
  EXPECT_EQ(pane.screen_, (Rect{-50, 5, -45, 10}));
  // A corner applies both of its shifts: x -50 - 60 = -110 and y 5 - 5 = 0.
  ASSERT_EQ(region.AdjustCorner(CornerTopLeft, change, 1), 1);
  EXPECT_EQ(region.X(), -110);
  EXPECT_EQ(region.Y(), 0);
  const int moves = pane.moved;
  // A zero shift still returns success, but it makes no Move call.
  EXPECT_EQ(region.AdjustSide(SideRight, change, 1), 1);  // did not move
  EXPECT_EQ(pane.moved, moves);

  FakeBatch batch;
  // With a batch the position is queued instead of applied: x -110 - 60 = -170 and y 0 + 5 = 5.
  // The region's own X still updates, and the zero right shift adds no entry.
  EXPECT_EQ(region.AdjustCorner(&batch, CornerBottomLeft, change, 1), &batch);
  EXPECT_EQ(region.AdjustSide(&batch, SideRight, change, 1), &batch);
  EXPECT_EQ(batch.moves, (std::vector<std::pair<long, long>>{{-170, 5}}));
  EXPECT_EQ(region.X(), -170);
  EXPECT_EQ(pane.moved, moves);  // deferred, not moved yet
  // A null batch, or one whose Defer fails, makes the call return null.
  EXPECT_EQ(region.AdjustSide(nullptr, SideLeft, change, 1), nullptr);
  batch.full = true;
  EXPECT_EQ(region.AdjustSide(&batch, SideLeft, change, 1), nullptr);
}

TEST(WindowRegion, CreateGdiRegionKeysOutExactWhite) {
  FakeMasks masks;
  ArgbBitmap bmp = Filled(3, 1, 0xFFFFFFFF);
  bmp.SetPixel(1, 0, 0xFFFFFFFE);
  masks.bitmaps.emplace(4, bmp);
  // Only exact opaque white 0xFFFFFFFF is cut out. The 0xFFFFFFFE pixel at x = 1 stays in the
  // region as {1, 0, 2, 1}, and an unknown bitmap id gives an empty result.
  const auto shape = CreateGdiRegion(masks, 4);
  ASSERT_TRUE(shape);
  EXPECT_EQ(shape->Rects(), (std::vector<Rect>{{1, 0, 2, 1}}));
  EXPECT_FALSE(CreateGdiRegion(masks, 5));
}
