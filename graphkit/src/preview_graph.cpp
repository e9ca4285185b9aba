/*
 * Builds a preview pipeline on top of BaseGraph: a source element made from a factory name, then
 * videoconvert, videoscale and a capsfilter. It ends either in the caller's sink or in an appsink
 * whose samples are mapped and handed to a frame callback. Build needs an empty graph. Destroy,
 * RemoveFilters and DisconnectGraph each let the base class act first, then deal with the four
 * elements this class adds.
 */
#include "graphkit/preview_graph.h"

#include <gst/app/gstappsink.h>
#include <gst/video/video.h>

namespace APP_DSHOW {
namespace {

ElementRef Make(const char* factory) {
  GstElement* element = gst_element_factory_make(factory, nullptr);
  // ref_sink takes over the floating reference the factory returns, so the ElementRef owns the
  // element.
  return ElementRef(element ? GST_ELEMENT(gst_object_ref_sink(element)) : nullptr);
}

}  // namespace

PreviewGraph::~PreviewGraph() { PreviewGraph::Destroy(); }

int PreviewGraph::Build(const std::string& factory, PreviewTarget target, int width, int height) {
  if (GetState() != kGraphEmpty) return Fail(E_UNEXPECTED, "The graph is already built; reset it first");
  // Exactly one target must be given; giving both or neither fails.
  if (bool(target.on_frame) == (target.sink != nullptr))
    return Fail(E_INVALIDARG, "Give either a frame callback or a sink");
  // The size is both positive or both zero: 640×0 is refused, and 0×0 adds no size to the caps, so
  // the source's own size passes through.
  if (width < 0 || height < 0 || (width == 0) != (height == 0))
    return Fail(E_INVALIDARG, "The picture size must be given whole, or not at all");

  ElementRef source = Make(factory.c_str());
  if (!source) return Fail(REGDB_E_CLASSNOTREG, ("No element named \"" + factory + "\" is installed").c_str());
  // A failing base build has already recorded its own error, so its 0 is returned as it stands.
  if (!BaseGraph::Build(source.get(), 0)) return 0;

  convert_ = Make("videoconvert");
  scale_ = Make("videoscale");
  caps_ = Make("capsfilter");
  if (target.sink) {
    // A floating sink is sunk so the graph owns it. A sink the caller already holds gets an extra
    // reference, so the caller's own reference stays valid.
    sink_.reset(GST_ELEMENT(g_object_is_floating(target.sink) ? gst_object_ref_sink(target.sink)
                                                              : gst_object_ref(target.sink)));
  } else {
    sink_ = Make("appsink");
    on_frame_ = std::move(target.on_frame);
  }
  if (!convert_ || !scale_ || !caps_ || !sink_) {
    Reset();
    return Fail(REGDB_E_CLASSNOTREG, "The video conversion elements are not installed");
  }

  GstCaps* caps = gst_caps_new_empty_simple("video/x-raw");
  // Only the callback path fixes the format, allowing BGRx or BGR; OnSample reports which through
  // the pixel stride, 4 or 3.
  if (on_frame_) {
    GValue formats = G_VALUE_INIT, format = G_VALUE_INIT;
    gst_value_list_init(&formats, 2);
    g_value_init(&format, G_TYPE_STRING);
    for (const char* name : {"BGRx", "BGR"}) {
      g_value_set_string(&format, name);
      gst_value_list_append_value(&formats, &format);
    }
    gst_caps_set_value(caps, "format", &formats);
    // gst_caps_set_value copies the list, so both GValues can be released here.
    g_value_unset(&format);
    g_value_unset(&formats);
    // A preview shows the newest picture; late ones are dropped, not queued.
    g_object_set(sink_.get(), "emit-signals", TRUE, "max-buffers", 1u, "drop", TRUE, nullptr);
    // The graph is the signal's user data, so it must outlive the appsink's streaming.
    g_signal_connect(sink_.get(), "new-sample", G_CALLBACK(OnSample), this);
  }
  if (width > 0) gst_caps_set_simple(caps, "width", G_TYPE_INT, width, "height", G_TYPE_INT, height, nullptr);
  g_object_set(caps_.get(), "caps", caps, nullptr);
  // The capsfilter keeps its own reference to the caps, so this one is dropped.
  gst_caps_unref(caps);

  gst_bin_add_many(GST_BIN(Pipeline()), convert_.get(), scale_.get(), caps_.get(), sink_.get(), nullptr);
  if (!gst_element_link_many(Source(), convert_.get(), scale_.get(), caps_.get(), sink_.get(), nullptr)) {
    Reset();
    return Fail(E_FAIL, "The source's picture cannot be converted for the preview");
  }
  return 1;
}

GstFlowReturn PreviewGraph::OnSample(GstElement* sink, gpointer graph) {
  GstSample* sample = gst_app_sink_pull_sample(GST_APP_SINK(sink));
  // A null sample means the sink is stopped or at end of stream.
  if (!sample) return GST_FLOW_EOS;
  GstVideoInfo info;
  GstVideoFrame frame;
  if (gst_video_info_from_caps(&info, gst_sample_get_caps(sample)) &&
      gst_video_frame_map(&frame, &info, gst_sample_get_buffer(sample), GST_MAP_READ)) {
    // Plane 0 holds the packed picture: for 640-wide BGRx the pixel stride is 4 and the row stride
    // at least 2560.
    const PreviewFrame picture{static_cast<const uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0)),
                               GST_VIDEO_FRAME_WIDTH(&frame), GST_VIDEO_FRAME_HEIGHT(&frame),
                               GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0), GST_VIDEO_FRAME_COMP_PSTRIDE(&frame, 0)};
    // The callback runs on the streaming thread, and the pixels are valid only during the call,
    // because the frame is unmapped right after.
    static_cast<PreviewGraph*>(graph)->on_frame_(picture);
    gst_video_frame_unmap(&frame);
  }
  gst_sample_unref(sample);
  return GST_FLOW_OK;
}

void PreviewGraph::Destroy() {
  BaseGraph::Destroy();
  convert_.reset();
  scale_.reset();
  caps_.reset();
  sink_.reset();
  on_frame_ = nullptr;
}

void PreviewGraph::RemoveFilters() {
  BaseGraph::RemoveFilters();
  for (ElementRef* element : {&convert_, &scale_, &caps_, &sink_}) {
    // An element is taken out of the pipeline only while the pipeline is still its parent; every
    // element is released either way.
    if (*element && Pipeline() && GST_OBJECT_PARENT(element->get()) == GST_OBJECT(Pipeline()))
      gst_bin_remove(GST_BIN(Pipeline()), element->get());
    element->reset();
  }
  on_frame_ = nullptr;
}

void PreviewGraph::DisconnectGraph() {
  BaseGraph::DisconnectGraph();
  // Unlinks only when all four elements exist; the link from the source to convert_ is not touched
  // here.
  if (convert_ && scale_ && caps_ && sink_)
    gst_element_unlink_many(convert_.get(), scale_.get(), caps_.get(), sink_.get(), nullptr);
}

}  // namespace APP_DSHOW
