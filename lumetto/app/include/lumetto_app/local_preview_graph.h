// The preview graph of local mode: the virtual camera's own source element in
// this process, its pictures handed to a callback. Nobody pops its bus; the
// end of the stream or an error (the camera pulled out) is told to a second
// callback, on the thread that posted it.
#pragma once

#include <functional>

#include "graphkit/preview_graph.h"

namespace lumetto {

class LocalPreviewGraph final : public APP_DSHOW::PreviewGraph {
 public:
  explicit LocalPreviewGraph(std::function<void()> on_stream_end) : onStreamEnd_(std::move(on_stream_end)) {}
  ~LocalPreviewGraph() override;

 protected:
  bool TakeBusMessage(GstMessage* message) override;

 private:
  std::function<void()> onStreamEnd_;
};

}  // namespace lumetto
