// LinkSetter: the desktop application's property setter in linked mode. It
// sends the virtual camera's settings requests over the camera's command
// channel and reads get answers from a reply channel of its own.
//
// Requests go one at a time under the setter's lock: each message is written
// with a 500 ms limit, then the setter waits for the camera's done signal
// (which comes once the camera has acted on it). A camera that has gone
// away does not hold the application: the waits end after kAnswerLimitMs
// and the request fails. On construction the setter names its reply channel
// to the camera (property 32).
#pragma once

#include <cstdint>
#include <mutex>

#include "corekit/ipc.h"

class LinkSetter {
 public:
  // How long a request waits for the camera's done signal or its answer.
  static constexpr uint32_t kAnswerLimitMs = 10'000;

  explicit LinkSetter(const char16_t* command_channel);
  LinkSetter(const LinkSetter&) = delete;
  LinkSetter& operator=(const LinkSetter&) = delete;

  // Whether both channels opened and the camera took the reply channel.
  bool IsConnected() const { return connected_; }
  const char16_t* ReplyChannelName() const { return replies_.GetName(); }

  // Each returns 1 on success.
  int Set(uint32_t id, const void* value, uint32_t size);
  int SetInt(uint32_t id, int32_t value) { return Set(id, &value, 4); }
  int SetByte(uint32_t id, uint8_t value) { return Set(id, &value, 1); }
  // Sent with its terminator; none is sent as a value of size 0.
  int SetString(uint32_t id, const char16_t* text);

  // Copies the camera's answer into out; fails unless a whole value of size
  // bytes came back.
  int Get(uint32_t id, void* out, uint32_t size);
  int GetInt(uint32_t id, int32_t* out) { return Get(id, out, 4); }
  int GetByte(uint32_t id, uint8_t* out) { return Get(id, out, 1); }

 private:
  // Writes one message and waits for the camera's done signal.
  bool Send(const APP_CFG::IPC::Property& message);

  std::mutex lock_;
  APP_CFG::IPC::Client commands_;
  APP_CFG::IPC::Server replies_;
  bool connected_ = false;
};
