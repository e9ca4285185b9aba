// ApplicationLink: the virtual camera's side of its conversation with the
// desktop application. While the camera streams, the link launches the
// application with the names of two channels it serves (commands and
// handshake), waits for the handshake, then takes settings requests on the
// command channel (handing them to the owner's settings property set and
// answering get requests on the application's reply channel) and copies
// every frame into the application's frame channel.
//
// Threads: requests arrive on the link's listener thread; frames are sent
// from the streaming thread; Start, Launch and Stop come from the graph's
// threads. The frame and reply clients change hands under a lock, so the
// streaming thread never sees one half made or already gone.
//
// Everything read from the channel is checked: a message counts only when its
// claimed value arrived whole, and a get request never asks for more than a
// reply block can carry.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "corekit/ipc.h"
#include "lumetto/property_set.h"
#include "platform/link_offer.h"

class ApplicationLink {
 public:
  // The desktop program of this installation, found from the camera
  // module's own file; empty when it is not there.
  static std::filesystem::path InstalledApplication();

  // settings: the owner's settings property set, which outlives the link.
  // command: the program and leading arguments to launch (the two channel
  // names are appended); empty means the installed application.
  explicit ApplicationLink(IKsPropertySet& settings, std::vector<std::string> command = {});
  // Stops the link (which tells the shell window the camera is gone).
  ~ApplicationLink();
  ApplicationLink(const ApplicationLink&) = delete;
  ApplicationLink& operator=(const ApplicationLink&) = delete;

  // Called each time the capture graph starts: creates the channels, starts
  // the listener and launches the application. 1 on success (at once in
  // stand-alone mode or when already active); on failure the link is stopped.
  int Start();
  // Starts the application, with the channel names while the link has them
  // (then waits for the handshake while the program runs), else without.
  int Launch();
  // Writes one frame to the application's frame channel in 64 KiB blocks,
  // each waiting up to timeout_ms, then sets the channel's done event. 1 when
  // every byte went (also when there is no frame channel). After a stop
  // request from the application, the link is torn down after this frame;
  // so is a served link whose frame did not fit while no application holds
  // the viewer lock (it died).
  int SendFrame(const uint8_t* bytes, uint32_t length, uint32_t timeout_ms = 50);
  // Tears the link down and tells the application's shell window.
  void Stop();
  // "StandAloneMode": the link neither launches nor talks to the application.
  void SetStandAlone();
  // For a feeder running on its own: Start serves the channels without
  // launching anything, even stand-alone, and offers their names beside the
  // shell socket for an application started later; when that application
  // leaves, fresh channels are served and offered again.
  void SetServed() { served_ = true; }

  bool IsActive() const { return active_; }
  bool IsStandAlone() const { return standAlone_; }
  // Whether the application has named a frame channel.
  bool HasFrameChannel();

 private:
  static uint32_t HandleMessage(void* self);
  void OnMessage();
  void Answer(uint32_t id, uint32_t size);
  void TearDown();
  bool Serve();

  IKsPropertySet& settings_;
  std::vector<std::string> command_;
  std::atomic<bool> active_{false};
  std::atomic<bool> standAlone_{false};
  std::atomic<bool> stopMark_{false};
  std::atomic<bool> served_{false};

  // Start, Launch, Stop and tear-down, from whichever thread they come.
  std::recursive_mutex lifecycle_;
  std::unique_ptr<APP_CFG::IPC::Server> handshake_;
  std::unique_ptr<APP_CFG::IPC::Server> commands_;
  APP_CFG::IPC::Listener listener_{&ApplicationLink::HandleMessage, this, true};
  int application_ = 0;  // the launched process
  platform::LinkOffer offer_;

  // The application's channels: written by the listener, used by the
  // streaming thread.
  std::mutex clients_;
  std::unique_ptr<APP_CFG::IPC::Client> frames_;
  std::unique_ptr<APP_CFG::IPC::Client> replies_;
};
