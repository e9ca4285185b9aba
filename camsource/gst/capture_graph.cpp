/*
 * Builds and drives a GStreamer chain on a camera or white-frame source element: source, the
 * decompressor when used, a converter bin, the lumettomix element and the dump sink, all added to
 * BaseGraph's pipeline. Build creates and adds the elements, Connect links them for one format,
 * and Run and Stop move the pipeline; Start applies settings, starts the application link and then
 * does Connect and Run. Every public step takes graphLock_, which is recursive because
 * BindSourceDevice, BuildOnWhiteSource, ChangeSourceDevice and Start call each other while holding
 * it. Errors posted by the source while watching_ is set mark the device lost and end the frame
 * exchange.
 */
#include "capture_graph.h"

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "camsource/default_dump_file.h"
#include "decompressor.h"
#include "dump_sink.h"
#include "graphkit/devices.h"
#include "lumetto/mix_interfaces.h"
#include "lumetto/setting_table.h"
#include "lumetto/virtual_camera.h"
#include "platform/report.h"
#include "platform/utf.h"
#include "video_caps.h"
#include "white_source.h"

GST_DEBUG_CATEGORY_STATIC(capture_graph_debug);
#define GST_CAT_DEFAULT capture_graph_debug

namespace {

using APP_DSHOW::ElementRef;

void InitDebugCategory() {
  // The function-local static runs the initialisation once, even with several graphs; the
  // constructor calls this before any logging.
  static const bool done = [] {
    GST_DEBUG_CATEGORY_INIT(capture_graph_debug, "lumettocapture", 0, "Lumetto virtual camera's capture graph");
    return true;
  }();
  (void)done;
}

// "320x240 BGR 15/1" for the log.
std::string Describe(const VideoFormat& f) {
  // Any bit depth other than 32 is logged as BGR, and the rate is always shown over 1.
  return std::to_string(f.width) + "x" + std::to_string(f.height) + (f.bits == 32 ? " BGRx " : " BGR ") +
         std::to_string(f.fps) + "/1";
}

// videoconvert ! videoscale ! videorate ! capsfilter, as one element.
GstElement* ConverterNew(GstElement** capsFilter) {
  GstElement* bin = gst_bin_new("Format Converter");
  GstElement* convert = gst_element_factory_make("videoconvert", nullptr);
  GstElement* scale = gst_element_factory_make("videoscale", nullptr);
  GstElement* rate = gst_element_factory_make("videorate", nullptr);
  GstElement* filter = gst_element_factory_make("capsfilter", nullptr);
  // On a missing factory each element made so far is still floating: sinking and unreffing it
  // destroys it, and the bin likewise; *capsFilter is left untouched.
  if (!convert || !scale || !rate || !filter) {
    for (GstElement* e : {convert, scale, rate, filter})
      if (e) gst_object_unref(gst_object_ref_sink(e));
    gst_object_unref(gst_object_ref_sink(bin));
    return nullptr;
  }
  gst_bin_add_many(GST_BIN(bin), convert, scale, rate, filter, nullptr);
  gst_element_link_many(convert, scale, rate, filter, nullptr);
  // The static pads are returned with a reference that the ghost pads do not take over, hence the
  // unrefs below.
  GstPad* in = gst_element_get_static_pad(convert, "sink");
  GstPad* out = gst_element_get_static_pad(filter, "src");
  gst_element_add_pad(bin, gst_ghost_pad_new("sink", in));
  gst_element_add_pad(bin, gst_ghost_pad_new("src", out));
  gst_object_unref(in);
  gst_object_unref(out);
  *capsFilter = filter;
  return bin;
}

GstPad* Pad(GstElement* element, const char* name) {
  // A null element gives a null pad, so callers can chain lookups without their own checks.
  return element ? gst_element_get_static_pad(element, name) : nullptr;
}

bool LinkPads(GstElement* from, GstElement* to) {
  GstPad* out = Pad(from, "src");
  GstPad* in = Pad(to, "sink");
  // False when either pad is missing or the link is refused; both references are released in every
  // case.
  const bool ok = out && in && gst_pad_link(out, in) == GST_PAD_LINK_OK;
  if (out) gst_object_unref(out);
  if (in) gst_object_unref(in);
  return ok;
}

void UnlinkInput(GstElement* element) {
  // Nothing happens for a null element or an unlinked sink pad.
  GstPad* in = Pad(element, "sink");
  if (!in) return;
  if (GstPad* peer = gst_pad_get_peer(in)) {
    gst_pad_unlink(peer, in);
    gst_object_unref(peer);
  }
  gst_object_unref(in);
}

// The default dump file's folder is ours to make; a name the user gave is used as is.
std::u16string DumpFileName(SettingsPropertySet* settings) {
  char16_t name[kTextCapacity] = {};
  // The buffer starts zeroed, so a missing settings object leaves the name empty.
  if (settings) settings->Get(PROPSETID_LumettoSettings, kSamplesDumpFile, nullptr, 0, name, kTextCapacity, nullptr);
  std::u16string file = name;
  // An empty name, or the default one, falls through to the default file; the error_code overload
  // keeps a failing create_directories from throwing.
  if (!file.empty() && file != DefaultDumpFile()) return file;
  std::error_code ec;
  const std::filesystem::path folder = std::filesystem::path(platform::ToUtf8(DefaultDumpFile())).parent_path();
  std::filesystem::create_directories(folder, ec);
  return DefaultDumpFile();
}

}  // namespace

CaptureGraph::CaptureGraph(FrameExchange& exchange, StartLink startLink)
    : exchange_(exchange), startLink_(std::move(startLink)) {
  InitDebugCategory();
}

CaptureGraph::~CaptureGraph() { CaptureGraph::Destroy(); }

int CaptureGraph::Build(GstElement* source) {
  std::lock_guard lock(graphLock_);
  // Each element below is sunk into its ElementRef and then added to the bin, so the graph and the
  // bin each hold a reference. A failure returns with earlier elements still in the pipeline;
  // RemoveFilters takes them out.
  if (!BaseGraph::Build(source, 0)) return 0;
  GST_INFO("building on %s", GST_ELEMENT_NAME(Source()));
  GstBin* bin = GST_BIN(Pipeline());

  decompressor_.reset(DecompressorNew());
  if (!decompressor_) return Fail(E_FAIL, "No decoder is installed for the decompressing step");
  gst_object_ref_sink(decompressor_.get());
  gst_bin_add(bin, decompressor_.get());

  GstElement* converter = ConverterNew(&capsFilter_);
  if (!converter) return Fail(E_FAIL, "The format converter's elements are not installed");
  converter_.reset(GST_ELEMENT(gst_object_ref_sink(converter)));
  gst_bin_add(bin, converter_.get());

  GstElement* mix = gst_element_factory_make("lumettomix", "Move Detection And Mixing Filter");
  if (!mix) return Fail(REGDB_E_CLASSNOTREG, "The mixing filter (lumettomix) is not installed");
  // The reference is taken before the interface check, so a mixer without interfaces is still
  // released through mixer_element_; it joins the bin only after the check passes.
  mixer_element_.reset(GST_ELEMENT(gst_object_ref_sink(mix)));
  // The element lives in a plugin of its own; it publishes the filter's
  // interfaces, never the filter itself.
  const auto* filter = static_cast<const MixInterfaces*>(g_object_get_data(G_OBJECT(mix), kMixInterfacesDataKey));
  if (!filter || !filter->correction || !filter->detector || !filter->mix)
    return Fail(E_NOINTERFACE, "The mixing filter offers no parameter interfaces");
  mixer_.Attach(filter->correction, filter->detector, filter->mix);
  gst_bin_add(bin, mix);

  // The text dump is off here; the sink still hands frames to exchange_.
  dump_.reset(GST_ELEMENT(gst_object_ref_sink(DumpSinkNew(&exchange_, false))));
  // A log that cannot be opened leaves the dump silent; frames still flow.
  DumpSinkSetFileName(dump_.get(), DumpFileName(settings_).c_str());
  gst_bin_add(bin, dump_.get());
  return 1;
}

bool CaptureGraph::UsesWhiteSource() const { return IsWhiteSource(Source()); }

// Decompression needs all three: the mixer's setting, a built decompressor and a real camera as
// source.
bool CaptureGraph::DecompressionInUse() const { return mixer_.Decompression() && decompressor_ && !UsesWhiteSource(); }

std::vector<VideoFormat> CaptureGraph::OutputFormats() const {
  std::vector<GstPad*> pads;
  // Only the chain's own inputs and outputs are asked; the converter is not among them. A missing
  // mixer or dump element adds no pads, but a null pad from the decompressor rejects every format;
  // with nothing built every built-in format passes.
  if (DecompressionInUse()) pads.push_back(Pad(decompressor_.get(), "sink"));
  if (mixer_element_) {
    pads.push_back(Pad(mixer_element_.get(), "sink"));
    pads.push_back(Pad(mixer_element_.get(), "src"));
  }
  if (dump_) pads.push_back(Pad(dump_.get(), "sink"));
  std::vector<VideoFormat> formats;
  for (int i = 0; i < kBuiltInFormatCount; ++i) {
    GstCaps* caps = CapsOf(BuiltInFormat(i));
    bool accepted = true;
    for (GstPad* pad : pads) accepted = accepted && pad && gst_pad_query_accept_caps(pad, caps);
    gst_caps_unref(caps);
    if (accepted) formats.push_back(BuiltInFormat(i));
  }
  for (GstPad* pad : pads)
    if (pad) gst_object_unref(pad);
  GST_DEBUG("the chain takes %zu of the %d built-in formats", formats.size(), kBuiltInFormatCount);
  return formats;
}

int CaptureGraph::Connect(const VideoFormat& format) {
  std::lock_guard lock(graphLock_);
  // A second Connect while linked changes nothing, not even the format.
  if (connected_) return 1;
  if (!Source() || !converter_ || !mixer_element_ || !dump_) return Fail(E_UNEXPECTED, "The graph is not built");
  SetFormat(format);
  // A decoder left unlinked would hold the pipeline back waiting for data.
  gst_element_set_locked_state(decompressor_.get(), !DecompressionInUse());
  bool linked;
  if (DecompressionInUse()) {
    GstPad* in = Pad(decompressor_.get(), "sink");
    // The decompressor's src ghost pad exists before anything is decoded, so it can be linked to
    // the converter now.
    linked = gst_pad_link(SourcePin(), in) == GST_PAD_LINK_OK && LinkPads(decompressor_.get(), converter_.get());
    gst_object_unref(in);
  } else {
    GstPad* in = Pad(converter_.get(), "sink");
    linked = gst_pad_link(SourcePin(), in) == GST_PAD_LINK_OK;
    gst_object_unref(in);
  }
  // A failed link leaves the earlier links in place and connected_ false.
  linked = linked && LinkPads(converter_.get(), mixer_element_.get()) && LinkPads(mixer_element_.get(), dump_.get());
  if (!linked) return Fail(E_FAIL, "The capture graph's elements cannot be linked");
  GST_INFO("linked %s%s", GST_ELEMENT_NAME(Source()), DecompressionInUse() ? " through the decompressor" : "");
  connected_ = true;
  return 1;
}

void CaptureGraph::SetFormat(const VideoFormat& format) {
  // Before Build there is no capsfilter and the call is ignored; g_object_set keeps its own
  // reference to the caps.
  if (!capsFilter_) return;
  GST_INFO("frames reach the mixing filter as %s", Describe(format).c_str());
  GstCaps* caps = CapsOf(format);
  g_object_set(capsFilter_, "caps", caps, nullptr);
  gst_caps_unref(caps);
}

int CaptureGraph::Run() {
  std::lock_guard lock(graphLock_);
  if (GetState() == APP_DSHOW::kGraphEmpty) return Fail(E_UNEXPECTED, "Nothing is built");
  // The exchange is reset before the pipeline moves so no frame from an earlier run is handed on.
  exchange_.Reset();
  {
    std::lock_guard start(startLock_);
    starting_ = true;
    startErrors_ = false;
  }
  // Set before BaseGraph::Run so that source errors posted during the start reach TakeBusMessage,
  // which only records them while starting_ is set.
  watching_ = true;
  const int ran = BaseGraph::Run();
  bool lost;
  {
    std::lock_guard start(startLock_);
    starting_ = false;
    lost = startErrors_;
  }
  // A failed start drops the recorded errors: the caller deals with the failure.
  if (!ran) {
    watching_ = false;
    return 0;
  }
  if (lost) LoseDevice();
  GST_INFO("running");
  // Ends the bypass MarkForReset began.
  resetPending_ = false;
  return 1;
}

int CaptureGraph::Stop() {
  std::lock_guard lock(graphLock_);
  GST_INFO("stopping");
  // Cleared first, so errors posted while the pipeline shuts down are not taken as a lost camera.
  watching_ = false;
  // Wakes the dump sink's hand-over so the state change does not wait for it.
  exchange_.Stop();
  return BaseGraph::Stop();
}

int CaptureGraph::Reset() {
  std::lock_guard lock(graphLock_);
  GST_INFO("taken apart");
  return BaseGraph::Reset();
}

void CaptureGraph::MarkForReset() {
  GST_DEBUG("marked for reset: the mixing filter is bypassed");
  // Called without graphLock_; the flag is atomic and is cleared by the next successful Run.
  mixer_.SetSkins(0);
  resetPending_ = true;
}

void CaptureGraph::DisconnectGraph() {
  BaseGraph::DisconnectGraph();
  // connected_ false means Connect never finished, and nothing of ours is unlinked.
  if (!connected_) return;
  for (const ElementRef* e : {&decompressor_, &converter_, &mixer_element_, &dump_})
    if (*e) UnlinkInput(e->get());
  connected_ = false;
}

void CaptureGraph::RemoveFilters() {
  BaseGraph::RemoveFilters();
  // The interfaces come from the mixer element, so they are detached before that element is
  // dropped.
  mixer_.Attach(nullptr, nullptr, nullptr);
  for (ElementRef* e : {&decompressor_, &converter_, &mixer_element_, &dump_}) {
    // gst_bin_remove drops the bin's reference and reset drops ours.
    if (*e && Pipeline()) gst_bin_remove(GST_BIN(Pipeline()), e->get());
    e->reset();
  }
  capsFilter_ = nullptr;
  connected_ = false;
}

void CaptureGraph::Destroy() {
  std::lock_guard lock(graphLock_);
  watching_ = false;
  // Stopping the exchange first lets a Render blocked in Offer return during teardown.
  exchange_.Stop();
  BaseGraph::Destroy();
  mixer_.Attach(nullptr, nullptr, nullptr);
  for (ElementRef* e : {&decompressor_, &converter_, &mixer_element_, &dump_}) e->reset();
  capsFilter_ = nullptr;
}

// A camera pulled out while streaming makes its element post an error.
bool CaptureGraph::TakeBusMessage(GstMessage* message) {
  GstObject* from = GST_MESSAGE_SRC(message);
  GST_DEBUG("from %s: %" GST_PTR_FORMAT, from ? GST_OBJECT_NAME(from) : "the pipeline", message);
  // Always true: non-error messages, and errors after Stop, are only logged.
  if (GST_MESSAGE_TYPE(message) != GST_MESSAGE_ERROR || !watching_) return true;
  GstElement* source = Source();
  // The ancestor check also catches errors from elements inside a source that is a bin.
  if (source && from && (from == GST_OBJECT(source) || gst_object_has_as_ancestor(from, GST_OBJECT(source)))) {
    GST_WARNING("the camera %s fails: %s", GST_ELEMENT_NAME(source),
                Errors().HasError() ? Errors().GetLastError().GetDescription().c_str() : "no reason given");
    {
      std::lock_guard start(startLock_);
      if (starting_) {
        startErrors_ = true;
        return true;
      }
    }
    LoseDevice();
  }
  return true;
}

void CaptureGraph::LoseDevice() {
  GST_WARNING("the camera is lost");
  // Start clears the flag; DeviceLost reports it.
  deviceLost_ = true;
  // No frame will come: the output stops waiting for one.
  exchange_.End();
}

int CaptureGraph::BuildOnWhiteSource(bool clearStored) {
  std::lock_guard lock(graphLock_);
  if (clearStored && settings_ && settings_->Bag())
    settings_->Bag()->Write(SettingOf(kSourceDevice).name, std::u16string());
  return Build(WhiteSourceNew());
}

int CaptureGraph::BindSourceDevice(bool keepChoice) {
  std::lock_guard lock(graphLock_);
  if (placeholder_) {
    GST_INFO("placeholder: the white-frame source stands in and the camera stays closed");
    return BuildOnWhiteSource(false);
  }
  APP_DSHOW::Devices devices = APP_DSHOW::GetVideoCaptureSources();
  // No listed devices, or no settings to read the choice from, falls back with the choice cleared.
  if (!devices.Enumerate(0) || !settings_) {
    GST_INFO("no cameras listed: the white-frame source stands in");
    return BuildOnWhiteSource(true);
  }
  char16_t stored[kTextCapacity] = {};
  if (settings_->Get(PROPSETID_LumettoSettings, kSourceDevice, nullptr, 0, stored, kTextCapacity, nullptr) != S_OK) {
    GST_INFO("no camera chosen: the white-frame source stands in");
    return BuildOnWhiteSource(true);
  }
  const std::string path = platform::ToUtf8(stored);
  // The virtual camera never captures itself.
  const APP_DSHOW::Device* device = path == kVirtualCameraDevicePath ? nullptr : devices.Lookup(path);
  if (!device) {
    if (path.empty()) GST_INFO("no camera chosen: the white-frame source stands in");
    else GST_INFO("the chosen camera '%s' is not there: the white-frame source stands in", path.c_str());
    return BuildOnWhiteSource(true);
  }
  GST_INFO("binding the camera '%s' (%s)", device->Name().c_str(), path.c_str());

  ElementRef source;
  // A failure in binding or in Build ends in the same report, bypass, Reset and white-frame
  // fallback, which clears the choice unless keepChoice.
  if (device->BindToFilter(source) && Build(source.get())) return 1;
  const std::string reason =
      Errors().HasError() ? Errors().GetLastError().GetDescription() : "The source device is busy or corrupted";
  GST_WARNING("the camera '%s' cannot be used: %s", device->Name().c_str(), reason.c_str());
  platform::Report("Could not connect to source device '" + device->Name() + "'.\n" + reason, "Lumetto VCam Filter");
  MarkForReset();
  Reset();
  return BuildOnWhiteSource(!keepChoice);
}

int CaptureGraph::Start(const VideoFormat& format) {
  std::lock_guard lock(graphLock_);
  // Cleared before anything else so a loss from an earlier run does not outlive this start.
  deviceLost_ = false;
  if (settings_) settings_->ApplyStoredSettings();
  GST_INFO("starting with frames of %s", Describe(format).c_str());
  if (startLink_ && !startLink_())
    return Fail(E_FAIL, "The Lumetto application could not be started (stand-alone=true streams without it)");
  // Run is only tried once Connect returns 1.
  return Connect(format) && Run();
}

int CaptureGraph::ChangeSourceDevice(const VideoFormat& format, bool keepChoice) {
  std::lock_guard lock(graphLock_);
  GST_INFO("changing the camera");
  // The mixer is bypassed before the Reset and stays so until a Run succeeds.
  MarkForReset();
  Reset();
  if (BindSourceDevice(keepChoice) && Start(format)) return 1;
  GST_WARNING("the new camera does not start: the white-frame source stands in");
  // The second Reset removes whatever the failed bind or start left built; the result is 1 only
  // when the white-frame graph starts.
  Reset();
  return BuildOnWhiteSource(!keepChoice) && Start(format);
}
