#include "lumetto_app/local_preview_graph.h"

namespace lumetto {

// The bus handler calls back into this object: it goes before the members.
LocalPreviewGraph::~LocalPreviewGraph() { PreviewGraph::Destroy(); }

bool LocalPreviewGraph::TakeBusMessage(GstMessage* message) {
  const GstMessageType type = GST_MESSAGE_TYPE(message);
  if ((type == GST_MESSAGE_EOS || type == GST_MESSAGE_ERROR) && onStreamEnd_) onStreamEnd_();
  return true;
}

}  // namespace lumetto
