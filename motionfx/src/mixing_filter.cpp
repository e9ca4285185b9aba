// The per-sample flow: start delay, bypass, the process-wide first frame, then
// in place: correct (against the detector's reference, leaving out what moved,
// or against the corrector's own), detect, keep the background picture, and
// unless a diagnostic output is asked for, compose with the layer mixer.
#include "motionfx/mixing_filter.h"

#include <cstring>
#include <new>

#include "platform/report.h"

namespace {

std::atomic<bool> firstFrame{true};

}  // namespace

MixingFilter::MixingFilter(platform::TickCounter& ticks) : detector_(ticks) { corrector_.SetParams(correction_); }

MixingFilter::~MixingFilter() = default;

void MixingFilter::ResetFirstFrame() { firstFrame = true; }

void MixingFilter::SetFormat(int width, int height, int bytes_per_pixel, LayerMixer::RowOrder order) {
  std::lock_guard lock(processingLock_);
  mixer_.SetRowOrder(order);
  if (width == width_ && height == height_ && bytes_per_pixel == bpp_) return;
  width_ = width;
  height_ = height;
  bpp_ = bytes_per_pixel;
  frameBytes_ = width > 0 && height > 0 && bytes_per_pixel > 0 ? size_t(width) * height * bytes_per_pixel : 0;
  moveMap_.clear();
  background_.clear();
}

void MixingFilter::Run() { mixer_.Start(); }

void MixingFilter::Stop() { mixer_.Stop(); }

bool MixingFilter::ProcessSample(uint8_t* frame, size_t size, std::optional<int64_t> start_time) {
  if (!frame || frameBytes_ == 0 || size < frameBytes_) return false;
  CorrectionParams p;
  GetCorrectionParams(&p);
  if (start_time.value_or(0) < int64_t(p.startDelay * 10000000.0)) return true;
  if (p.bypass) return true;
  if (firstFrame.exchange(false)) corrector_.ClearState();
  ++processedFrames_;
  ProcessInPlace(frame);
  return true;
}

void MixingFilter::ProcessInPlace(uint8_t* frame) {
  CorrectionParams p;
  GetCorrectionParams(&p);
  const int rowBytes = width_ * bpp_;
  // The detector's reference is a frame only in colour mode; in grey mode it
  // is a grey image and the corrector keeps a reference of its own.
  const bool leaveOut = p.leaveOutMovement && !detector_.GetParams().greyProcessing;
  // The background picture is only ever shown: it is made for the frames
  // that show it and skipped (two frame copies) for every other.
  const bool showBackground = p.showBackground && !p.showCorrection;
  int corrected = 1;
  uint8_t* working = frame;
  try {
    std::lock_guard lock(processingLock_);
    if (p.correct) {
      working_.resize(frameBytes_);
      working = working_.data();
      // The detector's reference is read where it lies; nothing changes it
      // while the corrector reads it, under this lock.
      const uint8_t* reference = leaveOut ? detector_.GetReferenceBackground() : nullptr;
      corrected = corrector_.Correct(width_, height_, rowBytes, frame,
                                     leaveOut && !moveMap_.empty() ? moveMap_.data() : nullptr, reference, working);
    }
    if (moveMap_.size() != size_t(width_) * height_) moveMap_.assign(size_t(width_) * height_, 0);
    detector_.Process(working, moveMap_.data(), width_, height_, rowBytes);
    if (showBackground) {
      if (background_.size() != frameBytes_) background_.assign(frameBytes_, 0);
      if (leaveOut) {
        if (const uint8_t* reference = detector_.GetReferenceBackground())
          std::memcpy(background_.data(), reference, frameBytes_);
      } else if (!corrector_.CopyStoredReference(background_.data(), frameBytes_)) {
        std::memcpy(background_.data(), frame, frameBytes_);
      }
    }
    // The corrected frame goes back into the buffer only when it is shown as
    // it is; for mixing it serves as the camera image directly.
    if (working != frame && p.showCorrection) std::memcpy(frame, working, frameBytes_);
  } catch (const std::bad_alloc&) {
    platform::Report("pImg==0", "");
    return;
  }
  lastCorrection_ = corrected;
  if (!corrected) ResetBackground();
  if (p.showCorrection) return;
  if (showBackground) {
    std::memcpy(frame, background_.data(), frameBytes_);
    return;
  }

  int x, y, left, top, right, bottom;
  detector_.GetObjectCenter(x, y);
  detector_.GetObjectBounds(left, top, right, bottom);
  if (x < 0 || x > width_) x = -1;
  if (y < 0 || y > height_) y = -1;
  const uint8_t* camera = working;
  try {
    mask_.resize(moveMap_.size());
    if (working == frame) {
      camera_.assign(frame, frame + frameBytes_);
      camera = camera_.data();
    }
  } catch (const std::bad_alloc&) {
    if (working != frame) std::memcpy(frame, working, frameBytes_);  // delivered as corrected so far
    platform::Report("pImg==0", "");
    return;
  }
  for (size_t i = 0; i < mask_.size(); ++i) mask_[i] = moveMap_[i] == 255 ? 255 : 0;
  if (!mixer_.RenderMix(camera, mask_.data(), frame, frameBytes_, width_, height_, x, y, left, top, right, bottom) &&
      working != frame)
    std::memcpy(frame, working, frameBytes_);  // not mixed: delivered as corrected
}

HRESULT MixingFilter::GetCorrectionParams(CorrectionParams* params) {
  if (!params) return E_POINTER;
  std::lock_guard lock(parameterLock_);
  *params = correction_;
  return S_OK;
}

HRESULT MixingFilter::SetCorrectionParams(const CorrectionParams* params) {
  if (!params) return E_POINTER;
  std::lock_guard lock(parameterLock_);
  const bool bypassChanged = (params->bypass != 0) != (correction_.bypass != 0);
  corrector_.SetParams(*params);  // rebuilds the range tables under its own lock when their number changes
  correction_ = *params;
  if (bypassChanged) {
    if (params->bypass) mixer_.StopMovies(LayerMixer::kAllMovies);
    else mixer_.ReloadMovies(LayerMixer::kAllMovies);
  }
  return S_OK;
}

HRESULT MixingFilter::GetDetectorParams(DetectorParams* params) {
  if (!params) return E_POINTER;
  std::lock_guard lock(parameterLock_);
  *params = detector_.GetParams();
  return S_OK;
}

HRESULT MixingFilter::SetDetectorParams(const DetectorParams* params) {
  if (!params) return E_POINTER;
  std::lock_guard lock(parameterLock_);
  detector_.SetParams(*params);
  return S_OK;
}

HRESULT MixingFilter::ResetBackground() {
  std::lock_guard parameters(parameterLock_);
  std::lock_guard processing(processingLock_);
  corrector_.ClearState();
  detector_.Relearn();
  return S_OK;
}

HRESULT MixingFilter::GetMixParams(MixParams* params) {
  if (!params) return E_POINTER;
  std::lock_guard lock(parameterLock_);
  *params = mixer_.GetParams();
  return S_OK;
}

HRESULT MixingFilter::SetMixParams(const MixParams* params) {
  if (!params) return E_POINTER;
  std::lock_guard lock(parameterLock_);
  mixer_.SetParams(*params);
  return S_OK;
}
