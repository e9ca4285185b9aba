/*
 * Implements BaseGraph over one GStreamer pipeline made in the constructor, whose synchronous bus
 * handler records error messages and passes the kept kinds to TakeBusMessage. Build adds the
 * source and holds its first source pad; Run and Pause go through ChangeState, which waits up to
 * kStateWait and falls back to NULL on failure. Reset stops, then unlinks (DisconnectGraph) before
 * taking elements out (RemoveFilters), so links go while the pads are still in the bin. The
 * bus_errors_ counter lets ChangeState tell whether a failure was already explained on the bus.
 */
#include "graphkit/base_graph.h"

#include <string>

#include "gst_init.h"
#include "ks_property_setter.h"
#include "lumetto/property_set.h"

namespace APP_DSHOW {
namespace {

// How long a state change may take before the graph stops waiting for it.
// A preroll still under way then is not a failure: errors that follow reach
// the error record from the bus.
constexpr GstClockTime kStateWait = 5 * GST_SECOND;

// Takes over the iterator and frees it on every path. A resync, when the element's pads change
// mid-walk, restarts the walk; done or an error leaves the pad empty. g_value_dup_object adds the
// reference the PadRef owns, so unsetting the GValue does not release the pad.
int FirstPad(GstIterator* pads, PadRef& pad) {
  pad.reset();
  GValue item = G_VALUE_INIT;
  while (true) {
    const GstIteratorResult result = gst_iterator_next(pads, &item);
    if (result == GST_ITERATOR_RESYNC) {
      gst_iterator_resync(pads);
      continue;
    }
    if (result == GST_ITERATOR_OK) {
      pad.reset(GST_PAD(g_value_dup_object(&item)));
      g_value_unset(&item);
    }
    break;
  }
  gst_iterator_free(pads);
  return pad ? 1 : 0;
}

}  // namespace

BaseGraph::BaseGraph() {
  EnsureGstInit();
  // gst_object_ref_sink turns the new pipeline's floating reference into the graph's own, which
  // Destroy drops.
  pipeline_ = GST_PIPELINE(gst_object_ref_sink(gst_pipeline_new(nullptr)));
  GstBus* bus = gst_pipeline_get_bus(pipeline_);
  // The handler runs on the posting thread before anything is queued and gets this graph as its
  // data, so Destroy must remove it before the graph goes away.
  gst_bus_set_sync_handler(bus, OnBusMessage, this, nullptr);
  gst_object_unref(bus);
}

// Qualified so the base version runs directly; a subclass destroys its own parts in its own
// destructor.
BaseGraph::~BaseGraph() { BaseGraph::Destroy(); }

GstBusSyncReply BaseGraph::OnBusMessage(GstBus*, GstMessage* message, gpointer data) {
  auto* graph = static_cast<BaseGraph*>(data);
  switch (GST_MESSAGE_TYPE(message)) {
    // The error is recorded first and then falls through, so the subclass still sees it and
    // decides whether it is queued.
    case GST_MESSAGE_ERROR: graph->RecordBusError(message); [[fallthrough]];
    case GST_MESSAGE_WARNING:
    case GST_MESSAGE_EOS:
    case GST_MESSAGE_ELEMENT:
    case GST_MESSAGE_APPLICATION: return graph->TakeBusMessage(message) ? GST_BUS_DROP : GST_BUS_PASS;
    default: return GST_BUS_DROP;
  }
}

void BaseGraph::RecordBusError(GstMessage* message) {
  GError* error = nullptr;
  gst_message_parse_error(message, &error, nullptr);
  // A source named "v4l2src0" with the text "Cannot open device" is recorded as "v4l2src0: Cannot
  // open device".
  std::string description = GST_MESSAGE_SRC_NAME(message) ? GST_MESSAGE_SRC_NAME(message) : "pipeline";
  description += ": ";
  description += error && error->message ? error->message : "unknown error";
  if (error) g_error_free(error);
  errors_.IsFailed(E_PIPELINE_ERROR, description);
  // Atomic because streaming threads post errors; ChangeState compares it before and after a
  // change.
  ++bus_errors_;
}

int BaseGraph::Fail(HRESULT result, const char* description) {
  errors_.IsFailed(result, description);
  return 0;
}

int BaseGraph::Build(GstElement* source, uint32_t flags) {
  if (!pipeline_) return Fail(E_UNEXPECTED, "The graph has been destroyed");
  if (source_) return Fail(E_UNEXPECTED, "The graph is already built; reset it first");
  if (!source) return Fail(E_POINTER, "No source element");
  if (flags != 0) return Fail(E_INVALIDARG, "Unknown build flags");
  PadRef pin;
  // The pad is looked up before any reference is taken, so a source with no output is left
  // untouched.
  if (!GetOutputPin(source, pin)) return Fail(E_FAIL, "The source element has no output");
  // A floating source is handed over; otherwise the caller keeps its reference.
  ElementRef held(GST_ELEMENT(g_object_is_floating(source) ? gst_object_ref_sink(source) : gst_object_ref(source)));
  // On failure `held` drops the reference the graph took; a floating source is released with it.
  if (!gst_bin_add(GST_BIN(pipeline_), held.get()))
    return Fail(E_INVALIDARG, "The source element belongs to another pipeline");
  source_ = std::move(held);
  source_pin_ = std::move(pin);
  return 1;
}

int BaseGraph::ChangeState(GstState state) {
  if (!source_) return Fail(E_UNEXPECTED, "Nothing is built");
  const uint64_t errors_before = bus_errors_;
  GstStateChangeReturn result = gst_element_set_state(GST_ELEMENT(pipeline_), state);
  // An asynchronous change is waited on; a wait that times out still reports ASYNC, and a live
  // source reports NO_PREROLL, and both count as success below.
  if (result == GST_STATE_CHANGE_ASYNC)
    result = gst_element_get_state(GST_ELEMENT(pipeline_), nullptr, nullptr, kStateWait);
  if (result != GST_STATE_CHANGE_FAILURE) return 1;
  // The element that failed has usually said why on the bus.
  if (bus_errors_ == errors_before)
    errors_.IsFailed(E_FAIL, std::string("The pipeline could not change to ") + gst_element_state_get_name(state));
  // A half-started pipeline goes back to NULL so the device is released.
  gst_element_set_state(GST_ELEMENT(pipeline_), GST_STATE_NULL);
  return 0;
}

int BaseGraph::Run() { return ChangeState(GST_STATE_PLAYING); }
int BaseGraph::Pause() { return ChangeState(GST_STATE_PAUSED); }

// Stopping goes all the way down, so a camera is closed while stopped.
int BaseGraph::Stop() {
  // Returns 1 even after Destroy, when there is no pipeline left.
  if (pipeline_) gst_element_set_state(GST_ELEMENT(pipeline_), GST_STATE_NULL);
  return 1;
}

int BaseGraph::Reset() {
  Stop();
  DisconnectGraph();
  RemoveFilters();
  if (pipeline_) {
    // Messages of the old graph would mislead whoever watches the bus.
    GstBus* bus = gst_pipeline_get_bus(pipeline_);
    // Flushing drops the queued messages; turning it off again keeps the next graph's messages.
    gst_bus_set_flushing(bus, TRUE);
    gst_bus_set_flushing(bus, FALSE);
    gst_object_unref(bus);
  }
  return 1;
}

GraphState BaseGraph::GetState() const {
  if (!source_) return kGraphEmpty;
  GstState current = GST_STATE_NULL;
  // A zero timeout reads the state already reached without waiting for a pending change.
  gst_element_get_state(GST_ELEMENT(pipeline_), &current, nullptr, 0);
  switch (current) {
    case GST_STATE_PLAYING: return kGraphRunning;
    case GST_STATE_PAUSED: return kGraphPaused;
    default: return kGraphStopped;
  }
}

std::unique_ptr<IPropertySetter> BaseGraph::CreatePropertySetter(const GUID& set) const {
  if (!source_) return nullptr;
  // The property set is found as object data on the source element under kPropertySetDataKey; an
  // element without it gives null.
  auto* properties = static_cast<IKsPropertySet*>(g_object_get_data(G_OBJECT(source_.get()), kPropertySetDataKey));
  if (!properties) return nullptr;
  return std::make_unique<KsPropertySetter>(source_.get(), properties, set);
}

int BaseGraph::GetInputPin(GstElement* element, PadRef& pin) {
  // The comma expression clears `pin` and yields 0 for a null element.
  return element ? FirstPad(gst_element_iterate_sink_pads(element), pin) : (pin.reset(), 0);
}

int BaseGraph::GetOutputPin(GstElement* element, PadRef& pin) {
  return element ? FirstPad(gst_element_iterate_src_pads(element), pin) : (pin.reset(), 0);
}

void BaseGraph::Destroy() {
  if (!pipeline_) return;
  // The pipeline stops before the handler goes, so no streaming thread calls into a graph being
  // torn down; pad and source references drop before the pipeline's.
  gst_element_set_state(GST_ELEMENT(pipeline_), GST_STATE_NULL);
  GstBus* bus = gst_pipeline_get_bus(pipeline_);
  gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
  gst_object_unref(bus);
  source_pin_.reset();
  source_.reset();
  gst_object_unref(pipeline_);
  pipeline_ = nullptr;
}

void BaseGraph::RemoveFilters() {
  // The bin drops its own reference on removal; resetting source_ drops the graph's.
  if (source_ && pipeline_) gst_bin_remove(GST_BIN(pipeline_), source_.get());
  source_pin_.reset();
  source_.reset();
}

void BaseGraph::DisconnectGraph() {
  if (!source_pin_) return;
  // gst_pad_get_peer returns a reference, released after unlinking.
  if (GstPad* peer = gst_pad_get_peer(source_pin_.get())) {
    gst_pad_unlink(source_pin_.get(), peer);
    gst_object_unref(peer);
  }
}

}  // namespace APP_DSHOW
