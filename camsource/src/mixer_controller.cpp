/*
 * Serialises attaching the filter's interfaces, the two flags and every parameter change on one
 * mutex. This keeps a change from seeing an interface pointer while Attach replaces it.
 */
#include "camsource/mixer_controller.h"

void MixerController::Attach(ICorrectionParams* correction, IDetectorParams* detector, IMixParams* mix) {
  std::lock_guard lock(parameterLock_);
  correction_ = correction;
  detector_ = detector;
  mix_ = mix;
}

int32_t MixerController::Transmit() const {
  std::lock_guard lock(parameterLock_);
  return transmit_;
}

void MixerController::SetTransmit(int32_t transmit) {
  std::lock_guard lock(parameterLock_);
  transmit_ = transmit;
}

int32_t MixerController::Decompression() const {
  std::lock_guard lock(parameterLock_);
  return decompression_;
}

void MixerController::SetDecompression(int32_t decompression) {
  std::lock_guard lock(parameterLock_);
  decompression_ = decompression;
}

int MixerController::SetSkins(int32_t apply) {
  std::lock_guard lock(parameterLock_);
  // While not transmitting, this succeeds without touching the filter.
  if (!transmit_) return 1;
  // An apply of 0 sets bypass to 1; any other value sets it to 0.
  auto change = [apply](CorrectionParams& p) { p.bypass = apply == 0 ? 1 : 0; };
  // Modify is called directly because the lock is already held, and Update would lock the
  // non-recursive mutex a second time.
  return Modify(correction_, &ICorrectionParams::GetCorrectionParams, &ICorrectionParams::SetCorrectionParams, change);
}

int MixerController::ResetBackground() {
  std::lock_guard lock(parameterLock_);
  // This gives 0 when no detector is attached or the reset fails.
  return detector_ && detector_->ResetBackground() == S_OK;
}
