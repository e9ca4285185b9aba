// The layer mixer's pixel arithmetic: blending movie snapshots, pictures and
// the camera frame over an output frame, soft silhouette edges, and
// nearest-neighbour rescaling. Frames have 3 or 4 bytes a pixel; only the
// first three bytes of an output pixel are written.
#pragma once

#include <cstddef>
#include <cstdint>

namespace motionfx {

// A top-down snapshot (blue, green, red, alpha; alpha premultiplied) over the
// output; `flip` reads snapshot row height - 1 - y for output row y (frames
// stored bottom-up). With a mask m, a pixel's alpha becomes alpha x m.
void BlendMovie(uint8_t* out, int width, int height, int bpp, const uint8_t* snapshot, bool flip, const uint8_t* mask);

// A picture in the frame's row order (straight alpha) over the output.
void BlendImage(uint8_t* out, int width, int height, int bpp, const uint8_t* image, const uint8_t* mask);

// The source frame through the mask: out = ((255 - m) x out + m x source) / 255.
void BlendMask(uint8_t* out, const uint8_t* source, int width, int height, int bpp, const uint8_t* mask);

// Raises every pixel's neighbours to its value less 5 (straight) or 7
// (diagonal), in a forward and a backward pass, in place. row_scratch: width bytes.
void Spread(uint8_t* image, int width, int height, uint8_t* row_scratch);

// Ramps the mask's silhouette edge over internal_width pixels inside and
// external_width pixels outside. scratch: (height + 1) x width bytes.
void SoftEdges(uint8_t* mask, int width, int height, int internal_width, int external_width, uint8_t* scratch);

// Nearest-neighbour: destination (x, y) takes source (x * sw / w, y * sh / h);
// 4 bytes a pixel. flip_rows reads the source as if its rows were stored in
// the other order (row r is row sh - 1 - r), which saves turning a large
// picture over in a copy first.
void RescaleNearest(const uint8_t* source, int source_width, int source_height, uint8_t* destination, int width,
                    int height, bool flip_rows = false);

}  // namespace motionfx
