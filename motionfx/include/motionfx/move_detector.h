// MoveDetector: tells the moving person apart from the still scene. It keeps a
// running and a reference background, compares each frame with the reference,
// and writes a move map: 0 background, 63 other motion, 255 the main moving
// object with its holes filled. It also reports that object's centre and box.
//
// Frames are packed pixels of 3 or 4 bytes (blue, green, red, unused), rows in
// storage order (row 0 first in memory). Not thread-safe as a whole: one
// thread processes frames; SetParams, GetParams and Relearn may come from
// other threads and take effect at the next frame.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "lumetto/detector_params.h"
#include "motionfx/object_labeler.h"
#include "platform/ticks.h"

class MoveDetector {
 public:
  explicit MoveDetector(platform::TickCounter& ticks = platform::SystemTicks());

  // Runs the whole pipeline on one frame. When the geometry is valid the move
  // map (width x height bytes) is written completely; a rejected geometry
  // (width or height below 1, row bytes below width, 5 or more bytes per
  // pixel) leaves the detector inert and the map untouched until a valid one
  // arrives. Null buffers make the frame a no-op after the geometry step.
  void Process(const uint8_t* frame, uint8_t* move_map, int width, int height, int row_bytes);

  DetectorParams GetParams() const;
  // Relearns the background when grey processing changes.
  void SetParams(const DetectorParams& params);
  // The next frame replaces both backgrounds.
  void Relearn() { relearn_ = true; }

  // Centre and box of the main object, -1 when there is none.
  void GetObjectCenter(int& x, int& y) const;
  void GetObjectBounds(int& left, int& top, int& right, int& bottom) const;

  // The background frames are compared with: row bytes x height bytes in
  // colour mode, width x height bytes (a grey image) at its start in grey
  // mode. Null until a valid geometry has been seen.
  const uint8_t* GetReferenceBackground() const;
  int GetWidth() const { return width_; }
  int GetHeight() const { return height_; }
  double GetFrameRate() const { return frameRate_; }

 private:
  void UpdateFrameRate(uint32_t now);
  bool UpdateGeometry(int width, int height, int row_bytes, uint32_t now);
  void UpdateBackgrounds(const uint8_t* work, size_t bytes, int admix);
  void Threshold(const uint8_t* work, uint8_t* map, bool grey, uint8_t threshold);
  void CheckSceneChange(size_t moving, bool lock);
  // Returns the number of moving pixels.
  size_t CountAndForget(const uint8_t* map, bool grey, uint32_t forget_frames);
  void UpdateReference(const uint8_t* work, const uint8_t* map, bool grey, int admix);
  void FindObjects(uint8_t* map, const DetectorParams& params);

  platform::TickCounter& ticks_;
  mutable std::mutex paramsLock_;
  DetectorParams params_;
  std::atomic<bool> relearn_{true};

  int width_ = 0;
  int height_ = 0;
  int rowBytes_ = 0;
  int bpp_ = 0;
  uint32_t previousTick_ = 0;
  uint32_t currentTick_ = 0;
  double frameRate_ = 25.0;
  uint32_t crowdCount_ = 0;

  std::vector<uint8_t> grey_;
  std::vector<uint8_t> running_;
  std::vector<uint8_t> reference_;
  std::vector<uint32_t> counters_;
  struct Span {
    int begin, end;  // empty when begin >= end
  };
  std::vector<Span> counterSpans_;  // per row: where counters may be nonzero
  // Scratch reused from frame to frame: the filtered colour frame, map copies,
  // a row of bytes, per-column state.
  std::vector<uint8_t> work_;
  std::vector<uint8_t> mapScratch_;
  std::vector<uint8_t> rowScratch_;
  std::vector<uint8_t> marks_;  // gap-closing marks, all 0 between frames
  std::vector<int> columnScratch_;

  ObjectLabeler labeler_;
};
