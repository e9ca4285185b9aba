// MixingFilter: the per-frame flow of the motion detection and mixing filter,
// free of any media framework so that a pipeline element (or a test, or a
// tool) can drive it with plain buffers. Each frame is colour-corrected,
// searched for the moving person and composed by the layer mixer, in place.
//
// Frames arrive on one streaming thread; the parameter interfaces may be
// called from any thread. Parameter calls take the parameter lock; the
// correction, detection and background copy of a frame run under the
// processing lock; mixing runs outside it, guarded by the mixer's own locks.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

#include "lumetto/mix_interfaces.h"
#include "motionfx/colour_corrector.h"
#include "motionfx/layer_mixer.h"
#include "motionfx/move_detector.h"

class MixingFilter final : public ICorrectionParams, public IDetectorParams, public IMixParams {
 public:
  explicit MixingFilter(platform::TickCounter& ticks = platform::SystemTicks());
  ~MixingFilter();
  MixingFilter(const MixingFilter&) = delete;
  MixingFilter& operator=(const MixingFilter&) = delete;

  // The negotiated format: frames of width x height pixels of 3 or 4 bytes,
  // rows without padding, in the given order.
  void SetFormat(int width, int height, int bytes_per_pixel, LayerMixer::RowOrder order);

  // One sample, already copied to the output buffer: frames that start
  // before the start delay (no time stamp counts as 0) or arrive in bypass
  // pass unchanged; every other frame is processed in place. start_time is in
  // 100-nanosecond units. Returns false for a buffer that does not hold a
  // frame of the format.
  bool ProcessSample(uint8_t* frame, size_t size, std::optional<int64_t> start_time);

  // Starts and stops the movies with the stream.
  void Run();
  void Stop();

  HRESULT GetCorrectionParams(CorrectionParams* params) override;
  HRESULT SetCorrectionParams(const CorrectionParams* params) override;
  HRESULT GetDetectorParams(DetectorParams* params) override;
  HRESULT SetDetectorParams(const DetectorParams* params) override;
  HRESULT ResetBackground() override;
  HRESULT GetMixParams(MixParams* params) override;
  HRESULT SetMixParams(const MixParams* params) override;

  // What the last processed frame found, for tools and tests.
  const std::vector<uint8_t>& MoveMap() const { return moveMap_; }
  const MoveDetector& Detector() const { return detector_; }
  // 1 when the last correction was applied (or had nothing to do), 0 when refused.
  int LastCorrection() const { return lastCorrection_; }
  // Frames processed so far (not passed through).
  uint64_t ProcessedFrames() const { return processedFrames_; }

  // The first frame any filter of the process processes clears the corrector.
  static void ResetFirstFrame();

 private:
  void ProcessInPlace(uint8_t* frame);

  mutable std::mutex parameterLock_;
  std::mutex processingLock_;
  CorrectionParams correction_;
  LayerMixer mixer_;
  MoveDetector detector_;
  ColourCorrector corrector_;

  int width_ = 0, height_ = 0, bpp_ = 0;
  size_t frameBytes_ = 0;
  std::vector<uint8_t> moveMap_;
  std::vector<uint8_t> background_;  // the background picture, made while it is shown
  // Per-frame work buffers, kept from frame to frame.
  std::vector<uint8_t> working_, camera_, mask_;
  int lastCorrection_ = 1;
  uint64_t processedFrames_ = 0;
};
