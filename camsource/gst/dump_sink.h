// The capture graph's last element: hands every finished buffer to the
// virtual camera's output through the frame exchange and, with its text dump
// switched on, writes a record of each buffer to the process's dump log.
// Internal: created directly, never registered with the registry.
#pragma once

#include <gst/gst.h>

#include <string>

#include "camsource/frame_exchange.h"
#include "lumetto/results.h"

// A floating element named "Dump Renderer".
GstElement* DumpSinkNew(FrameExchange* exchange, bool dump);

// The file sink: E_POINTER without a name, 206 for names over 260
// characters; otherwise the name is kept and the process's log opened (see
// dump_log::Open for the results).
HRESULT DumpSinkSetFileName(GstElement* sink, const char16_t* name);
// The kept name; empty when none was set.
std::u16string DumpSinkGetCurFile(GstElement* sink);
