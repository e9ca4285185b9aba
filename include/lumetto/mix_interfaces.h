// The mixing filter's three parameter interfaces. Each hands its record over
// whole, by value; a null record pointer gives E_POINTER, anything else S_OK.
#pragma once

#include "lumetto/correction_params.h"
#include "lumetto/detector_params.h"
#include "lumetto/mix_params.h"
#include "lumetto/results.h"

class ICorrectionParams {
 public:
  virtual HRESULT GetCorrectionParams(CorrectionParams* params) = 0;
  virtual HRESULT SetCorrectionParams(const CorrectionParams* params) = 0;

 protected:
  ~ICorrectionParams() = default;
};

class IDetectorParams {
 public:
  virtual HRESULT GetDetectorParams(DetectorParams* params) = 0;
  virtual HRESULT SetDetectorParams(const DetectorParams* params) = 0;
  // The corrector and the detector learn the scene afresh from the next frame.
  virtual HRESULT ResetBackground() = 0;

 protected:
  ~IDetectorParams() = default;
};

class IMixParams {
 public:
  virtual HRESULT GetMixParams(MixParams* params) = 0;
  virtual HRESULT SetMixParams(const MixParams* params) = 0;

 protected:
  ~IMixParams() = default;
};

// The three interfaces of one mixing filter, as an element that carries the
// filter publishes them.
struct MixInterfaces {
  ICorrectionParams* correction = nullptr;
  IDetectorParams* detector = nullptr;
  IMixParams* mix = nullptr;
};

// Elements that carry a mixing filter keep its MixInterfaces as object data
// under this key, valid for as long as the element lives.
inline constexpr const char* kMixInterfacesDataKey = "lumetto-mix-interfaces";
