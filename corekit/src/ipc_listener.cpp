// Listener: a thread that waits on one event and calls a handler each time
// the event is set.
#include <chrono>
#include <string>

#include "corekit/ipc.h"
#include "platform/report.h"
#include "platform/threads.h"

namespace APP_CFG::IPC {

namespace {
// How often the thread looks at its stop request.
constexpr uint32_t kPollMs = 50;
}  // namespace

Listener::Listener(Handler handler, void* user, bool signal_done)
    : handler_(handler), user_(user), signalDone_(signal_done) {}

Listener::~Listener() {
  Stop();
  server_ = nullptr;
  handler_ = nullptr;
  user_ = nullptr;
}

int Listener::Start(Server* server, Event* event) {
  if (thread_.joinable()) return 1;
  if (!server || !event) return 0;
  server_ = server;
  event_ = event;
  stop_ = false;
  ended_ = false;
  try {
    thread_ = std::thread([this] { ThreadProcedure(); });
  } catch (const std::system_error&) {
    return 0;
  }
  return 1;
}

void Listener::Stop(uint32_t timeout_ms) {
  if (!thread_.joinable()) return;
  // A flag of our own rather than the thread's: a Stop that comes before the
  // thread has begun must still end it.
  stop_ = true;
  if (timeout_ms != kInfinite) {
    std::unique_lock lock(endLock_);
    if (!endSignal_.wait_for(lock, std::chrono::milliseconds(timeout_ms), [this] { return ended_; }))
      platform::Report("A channel listener did not stop within " + std::to_string(timeout_ms) +
                           " ms; waiting for its handler to return.",
                       "Lumetto IPC");
  }
  thread_.join();
}

void Listener::ThreadProcedure() {
  platform::RaiseCurrentThreadPriority();
  while (!stop_) {
    const platform::WaitResult result = event_->Wait(kPollMs);
    if (result == platform::WaitResult::kFailed) break;
    if (result != platform::WaitResult::kSignalled) {
      // A writer that died holding a block would keep the blocks behind it,
      // and the signal that they came, from us for good.
      server_->ReclaimAbandonedBlocks();
      continue;
    }
    event_->Reset();
    if (handler_) handler_(user_);
    if (signalDone_ && server_->GetDoneEvent()) server_->GetDoneEvent()->Set();
  }
  std::lock_guard lock(endLock_);
  ended_ = true;
  endSignal_.notify_all();
}

}  // namespace APP_CFG::IPC
