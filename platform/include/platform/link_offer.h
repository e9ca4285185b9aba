// The camera feeder's standing offer of its application link: while a feeder
// runs without the desktop application, it keeps its two channel names
// ("<commands> <handshake>") in vcam-link beside the shell socket, owner-only,
// and holds a lock on the file for as long as it lives. The application,
// started on its own, takes the offer instead of opening the camera itself.
#pragma once

#include <filesystem>
#include <string>

namespace platform {

class LinkOffer {
 public:
  LinkOffer() = default;
  ~LinkOffer() { Withdraw(); }
  LinkOffer(const LinkOffer&) = delete;
  LinkOffer& operator=(const LinkOffer&) = delete;

  // Offers the parameters (again, replacing the ones before). False when
  // there is no folder of ours, or another living feeder holds the offer.
  bool Publish(const std::string& parameters);
  // Removes the offer; nothing when there is none.
  void Withdraw();

 private:
  int fd_ = -1;
  std::filesystem::path path_;
};

// The parameters a living feeder offers; empty when there is no offer, its
// feeder has died, or the file is not ours.
std::string OfferedLink();

// An application showing the feeder's picture through the offered link
// holds a shared lock on vcam-viewer beside the offer, so the feeder opens
// the real camera for it as it does for a reader of its device. The lock
// goes with the application however it ends, so a killed one never keeps
// the camera's light on.
class LinkViewer {
 public:
  LinkViewer() = default;
  ~LinkViewer() { Release(); }
  LinkViewer(const LinkViewer&) = delete;
  LinkViewer& operator=(const LinkViewer&) = delete;

  // False when there is no folder of ours to hold it in.
  bool Hold();
  void Release();
  bool Held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// Whether an application, this process's included, holds the viewer lock.
bool LinkHasViewer();

}  // namespace platform
