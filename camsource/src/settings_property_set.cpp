/*
 * Serves a camera filter's property sets on top of a PropertyBag. Get reads a setting from the
 * bag, or from the current output format for read-only ids, and packs it into the caller's buffer.
 * Set decodes the caller's bytes, stores them and then applies them. Apply sends each setting
 * either into one of the mixer's parameter records through Change, or to a direct mixer call or
 * hook. ApplyStoredSettings replays stored values at start-up through Value, which reads them back
 * with Get.
 */
#include "camsource/settings_property_set.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "camsource/default_dump_file.h"
#include "lumetto/setting_table.h"

namespace {

// Setting ids that ApplyStoredSettings replays, in this order; ids not listed here are not applied
// at start-up.
constexpr std::array<uint32_t, 26> kStartOrder = {3,  4,  5,  9,  10, 11, 21, 22, 23, 6,  12, 13, 14,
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
  // NaN and infinities give 0.
  if (!std::isfinite(v)) return 0;
  // fmod keeps the sign, so -1 stays -1 and the cast to uint32_t wraps it to 0xFFFFFFFF;
  // 4294967297 gives 1.
  return uint32_t(int64_t(std::fmod(std::trunc(v), 4294967296.0)));
}

void CopyPath(char16_t (&field)[MixParams::kPathLength], const std::u16string& path) {
  // At most kPathLength - 1 characters are copied, so a longer path is cut, and the rest of the
  // field is filled with zeros, which leaves it terminated.
  const size_t n = std::min(path.size(), size_t(MixParams::kPathLength - 1));
  std::copy_n(path.data(), n, field);
  std::fill(field + n, field + MixParams::kPathLength, u'\0');
}

const std::u16string& TextOf(const Variant& v) {
  // A static empty string lets a non-text variant return a reference without a temporary.
  static const std::u16string kEmpty;
  auto* t = std::get_if<std::u16string>(&v);
  return t ? *t : kEmpty;
}

int32_t I4Of(const Variant& v) { return int32_t(Bits32(NumberOf(v).value_or(0))); }

// A stored value as its record field takes it: 32-bit values wrap, 8-bit
// fields take the low byte, scaled fields are divided (milliseconds become
// seconds).
double FieldValue(const SettingDescription& s, const Variant& v) {
  const double number = NumberOf(v).value_or(0);
  // Doubles are not wrapped; they are only divided by the scale.
  if (s.type == SettingType::kR8) return number / s.scale;
  const uint32_t u32 = Bits32(number);
  switch (s.field) {
    case FieldKind::kFlag:
    case FieldKind::kInt32: return int32_t(u32);
    case FieldKind::kUInt8: return uint8_t(u32);
    // Other fields take the wrapped unsigned value divided by the scale; for example, 15000 with a
    // scale of 1000 gives 15.
    default: return u32 / s.scale;
  }
}

// Writes the field a setting reaches into its record.
template <typename Record>
void Change(Record& record, const SettingDescription& s, const Variant& value) {
  // Path fields get the text, copied with truncation; every other field gets the number that
  // FieldValue converts.
  if (s.field == FieldKind::kPath)
    CopyPath(*static_cast<char16_t(*)[MixParams::kPathLength]>(FieldIn(&record, s)), TextOf(value));
  else WriteField(&record, s, FieldValue(s, value));
}

}  // namespace

SettingsPropertySet::SettingsPropertySet(std::unique_ptr<PropertyBag> bag, MixerController& mixer, Hooks hooks)
    : bag_(std::move(bag)), mixer_(mixer), hooks_(std::move(hooks)) {}

// Any id in the settings set is reported as settable, even one with no table row; in the pin set
// only the category id is reported, and only as gettable.
HRESULT SettingsPropertySet::QuerySupported(const GUID& set, uint32_t id, uint32_t* support) {
  uint32_t answer;
  if (set == PROPSETID_LumettoSettings) {
    answer = KSPROPERTY_SUPPORT_SET;
  } else if (set == AMPROPSETID_Pin && id == AMPROPERTY_PIN_CATEGORY) {
    answer = KSPROPERTY_SUPPORT_GET;
  } else {
    return E_PROP_ID_UNSUPPORTED;
  }
  // support may be null, which is how Get and Set test an id without asking for flags.
  if (support) *support = answer;
  return S_OK;
}

HRESULT SettingsPropertySet::Get(const GUID& set, uint32_t id, const void*, uint32_t, void* data, uint32_t data_size,
                                 uint32_t* returned) {
  // Without a bag nothing is answered, not even the pin category.
  if (!bag_) return E_POINTER;
  if (HRESULT hr = QuerySupported(set, id, nullptr); hr != S_OK) return hr;
  // A call has to ask for the data, its size, or both.
  if (!data && !returned) return E_POINTER;

  if (set == AMPROPSETID_Pin) {
    // The size is reported before the buffer is checked, so a call with null data learns that it
    // needs sizeof(GUID).
    if (returned) *returned = sizeof(GUID);
    if (!data) return S_OK;
    // A buffer that is too small gives E_UNEXPECTED rather than a truncated GUID.
    if (data_size < sizeof(GUID)) return E_UNEXPECTED;
    std::memcpy(data, &PIN_CATEGORY_CAPTURE, sizeof(GUID));
    return S_OK;
  }

  const SettingDescription& info = SettingOf(id);
  std::optional<Variant> read;
  if (info.access == SettingAccess::kReadOnly) {
    const OutputFormat format = hooks_.currentFormat ? hooks_.currentFormat() : OutputFormat{};
    // Read-only ids come from the current output format, or from a zeroed one when there is no
    // hook: RGBMode gives bits, SampleWidth gives width, and any other read-only id gives height.
    read = Variant(int32_t(id == kRGBMode ? format.bits : id == kSampleWidth ? format.width : format.height));
  } else {
    read = bag_->Read(info.name);
    // A value of a type this id cannot take reads as missing.
    if (read && info.IsText() != std::holds_alternative<std::u16string>(*read)) read.reset();
  }

  // Text reports its character count without the terminator (0 when missing); numbers report the
  // fixed size from the table.
  const uint32_t needed = info.IsText() ? (read ? uint32_t(TextOf(*read).size()) : 0) : info.Size();
  if (returned) *returned = needed;
  if (!data) return S_OK;
  if (data_size < needed) return E_UNEXPECTED;

  if (info.IsText()) {
    auto* out = static_cast<char16_t*>(data);
    // A missing SamplesDumpFile falls back to the default dump path; any other missing text is
    // empty.
    std::u16string text = read ? TextOf(*read) : id == kSamplesDumpFile ? DefaultDumpFile() : u"";
    // The terminator is copied too, so it must fit.
    if (!text.empty() && data_size < text.size() + 1) return E_UNEXPECTED;
    // The whole buffer is zeroed first, so the copied text ends in zero.
    std::fill_n(out, data_size, u'\0');
    std::copy(text.begin(), text.end(), out);
    return S_OK;
  }
  // Size-0 entries write nothing.
  if (needed == 0) return S_OK;
  // A stored value is read as a number; when nothing is stored, the table default is used.
  const double number = read ? *NumberOf(*read) : info.defaultValue;
  // One-byte settings take the low byte, so 300 becomes 44.
  if (needed == 1) {
    *static_cast<uint8_t*>(data) = uint8_t(Bits32(number));
  } else if (needed == 8) {
    std::memcpy(data, &number, 8);
  } else {
    uint32_t v = Bits32(number);
    // Flags keep only the low 16 bits, sign-extended: 0x0001FFFF reads as 0xFFFFFFFF, while 1
    // stays 1.
    if (info.IsFlag()) v = uint32_t(int32_t(int16_t(v & 0xFFFF)));
    std::memcpy(data, &v, 4);
  }
  return S_OK;
}

HRESULT SettingsPropertySet::Set(const GUID& set, uint32_t id, const void*, uint32_t, const void* data,
                                 uint32_t data_size) {
  if (!bag_) return E_POINTER;
  if (HRESULT hr = QuerySupported(set, id, nullptr); hr != S_OK) return hr;
  // QuerySupported also lets the pin category through, so it is turned away here.
  if (set != PROPSETID_LumettoSettings) return E_PROP_ID_UNSUPPORTED;

  // ResetBackground and StandAloneMode are actions: they run at once and store nothing.
  if (id == kResetBackground) {
    mixer_.ResetBackground();
    return S_OK;
  }
  if (id == kStandAloneMode) {
    if (hooks_.setStandAlone) hooks_.setStandAlone();
    return S_OK;
  }
  Variant value;
  // Decode refuses any id whose access is not kStored with E_FAIL, before anything is written.
  if (HRESULT hr = Decode(id, data, data_size, value); hr != S_OK) return hr;
  const HRESULT written = bag_->Write(SettingOf(id).name, value);
  // The value is stored before it is applied; when Apply reports 0 the call returns E_FAIL
  // although the bag already holds the new value, and otherwise it returns the write's result.
  return Apply(id, value) ? written : E_FAIL;
}

// Saves a value without applying it.
HRESULT SettingsPropertySet::Store(uint32_t id, const void* data, uint32_t data_size) {
  if (!bag_) return E_POINTER;
  Variant value;
  if (HRESULT hr = Decode(id, data, data_size, value); hr != S_OK) return hr;
  return bag_->Write(SettingOf(id).name, value);
}

HRESULT SettingsPropertySet::Decode(uint32_t id, const void* data, uint32_t data_size, Variant& value) {
  const SettingDescription& info = SettingOf(id);
  if (info.access != SettingAccess::kStored) return E_FAIL;
  if (!data && data_size) return E_POINTER;
  const auto* bytes = static_cast<const uint8_t*>(data);
  switch (info.type) {
    case SettingType::kText: {
      // Text arrives as UTF-16 bytes: an odd last byte is dropped, and the string is cut at its
      // first zero (a string with no zero keeps its full length).
      std::u16string text(data_size / 2, u'\0');
      if (!text.empty()) std::memcpy(text.data(), bytes, text.size() * 2);
      text.resize(std::min(text.size(), text.find(u'\0')));
      value = std::move(text);
      return S_OK;
    }
    case SettingType::kUI1:
      // Each numeric type needs at least its width in bytes; any extra bytes are ignored.
      if (data_size < 1) return E_INVALIDARG;
      value = bytes[0];
      return S_OK;
    case SettingType::kR8: {
      if (data_size < 8) return E_INVALIDARG;
      double d;
      std::memcpy(&d, bytes, 8);
      value = d;
      return S_OK;
    }
    default: {
      if (data_size < 4) return E_INVALIDARG;
      uint32_t u;
      std::memcpy(&u, bytes, 4);
      // kI4 settings keep their sign; other 4-byte types are stored unsigned.
      if (info.type == SettingType::kI4) value = int32_t(u);
      else value = u;
      return S_OK;
    }
  }
}

int SettingsPropertySet::Apply(uint32_t id, const Variant& value) {
  const SettingDescription& s = SettingOf(id);
  // Settings held in a mixer record are written through that record's update call, whose result is
  // returned.
  switch (s.record) {
    case SettingRecord::kCorrection: return mixer_.UpdateCorrection([&](CorrectionParams& p) { Change(p, s, value); });
    case SettingRecord::kDetector: return mixer_.UpdateDetector([&](DetectorParams& p) { Change(p, s, value); });
    case SettingRecord::kMix: return mixer_.UpdateMix([&](MixParams& p) { Change(p, s, value); });
    case SettingRecord::kNoRecord: break;
  }
  // The remaining ids read their value as a 32-bit integer, which is 0 when the value is not
  // numeric.
  const int32_t flag = I4Of(value);
  switch (id) {
    case kSourceDevice: return hooks_.changeSourceDevice ? hooks_.changeSourceDevice() : 0;
    // Turning transmission on also re-applies the stored ApplySkins value, whose result becomes
    // this call's result.
    case kTransmitImage: mixer_.SetTransmit(flag); return flag ? ApplyStored(kApplySkins) : 1;
    case kApplySkins: return mixer_.SetSkins(flag);
    case kApplyDecompression: mixer_.SetDecompression(flag); return 1;
    case kScreenMode: return 1;
    // Ids without a handler return 0, which makes Set return E_FAIL.
    default: return 0;
  }
}

Variant SettingsPropertySet::Value(uint32_t id) {
  const SettingDescription& info = SettingOf(id);
  if (info.IsText()) {
    char16_t text[kTextCapacity];
    // The buffer holds kTextCapacity characters; a text that does not fit, or any other Get
    // failure, gives an empty string.
    if (Get(PROPSETID_LumettoSettings, id, nullptr, 0, text, kTextCapacity, nullptr) != S_OK) return std::u16string();
    return std::u16string(text);
  }
  // Values are read with the buffer sizes the graph reads them with.
  uint8_t buffer[8] = {};
  // Sizes other than 1 and 8 are read as 4 bytes.
  const uint32_t size = info.Size() == 1 ? 1 : info.Size() == 8 ? 8 : 4;
  if (Get(PROPSETID_LumettoSettings, id, nullptr, 0, buffer, size, nullptr) != S_OK) return Variant();
  if (info.Size() == 1) return buffer[0];
  if (info.Size() == 8) {
    double d;
    std::memcpy(&d, buffer, 8);
    return d;
  }
  uint32_t u;
  std::memcpy(&u, buffer, 4);
  // kUI4 settings come back unsigned, and all other 4-byte settings come back signed.
  if (info.type == SettingType::kUI4) return u;
  return int32_t(u);
}

int SettingsPropertySet::ApplyStored(uint32_t id) { return Apply(id, Value(id)); }

int SettingsPropertySet::ApplyStoredSettings() {
  int all = 1;
  // Every id is applied even after one fails; the results are combined with a bitwise AND starting
  // from 1, so any result of 0 makes the total 0.
  for (uint32_t id : kStartOrder) all &= ApplyStored(id);
  return all;
}
