// BaseGraph with real elements: a small subclass adds a sink the way the
// capture graph adds its chain, through the protected pin helpers.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <map>
#include <vector>

#include "graphkit/base_graph.h"
#include "graphkit/devices.h"
#include "graphkit/file_cameras.h"
#include "lumetto/property_set.h"
#include "lumetto/settings_ids.h"
#include "test_env.h"

namespace {
using namespace APP_DSHOW;

class SinkGraph : public BaseGraph {
 public:
  ~SinkGraph() override { SinkGraph::Destroy(); }

  // Returns 1 once the sink is linked; returns 0 when the base Build refuses, after Build has
  // already recorded the reason, and returns whatever Fail gives when the sink has no input pad or
  // the pads will not link.
  int BuildWithSink(GstElement* source) {
    if (!Build(source, 0)) return 0;
    // ref_sink takes the new element's floating reference, so sink_ owns one reference and
    // gst_bin_add adds the pipeline's own; the sink therefore lives on after removal from the bin
    // until sink_ is reset.
    sink_.reset(GST_ELEMENT(gst_object_ref_sink(gst_element_factory_make("fakesink", nullptr))));
    gst_bin_add(GST_BIN(Pipeline()), sink_.get());
    PadRef input;
    if (!GetInputPin(sink_.get(), input)) return Fail(E_FAIL, "fakesink without input");
    // SourcePin comes from the base Build; linking it here is the step a capture chain would take.
    return gst_pad_link(SourcePin(), input.get()) == GST_PAD_LINK_OK ? 1 : Fail(E_FAIL, "link");
  }
  // False before any build, because SourcePin is then null, and after a reset that left the source
  // pin unlinked.
  bool Linked() const { return SourcePin() && gst_pad_is_linked(SourcePin()); }
  using BaseGraph::GetInputPin;
  using BaseGraph::GetOutputPin;

 protected:
  // Base teardown runs first, then the sink's extra reference is dropped.
  void Destroy() override {
    BaseGraph::Destroy();
    sink_.reset();
  }
  // The base only removes what it added itself, so the sink has to leave the pipeline here; the
  // guard skips the removal when nothing was built or the sink is already gone, so a later
  // BuildWithSink starts from a fresh fakesink.
  void RemoveFilters() override {
    BaseGraph::RemoveFilters();
    if (sink_) gst_bin_remove(GST_BIN(Pipeline()), sink_.get());
    sink_.reset();
  }

 private:
  // The test's own reference to the fakesink: null until BuildWithSink, cleared by Destroy and
  // RemoveFilters.
  ElementRef sink_;
};

// Sinks the floating reference so the returned ElementRef owns the element and keeps it alive
// after a pipeline adds and later removes it.
ElementRef Make(const char* factory) {
  return ElementRef(GST_ELEMENT(gst_object_ref_sink(gst_element_factory_make(factory, nullptr))));
}

class BaseGraphTest : public graphkit_test::GraphkitTest {};

TEST_F(BaseGraphTest, StatesFollowBuildRunPauseStopAndReset) {
  SinkGraph graph;
  EXPECT_EQ(graph.GetState(), kGraphEmpty);
  // Run with no graph built fails and records E_UNEXPECTED, which the last check of the test
  // expects to find still unchanged.
  EXPECT_EQ(graph.Run(), 0);  // nothing built
  EXPECT_EQ(graph.Errors().GetLastError().GetResult(), E_UNEXPECTED);

  ElementRef source = Make("videotestsrc");
  ASSERT_EQ(graph.BuildWithSink(source.get()), 1);
  EXPECT_EQ(graph.GetState(), kGraphStopped);
  // Pairs a BaseGraph operation with the state expected after it; the second Run checks that a
  // paused graph resumes.
  const struct {
    int (BaseGraph::*op)();
    GraphState state;
  } steps[] = {{&BaseGraph::Run, kGraphRunning},
               {&BaseGraph::Pause, kGraphPaused},
               {&BaseGraph::Run, kGraphRunning},
               {&BaseGraph::Stop, kGraphStopped}};
  for (const auto& step : steps) {
    EXPECT_EQ((graph.*step.op)(), 1);
    EXPECT_EQ(graph.GetState(), step.state);
  }
  EXPECT_EQ(graph.Run(), 1);
  // Reset works from the running state and returns the graph to empty.
  EXPECT_EQ(graph.Reset(), 1);
  EXPECT_EQ(graph.GetState(), kGraphEmpty);
  // Reset took the source out of the pipeline, and the reference held by Make is what keeps it
  // alive for the rebuild below.
  EXPECT_EQ(GST_OBJECT_PARENT(source.get()), nullptr);  // out of the pipeline, still ours

  // A fresh build on the same graph, with the same element.
  ASSERT_EQ(graph.BuildWithSink(source.get()), 1);
  EXPECT_TRUE(graph.Linked());
  EXPECT_EQ(graph.Run(), 1);
  // Nothing failed since the early run.
  EXPECT_EQ(graph.Errors().GetLastError().GetResult(), E_UNEXPECTED) << graph.Errors().GetLastError().GetDescription();
}

// Each refused Build returns 0, leaves the graph empty and records its own code with some text: a
// null source gives E_POINTER, flag 1 gives E_INVALIDARG, and a fakesink, which has no output pad,
// gives E_FAIL.
TEST_F(BaseGraphTest, BadBuildsAreRefusedAndRecorded) {
  SinkGraph graph;
  ElementRef sink_only = Make("fakesink");
  ElementRef source = Make("videotestsrc");
  const struct {
    GstElement* source;
    uint32_t flags;
    HRESULT result;
  } cases[] = {{nullptr, 0, E_POINTER}, {source.get(), 1, E_INVALIDARG}, {sink_only.get(), 0, E_FAIL}};
  for (const auto& c : cases) {
    EXPECT_EQ(graph.Build(c.source, c.flags), 0);
    EXPECT_EQ(graph.Errors().GetLastError().GetResult(), c.result);
    EXPECT_FALSE(graph.Errors().GetLastError().GetDescription().empty());
    EXPECT_EQ(graph.GetState(), kGraphEmpty);
  }
  ASSERT_EQ(graph.Build(source.get(), 0), 1);
  // A second Build on a graph that is already built is refused with E_UNEXPECTED.
  EXPECT_EQ(graph.Build(source.get(), 0), 0);
  EXPECT_EQ(graph.Errors().GetLastError().GetResult(), E_UNEXPECTED);

  SinkGraph other;  // an element sits in one pipeline at a time
  // The source is now parented by the first graph's pipeline, so this graph refuses it with
  // E_INVALIDARG.
  EXPECT_EQ(other.Build(source.get(), 0), 0);
  EXPECT_EQ(other.Errors().GetLastError().GetResult(), E_INVALIDARG);
}

// The pin helpers are static and need no graph. videoconvert has one pad in each direction, named
// sink and src.
TEST_F(BaseGraphTest, PinHelpersFindTheFirstPadOfEachDirection) {
  ElementRef convert = Make("videoconvert"), source = Make("videotestsrc");
  PadRef pin;
  ASSERT_EQ(SinkGraph::GetInputPin(convert.get(), pin), 1);
  EXPECT_STREQ(GST_PAD_NAME(pin.get()), "sink");
  ASSERT_EQ(SinkGraph::GetOutputPin(convert.get(), pin), 1);
  EXPECT_STREQ(GST_PAD_NAME(pin.get()), "src");
  // videotestsrc has no input pad: the call returns 0 and leaves pin null.
  EXPECT_EQ(SinkGraph::GetInputPin(source.get(), pin), 0);
  EXPECT_EQ(pin, nullptr);
  EXPECT_EQ(SinkGraph::GetOutputPin(nullptr, pin), 0);
}

// The file starts like an AVI but holds nothing a demuxer can use, so registering, binding and
// building all succeed and the failure only shows once Run starts data flowing.
TEST_F(BaseGraphTest, ElementErrorsReachTheRecordWithTheirText) {
  const std::filesystem::path bad = dir_ / "broken.avi";
  std::ofstream(bad) << "RIFF but nothing a demuxer could use";
  ASSERT_EQ(AddFileCamera(bad), 1);
  Devices devices;
  ASSERT_EQ(devices.Enumerate(0), 1);
  ElementRef source;
  ASSERT_EQ(devices.Lookup(bad.string())->BindToFilter(source), 1);

  SinkGraph graph;
  ASSERT_EQ(graph.BuildWithSink(source.get()), 1);
  EXPECT_EQ(graph.Run(), 0);
  ASSERT_TRUE(graph.Errors().HasError());
  const Error error = graph.Errors().GetLastError();
  EXPECT_EQ(error.GetResult(), E_PIPELINE_ERROR);
  // The description must join more than a bare code: a ": " separator and over ten characters.
  EXPECT_NE(error.GetDescription().find(": "), std::string::npos) << error.GetDescription();
  EXPECT_GT(error.GetDescription().size(), 10u) << error.GetDescription();
}

// Failing results become the last error, described either by DescribeResult or by the caller's
// text. Any result that is not a failure, 1 included, counts as success and leaves the last error
// as it was.
TEST(ErrorRecordTest, OnlyFailuresAreRecorded) {
  ErrorRecord record;
  EXPECT_FALSE(record.IsFailed(S_OK));
  EXPECT_TRUE(record.IsSucceeded(1));  // positive results are successes too
  EXPECT_FALSE(record.HasError());
  EXPECT_EQ(record.GetLastError().GetResult(), S_OK);

  EXPECT_TRUE(record.IsFailed(E_FAIL));
  EXPECT_EQ(record.GetLastError().GetDescription(), DescribeResult(E_FAIL));
  EXPECT_FALSE(record.IsSucceeded(E_NOINTERFACE, "no settings on this source"));
  EXPECT_EQ(record.GetLastError().GetResult(), E_NOINTERFACE);
  EXPECT_EQ(record.GetLastError().GetDescription(), "no settings on this source");
  EXPECT_FALSE(record.IsFailed(S_OK));  // a later success keeps the last error
  EXPECT_TRUE(record.HasError());
}

// Property values as an element of ours would keep them: raw bytes by id,
// sizes as the caller gave them.
class RecordingPropertySet final : public IKsPropertySet {
 public:
  // Refuses any other property set, and any id at or past kSettingCount, with
  // E_PROP_ID_UNSUPPORTED. For kSourceDevice the size counts char16_t units, so a size of 12
  // stores 24 bytes; sizes keeps the 12 exactly as the caller passed it.
  HRESULT Set(const GUID& set, uint32_t id, const void*, uint32_t, const void* data, uint32_t size) override {
    if (!(set == PROPSETID_LumettoSettings) || id >= kSettingCount) return E_PROP_ID_UNSUPPORTED;
    const size_t bytes = id == kSourceDevice ? size * sizeof(char16_t) : size;
    values[id].assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + bytes);
    sizes[id] = size;
    return S_OK;
  }
  // Only ids stored by an earlier Set are served. For kSourceDevice the buffer size is in
  // characters: with a size of 4 the limit is 8 bytes, so 8 of the 24 stored bytes are copied and
  // returned is set to 8.
  HRESULT Get(const GUID& set, uint32_t id, const void*, uint32_t, void* data, uint32_t size,
              uint32_t* returned) override {
    if (!(set == PROPSETID_LumettoSettings) || !values.count(id)) return E_PROP_ID_UNSUPPORTED;
    const size_t limit = id == kSourceDevice ? size * sizeof(char16_t) : size;
    const size_t n = std::min(limit, values[id].size());
    std::memcpy(data, values[id].data(), n);
    *returned = uint32_t(n);
    return S_OK;
  }
  // Reports every property as gettable and settable whatever the set or id; refusals come only
  // from Set and Get.
  HRESULT QuerySupported(const GUID&, uint32_t, uint32_t* support) override {
    *support = KSPROPERTY_SUPPORT_GET | KSPROPERTY_SUPPORT_SET;
    return S_OK;
  }
  // Raw bytes stored by each successful Set, keyed by property id.
  std::map<uint32_t, std::vector<uint8_t>> values;
  // The size argument of the last Set for each id, unconverted.
  std::map<uint32_t, uint32_t> sizes;
};

TEST_F(BaseGraphTest, PropertySetterReachesTheSourcesPropertySet) {
  SinkGraph plain;
  EXPECT_EQ(plain.CreatePropertySetter(PROPSETID_LumettoSettings), nullptr);  // nothing built
  ElementRef without = Make("videotestsrc");
  ASSERT_EQ(plain.Build(without.get(), 0), 1);
  EXPECT_EQ(plain.CreatePropertySetter(PROPSETID_LumettoSettings), nullptr);  // offers none

  // Declared before graph, so it is destroyed after graph and outlives the graph's use of it.
  RecordingPropertySet properties;
  ElementRef source = Make("videotestsrc");
  // CreatePropertySetter finds the interface through this data key on the source, which the plain
  // graph's source above lacks.
  g_object_set_data(G_OBJECT(source.get()), kPropertySetDataKey, static_cast<IKsPropertySet*>(&properties));
  SinkGraph graph;
  ASSERT_EQ(graph.Build(source.get(), 0), 1);
  auto setter = graph.CreatePropertySetter(PROPSETID_LumettoSettings);
  ASSERT_NE(setter, nullptr);

  EXPECT_EQ(setter->SetInt32(kForgetTime, 15000), 1);
  EXPECT_EQ(setter->SetByte(kInternalEdgeWidth, 4), 1);
  EXPECT_EQ(setter->SetString(kSourceDevice, u"/dev/video0"), 1);
  EXPECT_EQ(properties.sizes[kSourceDevice], 12u);  // characters, terminator included

  int32_t forget = 0;
  uint8_t edge = 0;
  std::u16string device;
  EXPECT_EQ(setter->GetInt32(kForgetTime, forget), 1);
  EXPECT_EQ(setter->GetByte(kInternalEdgeWidth, edge), 1);
  EXPECT_EQ(setter->GetString(kSourceDevice, device, kTextCapacity), 1);
  EXPECT_EQ(forget, 15000);
  EXPECT_EQ(edge, 4);
  EXPECT_EQ(device, u"/dev/video0");
  // A buffer too small for the text holds its start, never more.
  EXPECT_EQ(setter->GetString(kSourceDevice, device, 4), 1);
  EXPECT_EQ(device, u"/dev");
  EXPECT_EQ(setter->GetInt32(kBackgroundMovie, forget), 0);  // never set: the set refuses
  // kSettingCount is one past the last id, so Set refuses it and the setter returns 0.
  EXPECT_EQ(setter->SetInt32(kSettingCount, 1), 0);
}

}  // namespace
