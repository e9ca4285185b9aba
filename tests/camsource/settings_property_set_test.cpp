/*
 * Tests SettingsPropertySet, which answers property requests for the Lumetto settings set and the
 * pin category set, keeps values in a PropertyBag stored in a KeyStore file, and applies them
 * through a MixerController to an attached MixingFilter. The fixture gives each test a fresh
 * temporary folder, store and property set. AttachFilter connects the filter so that Set can apply
 * a value as well as store it. Tests read results back through Get, through the filter's parameter
 * records, or from the store itself through Stored. They also seed the store directly to check how
 * stored values of other shapes read and how ApplyStoredSettings starts from them.
 */
#include "camsource/settings_property_set.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "lumetto/setting_table.h"
#include "motionfx/mixing_filter.h"
#include "platform/ticks.h"
#include "platform/utf.h"

namespace fs = std::filesystem;
using platform::RegValue;

namespace {

const GUID& kSet = PROPSETID_LumettoSettings;

class SettingsTest : public testing::Test {
 protected:
  // XDG_STATE_HOME is pointed inside the temporary folder before the property set is built, which
  // is where the default dump file path is later expected: dir_/state/lumetto/dump.log.
  void SetUp() override {
    char tmpl[] = "/tmp/settings-XXXXXX";
    dir_ = mkdtemp(tmpl);
    setenv("XDG_STATE_HOME", (dir_ / "state").c_str(), 1);
    store_ = platform::KeyStore(dir_ / "user.reg");
    Rebuild();
  }
  void TearDown() override {
    // The property set is released before its folder is removed, so nothing still refers to the
    // store file when it goes.
    props_.reset();
    fs::remove_all(dir_);
  }

  // Replaces the property set with a new one over the same store and mixer; tests that need hooks
  // call it again, and the earlier instance is destroyed.
  void Rebuild(SettingsPropertySet::Hooks hooks = {}) {
    props_ = std::make_unique<SettingsPropertySet>(PropertyBag::Create(store_, kSettingsKey), mixer_, std::move(hooks));
  }
  void AttachFilter() { mixer_.Attach(&filter_, &filter_, &filter_); }

  // Sends a 4-byte value; ids whose type is shorter than 4 bytes get the value's leading bytes,
  // which on a little-endian host are its low bytes.
  HRESULT SetU32(uint32_t id, uint32_t v) { return props_->Set(kSet, id, nullptr, 0, &v, 4); }
  HRESULT SetText(uint32_t id, const std::u16string& t) {
    // The size in bytes includes the terminator: 10 characters give (10 + 1) * 2 = 22 bytes.
    return props_->Set(kSet, id, nullptr, 0, t.c_str(), uint32_t((t.size() + 1) * 2));
  }
  uint32_t GetU32(uint32_t id) {
    // Filled beforehand so that a Get that writes nothing still yields a distinctive value rather
    // than zero.
    uint32_t v = 0xDEADBEEF;
    EXPECT_EQ(props_->Get(kSet, id, nullptr, 0, &v, 4, nullptr), S_OK) << id;
    return v;
  }
  std::optional<RegValue> Stored(const std::string& name) { return store_.Read(kSettingsKey, name); }

  fs::path dir_;
  // Replaced in SetUp once the temporary folder exists.
  platform::KeyStore store_{""};
  platform::SteppedTicks ticks_{1000, 40};
  // filter_ is built from ticks_, so ticks_ must be declared above it to be initialised first.
  MixingFilter filter_{ticks_};
  MixerController mixer_;
  // Declared after mixer_, so it is destroyed before the mixer it was given.
  std::unique_ptr<SettingsPropertySet> props_;
};

TEST_F(SettingsTest, FreshStoreReportsTheDefaults) {
  struct Expect {
    uint32_t id;
    uint32_t size;
    double value;
  };
  // Each row is id, size in bytes, default value; sizes 1, 4 and 8 are read back as a byte, an
  // unsigned 32-bit integer and a double, for example id 13 as the double 12.0.
  const std::vector<Expect> numbers = {
      {1, 4, 1},  {2, 4, 1},  {3, 4, 0},     {4, 4, 1},    {5, 4, 0},     {6, 4, 1},  {8, 4, 0},
      {9, 1, 4},  {10, 1, 0}, {11, 1, 24},   {12, 1, 64},  {13, 8, 12.0}, {14, 4, 2}, {15, 4, 1},
      {16, 4, 0}, {17, 4, 0}, {18, 4, 2000}, {19, 4, 0},   {20, 4, 0},    {21, 4, 3}, {22, 4, 15000},
      {23, 4, 4}, {24, 1, 1}, {34, 1, 24},   {35, 4, 320}, {36, 4, 240},  {37, 4, 0},
  };
  for (const Expect& e : numbers) {
    uint32_t returned = 0;
    // A null buffer with zero capacity only asks for the size, which must match the table.
    ASSERT_EQ(props_->Get(kSet, e.id, nullptr, 0, nullptr, 0, &returned), S_OK) << e.id;
    EXPECT_EQ(returned, e.size) << e.id;
    uint8_t buffer[8] = {};
    ASSERT_EQ(props_->Get(kSet, e.id, nullptr, 0, buffer, 8, &returned), S_OK) << e.id;
    double got;
    if (e.size == 1) {
      got = buffer[0];
    } else if (e.size == 8) {
      std::memcpy(&got, buffer, 8);
    } else {
      uint32_t v;
      std::memcpy(&v, buffer, 4);
      got = v;
    }
    EXPECT_EQ(got, e.value) << e.id;
  }
  // Text ids with no stored value report size 0 yet clear the whole 8-character buffer, which the
  // fill with 'x' makes visible.
  for (uint32_t id : {0u, 25u, 26u, 27u, 28u, 29u, 30u}) {
    char16_t text[8];
    std::fill_n(text, 8, u'x');
    uint32_t returned = 99;
    ASSERT_EQ(props_->Get(kSet, id, nullptr, 0, text, 8, &returned), S_OK) << id;
    EXPECT_EQ(returned, 0u);
    EXPECT_EQ(std::u16string(text, 8), std::u16string(8, u'\0')) << "the whole buffer is cleared";
  }
  char16_t dump[kTextCapacity];
  // The dump file has a default path even on a fresh store, built from XDG_STATE_HOME as set in
  // SetUp.
  ASSERT_EQ(props_->Get(kSet, kSamplesDumpFile, nullptr, 0, dump, kTextCapacity, nullptr), S_OK);
  EXPECT_EQ(std::u16string(dump), platform::ToUtf16((dir_ / "state/lumetto/dump.log").string()));
  // Ids without a value write nothing.
  for (uint32_t id : {7u, 31u, 32u, 33u, 39u, 1000u}) {
    uint32_t v = 0xAAAAAAAA, returned = 7;
    ASSERT_EQ(props_->Get(kSet, id, nullptr, 0, &v, 4, &returned), S_OK) << id;
    EXPECT_EQ(v, 0xAAAAAAAAu);
    EXPECT_EQ(returned, 0u);
  }
  // Every Get above ran on an empty store, and reading must not write defaults back.
  EXPECT_EQ(store_.Values(kSettingsKey).size(), 0u) << "reading stores nothing";
}

TEST_F(SettingsTest, TextSizesCountCharactersAndNeverOverrun) {
  // E_FAIL here still stores the text; only the device change that should follow fails, since no
  // graph is attached.
  ASSERT_EQ(SetText(kSourceDevice, u"0123456789"), E_FAIL) << "stored, with no graph to rebuild";
  struct Case {
    uint32_t capacity;
    HRESULT result;
  };
  // Capacity counts characters and needs room for the terminator: 10 characters need 11, so 2 and
  // 10 fail while 11 and 40 succeed, and the needed size reported is always 10.
  for (const Case c : {Case{2, E_UNEXPECTED}, Case{10, E_UNEXPECTED}, Case{11, S_OK}, Case{40, S_OK}}) {
    // Four guard characters past the stated capacity must come back unchanged.
    std::vector<char16_t> buffer(c.capacity + 4, u'#');
    uint32_t returned = 0;
    EXPECT_EQ(props_->Get(kSet, kSourceDevice, nullptr, 0, buffer.data(), c.capacity, &returned), c.result);
    EXPECT_EQ(returned, 10u) << "the needed size is the length in characters";
    EXPECT_EQ(std::u16string(buffer.data() + c.capacity, 4), u"####") << "nothing past the buffer";
    if (c.result == S_OK) {
      EXPECT_EQ(std::u16string(buffer.data()), u"0123456789");
    }
  }
  // A text without a terminator ends at the data size; odd bytes are dropped.
  AttachFilter();
  const char16_t raw[] = {u'a', u'b', u'c', u'd'};
  // 5 bytes hold two whole characters and one odd byte, so only "ab" is stored.
  ASSERT_EQ(props_->Set(kSet, kSkinImage, nullptr, 0, raw, 5), S_OK);
  EXPECT_EQ(Stored("SkinImage")->text, u"ab");
  ASSERT_EQ(props_->Set(kSet, kSkinImage, nullptr, 0, nullptr, 0), S_OK);
  EXPECT_EQ(Stored("SkinImage")->text, u"");
}

TEST_F(SettingsTest, ResultsOfRequestsThatCannotBeServed) {
  uint32_t support = 0, v = 1, returned = 0;
  // Id 38 can be set but not read, and the pin category can be read but not set.
  EXPECT_EQ(props_->QuerySupported(kSet, 38, &support), S_OK);
  EXPECT_EQ(support, KSPROPERTY_SUPPORT_SET);
  EXPECT_EQ(props_->QuerySupported(AMPROPSETID_Pin, AMPROPERTY_PIN_CATEGORY, &support), S_OK);
  EXPECT_EQ(support, KSPROPERTY_SUPPORT_GET);
  const GUID other = {1, 2, 3, {4}};
  EXPECT_EQ(props_->QuerySupported(other, 0, &support), E_PROP_ID_UNSUPPORTED);
  EXPECT_EQ(props_->QuerySupported(AMPROPSETID_Pin, 1, &support), E_PROP_ID_UNSUPPORTED);
  EXPECT_EQ(props_->Get(other, 1, nullptr, 0, &v, 4, nullptr), E_PROP_ID_UNSUPPORTED);
  EXPECT_EQ(props_->Set(AMPROPSETID_Pin, 0, nullptr, 0, &v, 4), E_PROP_ID_UNSUPPORTED);
  EXPECT_EQ(props_->Get(kSet, 1, nullptr, 0, nullptr, 4, nullptr), E_POINTER);
  // The double at id 13 needs 8 bytes; a 4-byte buffer fails and reports 8 as the size needed.
  EXPECT_EQ(props_->Get(kSet, 13, nullptr, 0, &v, 4, &returned), E_UNEXPECTED);
  EXPECT_EQ(returned, 8u);

  GUID category{};
  // The pin category answers with a 16-byte GUID naming the capture category.
  ASSERT_EQ(props_->Get(AMPROPSETID_Pin, 0, nullptr, 0, &category, 16, &returned), S_OK);
  EXPECT_EQ(returned, 16u);
  EXPECT_EQ(category, PIN_CATEGORY_CAPTURE);

  // Values that are not stored, read only or refused fail and change nothing.
  for (uint32_t id : {31u, 32u, 34u, 35u, 36u, 37u, 38u, 39u}) EXPECT_EQ(SetU32(id, 32), E_FAIL) << id;
  // Reading confirms that the refused writes left the RGB mode at its default of 24 in the low
  // byte.
  EXPECT_EQ(GetU32(kRGBMode) & 0xFF, 24u);
  EXPECT_EQ(store_.Values(kSettingsKey).size(), 0u);
  // Values shorter than their type are refused before anything is stored.
  EXPECT_EQ(props_->Set(kSet, kForgetTime, nullptr, 0, &v, 3), E_INVALIDARG);
  // The correction threshold is an 8-byte double, so 4 bytes are too few.
  EXPECT_EQ(props_->Set(kSet, kCorrectionDifferenceThreshold, nullptr, 0, &v, 4), E_INVALIDARG);
  EXPECT_EQ(props_->Set(kSet, kInternalEdgeWidth, nullptr, 0, &v, 0), E_INVALIDARG);
  EXPECT_EQ(props_->Set(kSet, kForgetTime, nullptr, 0, nullptr, 4), E_POINTER);
  EXPECT_EQ(store_.Values(kSettingsKey).size(), 0u);

  // A property set with no property bag refuses every Get and Set with E_POINTER.
  SettingsPropertySet unusable(nullptr, mixer_);
  EXPECT_EQ(unusable.Get(kSet, 1, nullptr, 0, &v, 4, nullptr), E_POINTER);
  EXPECT_EQ(unusable.Set(kSet, 1, nullptr, 0, &v, 4), E_POINTER);
}

TEST_F(SettingsTest, StoredValuesOfOtherShapesReadSensibly) {
  // Flags report the low 16 bits, sign-extended; other integers pass whole.
  store_.Write(kSettingsKey, "TransmitImage", RegValue::Dword(0x0001FFFF));
  store_.Write(kSettingsKey, "ForgetTime", RegValue::Dword(0x0001FFFF));
  // A 32-bit value under a 1-byte id gives its low byte; text under a number,
  // or a binary value, reads as missing.
  store_.Write(kSettingsKey, "InternalEdgeWidth", RegValue::Dword(0x107));
  // Text under a number reads as missing, so the StartDelay default of 2000 is reported.
  store_.Write(kSettingsKey, "StartDelay", RegValue::Sz(u"5000"));
  // A binary value reads as missing too, giving the default of 2 ranges.
  store_.Write(kSettingsKey, "NumberOfHistogramRanges", RegValue::Binary({5, 0, 0, 0}));
  store_.Write(kSettingsKey, "SourceDevice", RegValue::Dword(5));
  // An expandable string is returned as stored, with nothing expanded.
  store_.Write(kSettingsKey, "ForegroundMovie", RegValue::ExpandSz(u"/usr/share/x.swf"));
  EXPECT_EQ(GetU32(kTransmitImage), 0xFFFFFFFFu);
  EXPECT_EQ(GetU32(kForgetTime), 0x0001FFFFu);
  uint8_t edge = 0;
  ASSERT_EQ(props_->Get(kSet, kInternalEdgeWidth, nullptr, 0, &edge, 1, nullptr), S_OK);
  EXPECT_EQ(edge, 7);
  EXPECT_EQ(GetU32(kStartDelay), 2000u);
  EXPECT_EQ(GetU32(kNumberOfHistogramRanges), 2u);
  uint32_t returned = 9;
  props_->Get(kSet, kSourceDevice, nullptr, 0, nullptr, 0, &returned);
  EXPECT_EQ(returned, 0u);
  EXPECT_EQ(std::get<std::u16string>(props_->Value(kForegroundMovie)), u"/usr/share/x.swf");
}

TEST_F(SettingsTest, SetStoresAndAppliesToTheMixingFilter) {
  AttachFilter();
  struct Case {
    uint32_t id;
    std::vector<uint8_t> data;
    std::function<bool()> applied;
  };
  // Little-endian byte order: 20000 becomes 0x20, 0x4E, 0, 0.
  auto u32 = [](uint32_t v) {
    return std::vector<uint8_t>{uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
  };
  auto f64 = [](double d) {
    std::vector<uint8_t> b(8);
    std::memcpy(b.data(), &d, 8);
    return b;
  };
  auto text = [](std::u16string t) {
    // The byte count includes the terminating character.
    std::vector<uint8_t> b((t.size() + 1) * 2);
    std::memcpy(b.data(), t.c_str(), b.size());
    return b;
  };
  DetectorParams d;
  CorrectionParams c;
  MixParams m;
  auto det = [&] { return filter_.GetDetectorParams(&d) == S_OK; };
  auto cor = [&] { return filter_.GetCorrectionParams(&c) == S_OK; };
  auto mix = [&] { return filter_.GetMixParams(&m) == S_OK; };
  // Each case gives an id, the raw bytes to set, and a check on the record the value should reach.
  // Milliseconds become seconds (22: 20000 gives 20.0; 18: 500 gives 0.5), id 23 is divided by 100
  // (150 gives 1.5), and a 1-byte id ignores extra bytes (11: 0x99 is dropped).
  const std::vector<Case> cases = {
      {4, u32(0), [&] { return det() && d.medianFiltering == 0; }},
      {5, u32(1), [&] { return det() && d.greyProcessing == 1; }},
      {8, u32(1), [&] { return det() && d.lockBackground == 1; }},
      {21, u32(7), [&] { return det() && d.newFrameAdmix == 7; }},
      {11, {0x30, 0x99}, [&] { return det() && d.pixelDiffThreshold == 0x30; }},
      {22, u32(20000), [&] { return det() && d.forgetTime == 20.0; }},
      {23, u32(150), [&] { return det() && d.minObjectArea == 1.5; }},
      {9, {9}, [&] { return mix() && m.internalEdgeWidth == 9; }},
      {10, {3}, [&] { return mix() && m.externalEdgeWidth == 3; }},
      {19, u32(1), [&] { return mix() && m.trackObjectCentre == 1; }},
      {20, u32(1), [&] { return mix() && m.trackCursor == 1; }},
      {25, text(u"/b.swf"), [&] { return mix() && std::u16string(m.backgroundMovie) == u"/b.swf"; }},
      {26, text(u"/b.png"), [&] { return mix() && std::u16string(m.backgroundImage) == u"/b.png"; }},
      {27, text(u"/f.swf"), [&] { return mix() && std::u16string(m.foregroundMovie) == u"/f.swf"; }},
      {28, text(u"/f.png"), [&] { return mix() && std::u16string(m.foregroundImage) == u"/f.png"; }},
      {29, text(u"/s.swf"), [&] { return mix() && std::u16string(m.skinMovie) == u"/s.swf"; }},
      {30, text(u"/s.png"), [&] { return mix() && std::u16string(m.skinImage) == u"/s.png"; }},
      {6, u32(0), [&] { return cor() && c.correct == 0; }},
      {15, u32(0), [&] { return cor() && c.leaveOutMovement == 0; }},
      {16, u32(1), [&] { return cor() && c.showCorrection == 1; }},
      {17, u32(1), [&] { return cor() && c.showBackground == 1; }},
      {12, {40}, [&] { return cor() && c.pixelDifference == 40; }},
      {13, f64(7.25), [&] { return cor() && c.correctionDifference == 7.25; }},
      {14, u32(4), [&] { return cor() && c.numberOfRanges == 4; }},
      {18, u32(500), [&] { return cor() && c.startDelay == 0.5; }},
      {3, u32(1), [&] { return mixer_.Decompression() == 1; }},
      {24, {2}, [] { return true; }},
  };
  for (const Case& k : cases) {
    ASSERT_EQ(props_->Set(kSet, k.id, nullptr, 0, k.data.data(), uint32_t(k.data.size())), S_OK) << k.id;
    EXPECT_TRUE(k.applied()) << k.id;
    // SettingOf maps the id to the name the value is stored under, so every case must also leave a
    // stored entry.
    EXPECT_TRUE(Stored(SettingOf(k.id).name)) << k.id;
  }
  // Stored values keep their raw form: milliseconds, not the seconds the detector gets.
  EXPECT_EQ(Stored("ForgetTime")->dword, 20000u);
  EXPECT_EQ(Stored("CorrectionDifferenceThreshold")->real, 7.25);
  EXPECT_EQ(Stored("InternalEdgeWidth")->byte, 9);
}

TEST_F(SettingsTest, StoreWritesWithoutApplyingAndReportsAFailedWrite) {
  AttachFilter();
  ASSERT_EQ(SetU32(kForgetTime, 20000), S_OK);
  uint32_t v = 30000;
  EXPECT_EQ(props_->Store(kForgetTime, &v, 4), S_OK);
  EXPECT_EQ(Stored("ForgetTime")->dword, 30000u);
  DetectorParams d;
  filter_.GetDetectorParams(&d);
  EXPECT_EQ(d.forgetTime, 20.0) << "storing applies nothing";
  // Reset background has nothing to store, and a 2-byte value is too short for ForgetTime.
  EXPECT_EQ(props_->Store(kResetBackground, &v, 4), E_FAIL);
  EXPECT_EQ(props_->Store(kForgetTime, &v, 2), E_INVALIDARG);

  // A store whose lock cannot be taken cannot be written, while the old value still reads.
  fs::remove(dir_ / "user.reg.lock");
  // A folder at the lock file's path means the lock cannot be taken, so the write fails while
  // reads still see 30000.
  fs::create_directory(dir_ / "user.reg.lock");
  v = 40000;
  EXPECT_EQ(props_->Store(kForgetTime, &v, 4), E_FAIL);
  EXPECT_EQ(Stored("ForgetTime")->dword, 30000u);
}

TEST_F(SettingsTest, SkinsFollowTheTransmitFlag) {
  AttachFilter();
  CorrectionParams c;
  // Skins are applied through the correction record's bypass flag, and only while an image is
  // transmitted.
  ASSERT_EQ(SetU32(kTransmitImage, 0), S_OK);
  ASSERT_EQ(SetU32(kApplySkins, 0), S_OK);
  EXPECT_EQ(Stored("ApplySkins")->dword, 0u);
  filter_.GetCorrectionParams(&c);
  EXPECT_EQ(c.bypass, 0) << "no change while nothing is transmitted";
  // Transmitting again brings in the stored ApplySkins of 0, which turns into bypass 1; ApplySkins
  // 1 then gives bypass 0.
  ASSERT_EQ(SetU32(kTransmitImage, 1), S_OK);
  filter_.GetCorrectionParams(&c);
  EXPECT_EQ(c.bypass, 1) << "transmitting again applies the stored skins flag";
  ASSERT_EQ(SetU32(kApplySkins, 1), S_OK);
  filter_.GetCorrectionParams(&c);
  EXPECT_EQ(c.bypass, 0);
}

TEST_F(SettingsTest, RequestsWithoutAGraphStoreButFail) {
  // No mixing filter attached and no hooks: the value stays for the next start.
  EXPECT_EQ(SetU32(kForgetTime, 30000), E_FAIL);
  EXPECT_EQ(Stored("ForgetTime")->dword, 30000u);
  EXPECT_EQ(SetText(kSourceDevice, u"/dev/video7"), E_FAIL);
  EXPECT_EQ(Stored("SourceDevice")->text, u"/dev/video7");
  // Screen mode and decompression succeed without an attached filter, unlike ForgetTime and the
  // source device above.
  EXPECT_EQ(SetU32(kScreenMode, 0), S_OK) << "the screen mode needs no graph";
  EXPECT_EQ(SetU32(kApplyDecompression, 1), S_OK);
}

TEST_F(SettingsTest, HooksReachTheGraphTheLinkAndTheFormat) {
  int rebuilds = 0, standAlone = 0;
  // currentFormat answers the RGB mode, width and height reads; changeSourceDevice returns 1 for
  // success after counting its call, through the comma operator; setStandAlone only counts.
  Rebuild({.currentFormat =
               [] {
                 return OutputFormat{32, 640, 480};
               },
           .changeSourceDevice = [&] { return ++rebuilds, 1; },
           .setStandAlone = [&] { ++standAlone; }});
  EXPECT_EQ(SetText(kSourceDevice, u"/dev/video2"), S_OK);
  EXPECT_EQ(rebuilds, 1);
  uint32_t v = 1;
  EXPECT_EQ(props_->Set(kSet, kStandAloneMode, nullptr, 0, &v, 4), S_OK);
  EXPECT_EQ(standAlone, 1);
  // Stand-alone mode goes to its hook and is never stored.
  EXPECT_FALSE(Stored("StandAloneMode"));
  uint8_t bits = 0;
  ASSERT_EQ(props_->Get(kSet, kRGBMode, nullptr, 0, &bits, 1, nullptr), S_OK);
  EXPECT_EQ(bits, 32);
  EXPECT_EQ(GetU32(kSampleWidth), 640u);
  EXPECT_EQ(GetU32(kSampleHeight), 480u);
}

// Relearning leaves no trace in the records, so the detector interface is
// wrapped to count it.
class CountingDetector : public IDetectorParams {
 public:
  explicit CountingDetector(IDetectorParams& inner) : inner_(inner) {}
  HRESULT GetDetectorParams(DetectorParams* p) override { return inner_.GetDetectorParams(p); }
  HRESULT SetDetectorParams(const DetectorParams* p) override { return inner_.SetDetectorParams(p); }
  // The comma operator counts the reset, then returns the inner result unchanged.
  HRESULT ResetBackground() override { return ++resets, inner_.ResetBackground(); }
  int resets = 0;

 private:
  IDetectorParams& inner_;
};

TEST_F(SettingsTest, ResetBackgroundRelearnsAndStoresNothing) {
  CountingDetector detector(filter_);
  // The counting wrapper replaces only the detector interface; the other two still go straight to
  // the filter.
  mixer_.Attach(&filter_, &detector, &filter_);
  uint32_t v = 1;
  EXPECT_EQ(props_->Set(kSet, kResetBackground, nullptr, 0, &v, 4), S_OK);
  EXPECT_EQ(detector.resets, 1);
  EXPECT_EQ(store_.Values(kSettingsKey).size(), 0u);
}

TEST_F(SettingsTest, StoredSettingsApplyAtStartExceptTheLock) {
  store_.Write(kSettingsKey, "LockBackground", RegValue::Dword(1));
  store_.Write(kSettingsKey, "ForgetTime", RegValue::Dword(9000));
  store_.Write(kSettingsKey, "InternalEdgeWidth", RegValue::Dword(6));
  store_.Write(kSettingsKey, "CorrectionDifferenceThreshold", RegValue::Double(3.5));
  store_.Write(kSettingsKey, "SkinImage", RegValue::Sz(u"/skin.png"));
  store_.Write(kSettingsKey, "ApplySkins", RegValue::Dword(0));
  AttachFilter();
  // ApplyStoredSettings reports 1 here, and the filter records below show what it applied.
  EXPECT_EQ(props_->ApplyStoredSettings(), 1);
  DetectorParams d;
  CorrectionParams c;
  MixParams m;
  filter_.GetDetectorParams(&d);
  filter_.GetCorrectionParams(&c);
  filter_.GetMixParams(&m);
  EXPECT_EQ(d.lockBackground, 0) << "the lock reaches the detector only through a set request";
  EXPECT_EQ(d.forgetTime, 9.0);
  // MinObjectArea was never stored; its default of 4 divided by 100 gives 0.04.
  EXPECT_EQ(d.minObjectArea, 0.04) << "defaults apply too";
  EXPECT_EQ(m.internalEdgeWidth, 6);
  EXPECT_EQ(c.correctionDifference, 3.5);
  EXPECT_EQ(std::u16string(m.skinImage), u"/skin.png");
  // ApplySkins 0 gives bypass 1, as in the skins test.
  EXPECT_EQ(c.bypass, 1) << "transmit comes last and brings the skins flag with it";
  // StartDelay was never stored; its default of 2000 ms gives 2.0 s.
  EXPECT_EQ(c.startDelay, 2.0);
}

}  // namespace
