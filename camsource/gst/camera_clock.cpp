#include "camera_clock.h"

#include <atomic>

namespace {

struct CameraClock {
  GstSystemClock parent;
  std::atomic<uint64_t>* time;
};

struct CameraClockClass {
  GstSystemClockClass parent;
};

G_DEFINE_TYPE(CameraClock, camera_clock, GST_TYPE_SYSTEM_CLOCK)

CameraClock* Cast(gpointer p) { return reinterpret_cast<CameraClock*>(p); }

GstClockTime InternalTime(GstClock* clock) { return Cast(clock)->time->load(); }

void Finalize(GObject* object) {
  delete Cast(object)->time;
  G_OBJECT_CLASS(camera_clock_parent_class)->finalize(object);
}

void camera_clock_class_init(CameraClockClass* klass) {
  G_OBJECT_CLASS(klass)->finalize = Finalize;
  GST_CLOCK_CLASS(klass)->get_internal_time = InternalTime;
}

void camera_clock_init(CameraClock* self) { self->time = new std::atomic<uint64_t>(0); }

}  // namespace

GstClock* CameraClockNew() {
  auto* clock = GST_CLOCK(g_object_new(camera_clock_get_type(), "name", "Lumetto Clock", nullptr));
  gst_object_ref_sink(clock);
  return clock;
}

void CameraClockReset(GstClock* clock) { Cast(clock)->time->store(0); }

void CameraClockAdvance(GstClock* clock, GstClockTime duration) { Cast(clock)->time->fetch_add(duration); }
