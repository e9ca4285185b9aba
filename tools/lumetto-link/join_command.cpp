// lumetto-link join COMMAND HANDSHAKE [--frames]: plays the desktop
// application's side of a camera link. Joins the conversation as the
// application does (reply channel, frame channel, picture format, handshake),
// then prints "<n> fps" every second ("frame <bytes> <crc32>" for each frame
// with --frames) and turns "get ID" and "set ID VALUE" lines on standard input
// into property requests. When standard input closes it asks the camera to
// stop sending frames and leaves.
#include <poll.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <mutex>
#include <sstream>
#include <string>

#include "commands.h"
#include "corekit/ipc.h"
#include "lumetto/settings_ids.h"
#include "lumetto_link/frame_receiver.h"
#include "lumetto_link/link_setter.h"
#include "lumetto_link/value_kinds.h"
#include "platform/utf.h"

namespace lumetto_link {
namespace {

// Print is called from the main loop and from the frame callback; the lock keeps their lines
// whole, and the flush makes each line visible at once to a reader on a pipe.
std::mutex printLock;

void Print(const std::string& line) {
  std::lock_guard lock(printLock);
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

bool ParseId(const std::string& text, uint32_t& id) {
  // At most nine digits keeps the number below 2^32, and only digits means stoul cannot throw.
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  id = uint32_t(std::stoul(text));
  return true;
}

std::string GetRequest(LinkSetter& setter, uint32_t id) {
  const std::string prefix = std::to_string(id) + " ";
  // Any path that does not return a value falls through to the failure line.
  switch (KindOf(id)) {
    case ValueKind::kText: {
      char16_t text[kTextCapacity] = {};
      // The size is given in bytes, not in char16_t units.
      if (!setter.Get(id, text, sizeof text)) break;
      // Forces a terminator in case the answer filled the whole buffer.
      text[kTextCapacity - 1] = 0;
      return prefix + platform::ToUtf8(text);
    }
    case ValueKind::kByte: {
      uint8_t value = 0;
      if (setter.GetByte(id, &value)) return prefix + std::to_string(value);
      break;
    }
    case ValueKind::kInt: {
      int32_t value = 0;
      if (setter.GetInt(id, &value)) return prefix + std::to_string(value);
      break;
    }
  }
  return "failed get " + std::to_string(id);
}

std::string SetRequest(LinkSetter& setter, uint32_t id, const std::string& value) {
  int ok = 0;
  // stoul and stol throw on a value that is not a number, which becomes "bad value".
  try {
    switch (KindOf(id)) {
      case ValueKind::kText: ok = setter.SetString(id, platform::ToUtf16(value).c_str()); break;
      case ValueKind::kByte: ok = setter.SetByte(id, uint8_t(std::stoul(value))); break;
      case ValueKind::kInt: ok = setter.SetInt(id, int32_t(std::stol(value))); break;
    }
  } catch (const std::exception&) {
    return "bad value for " + std::to_string(id);
  }
  return (ok ? "set " : "failed set ") + std::to_string(id);
}

void Request(LinkSetter& setter, const std::string& line) {
  std::istringstream words(line);
  std::string verb, idText, value;
  // The value is the rest of the line after the id, leading spaces skipped, so text values may
  // hold spaces; get ignores it.
  words >> verb >> idText;
  std::getline(words >> std::ws, value);
  uint32_t id = 0;
  if ((verb != "get" && verb != "set") || !ParseId(idText, id)) {
    Print("unknown request: " + line);
  } else if (verb == "get") {
    Print(GetRequest(setter, id));
  } else {
    Print(SetRequest(setter, id, value));
  }
}

}  // namespace

int JoinCommand(const Args& args) {
  bool eachFrame = false;
  Args names;
  for (const std::string& arg : args) {
    if (arg == "--frames") eachFrame = true;
    else names.push_back(arg);
  }
  // --frames may stand anywhere; exactly two other words are needed.
  if (names.size() != 2) return BadArguments("join needs COMMAND HANDSHAKE");

  const std::u16string commandName = platform::ToUtf16(names[0]);
  const std::u16string handshakeName = platform::ToUtf16(names[1]);
  // Opened first, but its done event is set only once the frame channel and picture format are
  // settled.
  APP_CFG::IPC::Client handshake(handshakeName.c_str());
  if (!handshake.IsOpen()) {
    std::fprintf(stderr, "lumetto-link: cannot open handshake channel '%s'\n", names[1].c_str());
    return 1;
  }
  // Atomic because the frame callback and the main loop both use it.
  std::atomic<uint64_t> frames{0};
  FrameReceiver receiver([&](const uint8_t* frame, uint32_t bytes) {
    ++frames;
    if (eachFrame) Print("frame " + std::to_string(bytes) + " " + std::to_string(crc32(0, frame, bytes)));
  });
  if (!receiver.Start()) {
    std::fprintf(stderr, "lumetto-link: cannot create a frame channel\n");
    return 1;
  }
  LinkSetter setter(commandName.c_str());
  // Naming the frame channel is the first request, so a failure here means the camera is not
  // there.
  if (!setter.IsConnected() || !setter.SetString(kFrameChannel, receiver.ChannelName())) {
    std::fprintf(stderr, "lumetto-link: the camera at '%s' does not answer\n", names[0].c_str());
    return 1;
  }
  uint8_t bits = 0;
  int32_t width = 0, height = 0;
  // The picture format is read from the camera and given to the receiver; a non-positive size is
  // refused before it reaches SetFormat.
  if (!setter.GetByte(kRGBMode, &bits) || !setter.GetInt(kSampleWidth, &width) ||
      !setter.GetInt(kSampleHeight, &height) || width <= 0 || height <= 0 ||
      !receiver.SetFormat(bits, uint32_t(width), uint32_t(height))) {
    std::fprintf(stderr, "lumetto-link: the camera's picture format is unusable\n");
    return 1;
  }
  Print("linked " + std::to_string(bits) + " " + std::to_string(width) + " " + std::to_string(height));
  // Tells the other side the link is ready, only after "linked" is printed.
  handshake.GetDoneEvent()->Set();

  // Requests from standard input; the frame rate once a second.
  auto lastReport = std::chrono::steady_clock::now();
  uint64_t lastFrames = 0;
  std::string pending;
  for (bool open = true; open;) {
    pollfd input{0, POLLIN, 0};
    // The 200 ms timeout lets the rate report run even when no input arrives.
    if (poll(&input, 1, 200) > 0) {
      char buffer[512];
      const ssize_t n = read(0, buffer, sizeof buffer);
      // At the end of input, lines already received are still handled; a last line without a
      // newline is dropped.
      if (n <= 0) open = false;
      else pending.append(buffer, size_t(n));
      for (size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1))
        if (end > 0) Request(setter, pending.substr(0, end));
    }
    if (std::chrono::steady_clock::now() - lastReport >= std::chrono::seconds(1)) {
      lastReport = std::chrono::steady_clock::now();
      // The rate is the count difference over about one second, e.g. 1230 then 1260 prints "30
      // fps".
      const uint64_t now = frames;
      Print(std::to_string(now - lastFrames) + " fps");
      lastFrames = now;
    }
  }
  // As the application leaves linked mode: no more frames, then go.
  receiver.Stop();
  // A null name clears the frame channel; the exit status depends only on this request.
  const int stopped = setter.SetString(kFrameChannel, nullptr);
  Print("left after " + std::to_string(frames) + " frames");
  return stopped ? 0 : 1;
}

}  // namespace lumetto_link
