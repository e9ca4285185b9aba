// What drawing one frame may cost, in units of roughly a tenth of a
// microsecond of cairo's work. A path costs a unit per command, plus a unit
// for every row of pixels each of its edges crosses (the scan converter
// steps every edge on every row it spans, so a shape of long crossing edges
// is what makes a fill slow) and one per kPixelsPerUnit pixels of its box; a
// bitmap fill costs its pixels, as it may be copied or filtered whole; a
// group (a mask, or a blend mode other than normal) costs the pixels of the
// extra surface it composites. Once the budget is spent the rest of the frame
// is left out and the frame is delivered as far as it got. A set stop flag
// ends the drawing the same way.
#pragma once

#include <atomic>
#include <cstdint>

namespace SWF::render {

class DrawBudget {
 public:
  // A few tenths of a second at most; decorative movies draw some tens of
  // thousands of units a frame.
  static constexpr uint64_t kUnits = 2'000'000;
  static constexpr uint64_t kPixelsPerUnit = 16;

  DrawBudget(int width, int height, const std::atomic<bool>* stop) : width_(width), height_(height), stop_(stop) {}

  // False, and from then on, once the frame's budget is spent.
  bool Spend(uint64_t units);
  bool SpendGroups(unsigned groups) { return Spend(groups * PixelUnits(double(width_) * height_)); }
  bool Exhausted() const { return exhausted_; }
  uint64_t Spent() const { return spent_; }

  // The rows of the surface between two device heights, at least one.
  uint64_t Rows(double y0, double y1) const;
  // The units for the part of a device box that lies on the surface.
  uint64_t BoxUnits(double x0, double y0, double x1, double y1) const;
  static uint64_t PixelUnits(double pixels) { return 1 + uint64_t(pixels / kPixelsPerUnit); }

 private:
  int width_, height_;
  const std::atomic<bool>* stop_;
  uint64_t spent_ = 0;
  bool exhausted_ = false;
};

}  // namespace SWF::render
