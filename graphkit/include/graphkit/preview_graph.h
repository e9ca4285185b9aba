// A pipeline that shows one source's picture: the source made from an element
// factory, converted and scaled as needed, delivered either to a callback as
// packed BGR or BGRx frames or to a sink element the caller gives (a window's
// video sink in the desktop application).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "graphkit/base_graph.h"

namespace APP_DSHOW {

// One picture, valid only during the callback: rows top first, `stride`
// bytes apart, `bytes_per_pixel` 3 (BGR) or 4 (BGRx).
struct PreviewFrame {
  const uint8_t* data;
  int width;
  int height;
  int stride;
  int bytes_per_pixel;
};

// Exactly one of the two: the callback runs on the pipeline's streaming
// thread; the sink is added to the pipeline (a floating one is taken over).
struct PreviewTarget {
  std::function<void(const PreviewFrame&)> on_frame;
  GstElement* sink = nullptr;
};

class PreviewGraph : public BaseGraph {
 public:
  ~PreviewGraph() override;

  // Builds factory's element → convert → scale → target. A width and height
  // of 0 keep the source's own size. 1 on success, 0 with the reason recorded.
  int Build(const std::string& factory, PreviewTarget target, int width, int height);

 protected:
  void Destroy() override;
  void RemoveFilters() override;
  void DisconnectGraph() override;

 private:
  static GstFlowReturn OnSample(GstElement* sink, gpointer graph);

  ElementRef convert_;
  ElementRef scale_;
  ElementRef caps_;
  ElementRef sink_;
  std::function<void(const PreviewFrame&)> on_frame_;
};

}  // namespace APP_DSHOW
