// The capture graph's hold on the mixing filter: its three parameter
// interfaces, the transmit and decompression flags, and the parameter lock
// that serialises settings arriving from any thread. Every change is a
// read-modify-write of one whole record; it fails (0) when the interface is
// missing or the record cannot be read or written.
#pragma once

#include <cstdint>
#include <mutex>

#include "lumetto/mix_interfaces.h"

class MixerController {
 public:
  // Null interfaces detach the filter (the graph is being rebuilt).
  void Attach(ICorrectionParams* correction, IDetectorParams* detector, IMixParams* mix);

  int32_t Transmit() const;
  void SetTransmit(int32_t transmit);
  int32_t Decompression() const;
  void SetDecompression(int32_t decompression);

  // "ApplySkins": only while transmitting does it switch the bypass.
  int SetSkins(int32_t apply);
  int ResetBackground();

  template <typename Change>
  int UpdateCorrection(Change change) {
    return Update(correction_, &ICorrectionParams::GetCorrectionParams, &ICorrectionParams::SetCorrectionParams,
                  change);
  }
  template <typename Change>
  int UpdateDetector(Change change) {
    return Update(detector_, &IDetectorParams::GetDetectorParams, &IDetectorParams::SetDetectorParams, change);
  }
  template <typename Change>
  int UpdateMix(Change change) {
    return Update(mix_, &IMixParams::GetMixParams, &IMixParams::SetMixParams, change);
  }

 private:
  template <typename I, typename R, typename Change>
  int Update(I* iface, HRESULT (I::*get)(R*), HRESULT (I::*set)(const R*), Change& change) {
    std::lock_guard lock(parameterLock_);
    return Modify(iface, get, set, change);
  }
  template <typename I, typename R, typename Change>
  static int Modify(I* iface, HRESULT (I::*get)(R*), HRESULT (I::*set)(const R*), Change& change) {
    R record;
    if (!iface || (iface->*get)(&record) != S_OK) return 0;
    change(record);
    return (iface->*set)(&record) == S_OK;
  }

  mutable std::mutex parameterLock_;
  ICorrectionParams* correction_ = nullptr;
  IDetectorParams* detector_ = nullptr;
  IMixParams* mix_ = nullptr;
  int32_t transmit_ = 1;
  int32_t decompression_ = 0;
};
