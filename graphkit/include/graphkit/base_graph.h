// A pipeline around one source element: the base of the internal capture
// graph and of the preview graph. It adds the source and finds its output
// pad, runs, pauses and stops the pipeline, and keeps an error record that
// also takes every error message elements post on the pipeline's bus.
//
// The pipeline's bus keeps errors, warnings, end of stream and element and
// application messages for whoever watches it (the graph's own users pop
// them); the rest are handled inside the pipeline and dropped, so a graph
// that runs for hours holds no growing queue.
//
// Subclasses add their own elements after Build and override Destroy,
// RemoveFilters and DisconnectGraph, calling the base version first. Reset
// takes the graph back to empty for a new Build; the error record is kept.
#pragma once

#include <gst/gst.h>

#include <atomic>
#include <cstdint>
#include <memory>

#include "graphkit/error_record.h"
#include "graphkit/gst_ref.h"
#include "graphkit/property_setter.h"
#include "lumetto/guid.h"

namespace APP_DSHOW {

enum GraphState : int {
  kGraphEmpty = 0,  // nothing built: cannot run
  kGraphStopped = 1,
  kGraphPaused = 2,
  kGraphRunning = 3,
};

class BaseGraph {
 public:
  BaseGraph();
  virtual ~BaseGraph();
  BaseGraph(const BaseGraph&) = delete;
  BaseGraph& operator=(const BaseGraph&) = delete;

  // Adds the source (a floating one is taken over, else the graph adds a
  // reference of its own) and finds its first
  // output pad. Flags: none are defined; pass 0. 1 on success; 0 when the
  // graph is already built, the flags are unknown, or the source has no
  // output pad (recorded as the last error).
  int Build(GstElement* source, uint32_t flags);

  // Each waits for the pipeline to reach the state (a live source or a
  // preroll still under way after a short wait counts as reached) and
  // returns 1, or 0 with the reason recorded.
  virtual int Run();
  virtual int Pause();
  virtual int Stop();
  // Stops and empties the graph for a new Build. 1 on success.
  virtual int Reset();

  GraphState GetState() const;

  // A setter over the property set interface the source element offers, for
  // the given set; null when nothing is built or the source offers none.
  std::unique_ptr<IPropertySetter> CreatePropertySetter(const GUID& set) const;

  IErrorHandler& Errors() { return errors_; }
  const IErrorHandler& Errors() const { return errors_; }

 protected:
  // The element's first sink or source pad into `pin`; 1 when found.
  static int GetInputPin(GstElement* element, PadRef& pin);
  static int GetOutputPin(GstElement* element, PadRef& pin);

  // Releases everything; the destructor calls it, and a subclass's destructor
  // calls its own override.
  virtual void Destroy();
  // Takes the elements out of the pipeline (which must be stopped).
  virtual void RemoveFilters();
  // Unlinks the elements.
  virtual void DisconnectGraph();

  GstPipeline* Pipeline() const { return pipeline_; }
  GstElement* Source() const { return source_.get(); }
  GstPad* SourcePin() const { return source_pin_.get(); }
  // A failure result, recorded with the description; always 0 so failing
  // operations can return it.
  int Fail(HRESULT result, const char* description);
  // Called on the posting thread for every message the bus keeps (errors
  // after they are recorded); true when the graph has dealt with it, so it is
  // not queued. Graphs whose bus nobody pops take them all.
  virtual bool TakeBusMessage(GstMessage*) { return false; }

 private:
  int ChangeState(GstState state);
  void RecordBusError(GstMessage* message);
  static GstBusSyncReply OnBusMessage(GstBus* bus, GstMessage* message, gpointer graph);

  GstPipeline* pipeline_ = nullptr;
  ElementRef source_;
  PadRef source_pin_;
  ErrorRecord errors_;
  std::atomic<uint64_t> bus_errors_{0};
};

}  // namespace APP_DSHOW
