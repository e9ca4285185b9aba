#include "camera_clock.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

// The counted time, and what waits on it.
struct State {
  std::atomic<uint64_t> time{0};
  std::mutex lock;
  std::condition_variable changed;  // the time moved, or a wait was unscheduled

  void Notify() {
    std::lock_guard guard(lock);
    changed.notify_all();
  }
};

struct CameraClock {
  GstSystemClock parent;
  State* state;
};

struct CameraClockClass {
  GstSystemClockClass parent;
};

G_DEFINE_TYPE(CameraClock, camera_clock, GST_TYPE_SYSTEM_CLOCK)

CameraClock* Cast(gpointer p) { return reinterpret_cast<CameraClock*>(p); }

GstClockTime InternalTime(GstClock* clock) { return Cast(clock)->state->time.load(); }

bool Unscheduled(GstClockEntry* entry) {
  return g_atomic_int_get(&GST_CLOCK_ENTRY_STATUS(entry)) == GST_CLOCK_UNSCHEDULED;
}

// The time moves only with delivered frames, and the streaming thread that
// delivers them may be the one waiting (a sink after the camera waits out its
// latency). A time ahead of the count is therefore reached when the frames
// reach it or when as much real time has passed, whichever comes first; the
// camera itself runs in real time.
GstClockReturn Wait(GstClock* clock, GstClockEntry* entry, GstClockTimeDiff* jitter) {
  State& state = *Cast(clock)->state;
  const GstClockTime target = GST_CLOCK_ENTRY_TIME(entry);
  const GstClockTimeDiff ahead = GST_CLOCK_DIFF(gst_clock_get_time(clock), target);
  if (jitter) *jitter = -ahead;
  if (ahead <= 0) return ahead == 0 ? GST_CLOCK_OK : GST_CLOCK_EARLY;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::nanoseconds(ahead);
  std::unique_lock lock(state.lock);
  state.changed.wait_until(lock, deadline, [&] { return Unscheduled(entry) || gst_clock_get_time(clock) >= target; });
  return Unscheduled(entry) ? GST_CLOCK_UNSCHEDULED : GST_CLOCK_OK;
}

void Unschedule(GstClock* clock, GstClockEntry* entry) {
  // The system clock marks the entry and wakes its own waits (asynchronous ones).
  GST_CLOCK_CLASS(camera_clock_parent_class)->unschedule(clock, entry);
  Cast(clock)->state->Notify();
}

void Finalize(GObject* object) {
  delete Cast(object)->state;
  G_OBJECT_CLASS(camera_clock_parent_class)->finalize(object);
}

void camera_clock_class_init(CameraClockClass* klass) {
  G_OBJECT_CLASS(klass)->finalize = Finalize;
  GstClockClass* clock = GST_CLOCK_CLASS(klass);
  clock->get_internal_time = InternalTime;
  clock->wait = Wait;
  clock->unschedule = Unschedule;
}

void camera_clock_init(CameraClock* self) { self->state = new State; }

}  // namespace

GstClock* CameraClockNew() {
  auto* clock = GST_CLOCK(g_object_new(camera_clock_get_type(), "name", "Lumetto Clock", nullptr));
  gst_object_ref_sink(clock);
  return clock;
}

void CameraClockReset(GstClock* clock) {
  Cast(clock)->state->time.store(0);
  Cast(clock)->state->Notify();
}

void CameraClockAdvance(GstClock* clock, GstClockTime duration) {
  Cast(clock)->state->time.fetch_add(duration);
  Cast(clock)->state->Notify();
}
