// Shape operations on a move map (one byte per pixel, 0 or 255 while they
// run): despeckle and grow, gap closing, and filling the main object. Each
// takes the scratch it needs from the caller so a frame allocates nothing.
#pragma once

#include <cstdint>

namespace motionfx {

// A set pixel with no set 8-neighbour is cleared; a set pixel with some but
// not all neighbours set sets all of them. scratch: (2 x height + 1) x width bytes.
void DespeckleAndGrow(uint8_t* map, int width, int height, uint8_t* scratch);

// Bridges gaps shorter than max_gap after runs longer than min_run, along rows
// and along columns; pixels bridged both ways become 255. marks: width x height
// bytes, all 0 on entry and left so; column_state: 3 x width ints;
// row_scratch: width bytes.
void CloseGaps(uint8_t* map, int width, int height, int max_gap, int min_run, uint8_t* marks, int* column_state,
               uint8_t* row_scratch);

// The box an object's pixels lie in, inclusive.
struct Box {
  int left, top, right, bottom;
};

// Fills the object labelled `label`, whose pixels all lie in `box`: pixels
// between the first and last pixel of the label both on their row and on
// their column become 255. column_span: 2 x width ints.
void FillObject(uint8_t* map, const uint8_t* labels, uint8_t label, int width, Box box, int* column_span);

}  // namespace motionfx
