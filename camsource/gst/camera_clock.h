// "Lumetto Clock": the virtual camera's clock, whose time is the count of
// delivered frames times the frame duration (one more at the end of a stream,
// for the latency sinks wait out). Offered to the pipeline, it keeps
// consecutive time stamps exactly one frame apart.
#pragma once

#include <gst/gst.h>

#include <cstdint>

// A new clock at time 0 (full reference).
GstClock* CameraClockNew();
void CameraClockReset(GstClock* clock);
void CameraClockAdvance(GstClock* clock, GstClockTime duration);
