#include "camsource/settings_property_set.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "camsource/setting_table.h"
#include "lumetto/settings_ids.h"
#include "platform/utf.h"

namespace {

constexpr std::array<uint32_t, 26> kStartOrder = {3, 4, 5, 9, 10, 11, 21, 22, 23, 6, 12, 13, 14,
                                                  15, 16, 17, 18, 19, 20, 25, 26, 27, 28, 29, 30, 1};

// The numeric value of a variant, for reading a stored value as another type.
std::optional<double> NumberOf(const Variant& v) {
  if (auto* i = std::get_if<int32_t>(&v)) return *i;
  if (auto* u = std::get_if<uint32_t>(&v)) return *u;
  if (auto* b = std::get_if<uint8_t>(&v)) return *b;
  if (auto* d = std::get_if<double>(&v)) return *d;
  return std::nullopt;
}

// Integers wrap as a 32-bit register would; doubles convert by truncation.
uint32_t Bits32(double v) {
  if (!std::isfinite(v)) return 0;
  return uint32_t(int64_t(std::fmod(std::trunc(v), 4294967296.0)));
}

void CopyPath(char16_t (&field)[MixParams::kPathLength], const std::u16string& path) {
  const size_t n = std::min(path.size(), size_t(MixParams::kPathLength - 1));
  std::copy_n(path.data(), n, field);
  std::fill(field + n, field + MixParams::kPathLength, u'\0');
}

const std::u16string& TextOf(const Variant& v) {
  static const std::u16string kEmpty;
  auto* t = std::get_if<std::u16string>(&v);
  return t ? *t : kEmpty;
}

int32_t I4Of(const Variant& v) { return int32_t(Bits32(NumberOf(v).value_or(0))); }

}  // namespace

SettingsPropertySet::SettingsPropertySet(std::unique_ptr<PropertyBag> bag, MixerController& mixer, Hooks hooks)
    : bag_(std::move(bag)), mixer_(mixer), hooks_(std::move(hooks)) {}

HRESULT SettingsPropertySet::QuerySupported(const GUID& set, uint32_t id, uint32_t* support) {
  uint32_t answer;
  if (set == PROPSETID_LumettoSettings) {
    answer = KSPROPERTY_SUPPORT_SET;
  } else if (set == AMPROPSETID_Pin && id == AMPROPERTY_PIN_CATEGORY) {
    answer = KSPROPERTY_SUPPORT_GET;
  } else {
    return E_PROP_ID_UNSUPPORTED;
  }
  if (support) *support = answer;
  return S_OK;
}

HRESULT SettingsPropertySet::Get(const GUID& set, uint32_t id, const void*, uint32_t, void* data,
                                 uint32_t data_size, uint32_t* returned) {
  if (!bag_) return E_POINTER;
  if (HRESULT hr = QuerySupported(set, id, nullptr); hr != S_OK) return hr;
  if (!data && !returned) return E_POINTER;

  if (set == AMPROPSETID_Pin) {
    if (returned) *returned = sizeof(GUID);
    if (!data) return S_OK;
    if (data_size < sizeof(GUID)) return E_UNEXPECTED;
    std::memcpy(data, &PIN_CATEGORY_CAPTURE, sizeof(GUID));
    return S_OK;
  }

  const SettingInfo& info = SettingOf(id);
  std::optional<Variant> read;
  if (info.type == SetType::kReadOnly) {
    const OutputFormat format = hooks_.currentFormat ? hooks_.currentFormat() : OutputFormat{};
    read = Variant(int32_t(id == kRGBMode ? format.bits : id == kSampleWidth ? format.width : format.height));
  } else {
    read = bag_->Read(info.name);
    // A value of a type this id cannot take reads as missing.
    if (read && info.text != std::holds_alternative<std::u16string>(*read)) read.reset();
  }

  const uint32_t needed = info.text ? (read ? uint32_t(TextOf(*read).size()) : 0) : info.size;
  if (returned) *returned = needed;
  if (!data) return S_OK;
  if (data_size < needed) return E_UNEXPECTED;

  if (info.text) {
    auto* out = static_cast<char16_t*>(data);
    std::u16string text = read ? TextOf(*read) : id == kSamplesDumpFile ? DefaultDumpFile() : u"";
    // The terminator is copied too, so it must fit.
    if (!text.empty() && data_size < text.size() + 1) return E_UNEXPECTED;
    std::fill_n(out, data_size, u'\0');
    std::copy(text.begin(), text.end(), out);
    return S_OK;
  }
  if (info.size == 0) return S_OK;
  const double number = read ? *NumberOf(*read) : info.number;
  if (info.size == 1) {
    *static_cast<uint8_t*>(data) = uint8_t(Bits32(number));
  } else if (info.size == 8) {
    std::memcpy(data, &number, 8);
  } else {
    uint32_t v = Bits32(number);
    if (IsFlag(id)) v = uint32_t(int32_t(int16_t(v & 0xFFFF)));
    std::memcpy(data, &v, 4);
  }
  return S_OK;
}

HRESULT SettingsPropertySet::Set(const GUID& set, uint32_t id, const void*, uint32_t, const void* data,
                                 uint32_t data_size) {
  if (!bag_) return E_POINTER;
  if (HRESULT hr = QuerySupported(set, id, nullptr); hr != S_OK) return hr;
  if (set != PROPSETID_LumettoSettings) return E_PROP_ID_UNSUPPORTED;

  if (id == kResetBackground) {
    mixer_.ResetBackground();
    return S_OK;
  }
  if (id == kStandAloneMode) {
    if (hooks_.setStandAlone) hooks_.setStandAlone();
    return S_OK;
  }
  const SettingInfo& info = SettingOf(id);
  if (info.type == SetType::kNotStored || info.type == SetType::kReadOnly || info.type == SetType::kRefused)
    return E_FAIL;

  if (!data && data_size) return E_POINTER;
  Variant value;
  const auto* bytes = static_cast<const uint8_t*>(data);
  switch (info.type) {
    case SetType::kText: {
      std::u16string text(data_size / 2, u'\0');
      if (!text.empty()) std::memcpy(text.data(), bytes, text.size() * 2);
      text.resize(std::min(text.size(), text.find(u'\0')));
      value = std::move(text);
      break;
    }
    case SetType::kUI1:
      if (data_size < 1) return E_INVALIDARG;
      value = bytes[0];
      break;
    case SetType::kR8: {
      if (data_size < 8) return E_INVALIDARG;
      double d;
      std::memcpy(&d, bytes, 8);
      value = d;
      break;
    }
    default: {
      if (data_size < 4) return E_INVALIDARG;
      uint32_t u;
      std::memcpy(&u, bytes, 4);
      if (info.type == SetType::kI4) value = int32_t(u); else value = u;
      break;
    }
  }
  const HRESULT written = bag_->Write(info.name, value);
  return Apply(id, value) ? written : E_FAIL;
}

int SettingsPropertySet::Apply(uint32_t id, const Variant& value) {
  const double number = NumberOf(value).value_or(0);
  const uint8_t low = uint8_t(Bits32(number));
  const uint32_t u32 = Bits32(number);
  const int32_t flag = I4Of(value);
  switch (id) {
    case kSourceDevice:
      return hooks_.changeSourceDevice ? hooks_.changeSourceDevice() : 0;
    case kTransmitImage:
      mixer_.SetTransmit(flag);
      return flag ? ApplyStored(kApplySkins) : 1;
    case kApplySkins: return mixer_.SetSkins(flag);
    case kApplyDecompression:
      mixer_.SetDecompression(flag);
      return 1;
    case kApplyMedianFiltration: return mixer_.UpdateDetector([&](DetectorParams& p) { p.medianFiltering = flag; });
    case kApplyGrayBackground: return mixer_.UpdateDetector([&](DetectorParams& p) { p.greyProcessing = flag; });
    case kLockBackground: return mixer_.UpdateDetector([&](DetectorParams& p) { p.lockBackground = flag; });
    case kNewFrameAdmix: return mixer_.UpdateDetector([&](DetectorParams& p) { p.newFrameAdmix = int32_t(u32); });
    case kPixelDifferenceThreshold: return mixer_.UpdateDetector([&](DetectorParams& p) { p.pixelDiffThreshold = low; });
    case kForgetTime: return mixer_.UpdateDetector([&](DetectorParams& p) { p.forgetTime = u32 / 1000.0; });
    case kMinimalObjectArea: return mixer_.UpdateDetector([&](DetectorParams& p) { p.minObjectArea = u32 / 100.0; });
    case kInternalEdgeWidth: return mixer_.UpdateMix([&](MixParams& p) { p.internalEdgeWidth = low; });
    case kExternalEdgeWidth: return mixer_.UpdateMix([&](MixParams& p) { p.externalEdgeWidth = low; });
    case kTrackObjectCenterCoordinates: return mixer_.UpdateMix([&](MixParams& p) { p.trackObjectCentre = flag; });
    case kTrackCursorCoordinates: return mixer_.UpdateMix([&](MixParams& p) { p.trackCursor = flag; });
    case kBackgroundMovie: return mixer_.UpdateMix([&](MixParams& p) { CopyPath(p.backgroundMovie, TextOf(value)); });
    case kBackgroundImage: return mixer_.UpdateMix([&](MixParams& p) { CopyPath(p.backgroundImage, TextOf(value)); });
    case kForegroundMovie: return mixer_.UpdateMix([&](MixParams& p) { CopyPath(p.foregroundMovie, TextOf(value)); });
    case kForegroundImage: return mixer_.UpdateMix([&](MixParams& p) { CopyPath(p.foregroundImage, TextOf(value)); });
    case kSkinMovie: return mixer_.UpdateMix([&](MixParams& p) { CopyPath(p.skinMovie, TextOf(value)); });
    case kSkinImage: return mixer_.UpdateMix([&](MixParams& p) { CopyPath(p.skinImage, TextOf(value)); });
    case kApplyColorCorrection: return mixer_.UpdateCorrection([&](CorrectionParams& p) { p.correct = flag; });
    case kDetectMovingObjects: return mixer_.UpdateCorrection([&](CorrectionParams& p) { p.leaveOutMovement = flag; });
    case kShowCorrectionResults: return mixer_.UpdateCorrection([&](CorrectionParams& p) { p.showCorrection = flag; });
    case kShowBackground: return mixer_.UpdateCorrection([&](CorrectionParams& p) { p.showBackground = flag; });
    case kPixelDifference: return mixer_.UpdateCorrection([&](CorrectionParams& p) { p.pixelDifference = low; });
    case kCorrectionDifferenceThreshold:
      return mixer_.UpdateCorrection([&](CorrectionParams& p) { p.correctionDifference = number; });
    case kNumberOfHistogramRanges:
      return mixer_.UpdateCorrection([&](CorrectionParams& p) { p.numberOfRanges = int32_t(u32); });
    case kStartDelay: return mixer_.UpdateCorrection([&](CorrectionParams& p) { p.startDelay = u32 / 1000.0; });
    case kScreenMode: return 1;
    default: return 0;
  }
}

Variant SettingsPropertySet::Value(uint32_t id) {
  const SettingInfo& info = SettingOf(id);
  if (info.text) {
    char16_t text[kTextCapacity];
    if (Get(PROPSETID_LumettoSettings, id, nullptr, 0, text, kTextCapacity, nullptr) != S_OK) return std::u16string();
    return std::u16string(text);
  }
  // Values are read with the buffer sizes the graph reads them with.
  uint8_t buffer[8] = {};
  const uint32_t size = info.size == 1 ? 1 : info.size == 8 ? 8 : 4;
  if (Get(PROPSETID_LumettoSettings, id, nullptr, 0, buffer, size, nullptr) != S_OK) return Variant();
  if (info.size == 1) return buffer[0];
  if (info.size == 8) {
    double d;
    std::memcpy(&d, buffer, 8);
    return d;
  }
  uint32_t u;
  std::memcpy(&u, buffer, 4);
  if (info.type == SetType::kUI4) return u;
  return int32_t(u);
}

int SettingsPropertySet::ApplyStored(uint32_t id) { return Apply(id, Value(id)); }

int SettingsPropertySet::ApplyStoredSettings() {
  int all = 1;
  for (uint32_t id : kStartOrder) all &= ApplyStored(id);
  return all;
}
