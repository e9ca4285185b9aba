// "Lumetto Clock": the virtual camera's clock, whose time is the count of
// delivered frames times the frame duration. Offered to the pipeline, it keeps
// consecutive time stamps exactly one frame apart. A wait for a time the
// frames have not reached yet ends when they reach it or when as much real
// time has passed, so a sink that waits out the camera's latency on the
// camera's own streaming thread is not left waiting for frames that cannot
// come.
#pragma once

#include <gst/gst.h>

#include <cstdint>

// A new clock at time 0 (full reference).
GstClock* CameraClockNew();
void CameraClockReset(GstClock* clock);
void CameraClockAdvance(GstClock* clock, GstClockTime duration);
