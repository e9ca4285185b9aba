#include "camsource/application_link.h"

#include <algorithm>
#include <cstring>

#include "lumetto/setting_table.h"
#include "lumetto/settings_ids.h"
#include "lumetto/shell_messages.h"
#include "platform/programs.h"
#include "platform/shell_socket.h"
#include "platform/utf.h"

using namespace APP_CFG::IPC;

namespace {

// The desktop program's file name, and where it lies from the folders the
// camera module is installed in (set by the build for this installation).
constexpr const char* kApplicationName = "lumetto";
constexpr const char* kFromModuleFolders[] = {".", LUMETTO_BINDIR_FROM_PLUGINDIR, LUMETTO_BINDIR_FROM_LIBDIR,
                                              LUMETTO_BINDIR_FROM_BUILD_PLUGINDIR};

// Gets arrive as "39 + id" with the value size wanted.
constexpr uint32_t kGetBase = 39;
// How long a reply may wait for room in the application's reply channel.
constexpr uint32_t kReplyWaitMs = 100;
// A message is in the ring before its event is set, so this never waits in
// practice; the bound lets the listener be stopped whatever arrives.
constexpr uint32_t kMessageWaitMs = 500;
constexpr uint32_t kListenerStopMs = 5000;
// How often the handshake wait looks whether the launched program is gone.
constexpr uint32_t kHandshakePollMs = 100;

// A channel name carried as UTF-16 text; stops at the terminator or the end
// of the value, whichever comes first.
std::u16string NameOf(const Property& message) {
  std::u16string name;
  const uint8_t* value = message.Value();
  for (uint32_t i = 0; i + 1 < message.Size(); i += 2) {
    char16_t c;
    std::memcpy(&c, value + i, 2);
    if (!c) break;
    name += c;
  }
  return name;
}

}  // namespace

std::filesystem::path ApplicationLink::InstalledApplication() {
  const std::filesystem::path module = platform::ModuleFile(reinterpret_cast<const void*>(&InstalledApplication));
  if (module.empty()) return {};
  for (const char* relative : kFromModuleFolders) {
    std::error_code error;
    const auto candidate = (module.parent_path() / relative / kApplicationName).lexically_normal();
    if (std::filesystem::is_regular_file(candidate, error) && candidate != module) return candidate;
  }
  return {};
}

ApplicationLink::ApplicationLink(IKsPropertySet& settings, std::vector<std::string> command)
    : settings_(settings), command_(std::move(command)) {}

ApplicationLink::~ApplicationLink() { Stop(); }

int ApplicationLink::Start() {
  std::lock_guard lock(lifecycle_);
  if (standAlone_ && !served_) {
    active_ = true;
    return 1;
  }
  if (active_) return 1;
  active_ = true;
  if (!Serve() || (!served_ && !Launch())) {
    Stop();
    return 0;
  }
  return 1;
}

bool ApplicationLink::Serve() {
  handshake_ = std::make_unique<Server>();
  commands_ = std::make_unique<Server>();
  if (!handshake_->IsOpen() || !commands_->IsOpen() || !listener_.Start(commands_.get(), commands_->GetFilledEvent()))
    return false;
  // Without an offer (no folder of ours, another feeder offering) the
  // channels still serve a camera-launched application.
  if (served_) offer_.Publish(platform::ToUtf8(commands_->GetName()) + " " + platform::ToUtf8(handshake_->GetName()));
  return true;
}

int ApplicationLink::Launch() {
  std::lock_guard lock(lifecycle_);
  std::vector<std::string> argv = command_;
  if (argv.empty()) {
    const std::filesystem::path program = InstalledApplication();
    if (program.empty()) return 0;
    argv.push_back(program.string());
  }
  // Without channels (stand-alone, or a link already torn down) the
  // application starts on its own.
  const bool linked = !standAlone_ && handshake_ && commands_;
  if (linked) {
    argv.push_back(platform::ToUtf8(commands_->GetName()));
    argv.push_back(platform::ToUtf8(handshake_->GetName()));
  }
  if (application_) platform::ProgramExitCode(application_);  // reap an earlier one that has ended
  application_ = platform::LaunchProgram(argv, std::filesystem::path(argv[0]).parent_path());
  if (!application_) return 0;
  if (!linked) return 1;

  // The application sets the handshake's done event when it is connected. A
  // copy that hands its parameters to a running one exits with 0 and the
  // running one answers; one that fails or crashes would never answer.
  Event* done = handshake_->GetDoneEvent();
  bool running = true;
  for (;;) {
    if (done->Wait(kHandshakePollMs) == platform::WaitResult::kSignalled) break;
    if (running) {
      const auto exit = platform::ProgramExitCode(application_);
      if (exit && *exit != 0) return done->Wait(0) == platform::WaitResult::kSignalled ? 1 : 0;
      running = !exit;
    }
  }
  done->Reset();
  return 1;
}

int ApplicationLink::SendFrame(const uint8_t* bytes, uint32_t length, uint32_t timeout_ms) {
  int whole = 1;
  {
    std::lock_guard lock(clients_);
    if (frames_) {
      // Full blocks until the last, short (maybe empty) one ends the frame.
      uint32_t sent = 0;
      for (;;) {
        const uint32_t chunk = std::min(length - sent, kPayloadSize);
        const uint32_t written = frames_->Write(bytes + sent, chunk, nullptr, timeout_ms);
        sent += written;
        if (written != kPayloadSize) break;
      }
      frames_->GetDoneEvent()->Set();
      whole = sent == length;
    }
  }
  // A frame that did not fit, on a served link nobody watches any more: the
  // application died without a word. Fresh channels go out at once, so
  // frames stop waiting on a reader that will never come.
  if (!whole && served_ && !platform::LinkHasViewer()) stopMark_ = true;
  if (stopMark_.exchange(false)) {
    std::lock_guard lock(lifecycle_);
    TearDown();
    if (served_) {
      // The next application finds fresh channels, with nothing of this one's.
      if (!Serve()) {
        TearDown();
        offer_.Withdraw();
        active_ = false;
      }
    } else {
      standAlone_ = false;
      active_ = false;
    }
  }
  return whole;
}

void ApplicationLink::Stop() {
  std::lock_guard lock(lifecycle_);
  offer_.Withdraw();
  if (active_ && (served_ || !standAlone_)) {
    // A served link tells only an application that joined it.
    const bool tell = !served_ || HasFrameChannel();
    TearDown();
    // No shell socket means no application to tell.
    if (tell) platform::SendShellMessage(std::string(kLinkClosedMessage) + " 0 0", kLinkClosedWaitMs);
  }
  standAlone_ = false;
  active_ = false;
}

void ApplicationLink::SetStandAlone() { standAlone_ = true; }

bool ApplicationLink::HasFrameChannel() {
  std::lock_guard lock(clients_);
  return frames_ != nullptr;
}

void ApplicationLink::TearDown() {
  listener_.Stop(kListenerStopMs);
  handshake_.reset();
  {
    std::lock_guard lock(clients_);
    frames_.reset();
  }
  commands_.reset();
  {
    std::lock_guard lock(clients_);
    replies_.reset();
  }
  stopMark_ = false;
}

uint32_t ApplicationLink::HandleMessage(void* self) {
  static_cast<ApplicationLink*>(self)->OnMessage();
  return 0;
}

void ApplicationLink::OnMessage() {
  Property message(kPayloadSize);
  const uint32_t read = commands_->Read(message.Buffer(), message.BufferSize(), nullptr, kMessageWaitMs);
  // A claimed size beyond what arrived would have us read past the message.
  if (!message.IsWhole(read)) return;
  const uint32_t id = message.Id();
  if (id == kFrameChannel || id == kReplyChannel) {
    const std::u16string name = NameOf(message);
    if (id == kFrameChannel && name.empty()) {
      stopMark_ = true;
      return;
    }
    // A channel that does not open (gone, refused, not ours) is no channel.
    auto client = std::make_unique<Client>(name.c_str());
    if (!client->IsOpen()) client.reset();
    std::lock_guard lock(clients_);
    (id == kFrameChannel ? frames_ : replies_) = std::move(client);
  } else if (id < kGetBase) {
    settings_.Set(PROPSETID_LumettoSettings, id, nullptr, 0, message.Value(), message.Size());
  } else {
    Answer(id - kGetBase, message.Size());
  }
}

void ApplicationLink::Answer(uint32_t id, uint32_t size) {
  {
    std::lock_guard lock(clients_);
    if (!replies_) return;
  }
  // Refused and failed requests (no such setting, a size no answer can
  // carry, a value that does not fit) are answered with no value, so the
  // application knows at once instead of taking zeros for the value.
  auto reply = std::make_unique<Property>(id, 0, nullptr);
  if (id < kSettingCount && size <= kMaxValueSize) {
    auto full = std::make_unique<Property>(id, size, nullptr);
    // The property set sizes text in characters, the message in bytes.
    const uint32_t units = SettingOf(id).IsText() ? size / 2 : size;
    uint32_t returned = 0;
    if (settings_.Get(PROPSETID_LumettoSettings, id, nullptr, 0, full->Value(), units, &returned) == S_OK)
      reply = std::move(full);
  }
  std::lock_guard lock(clients_);
  if (replies_) replies_->Write(reply->Buffer(), reply->BufferSize(), nullptr, kReplyWaitMs);
}
