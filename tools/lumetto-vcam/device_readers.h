// Who has the loopback device open besides the feeder, counted from inotify's
// open and close events on the device node.
//
// Readers and writers cannot be told apart by these events: capture programs
// open the node read-write as well, so IN_CLOSE_WRITE says nothing about
// reading. The count rests on two facts instead. The watch begins after the
// feeder's own output holds the device, so its own opening is never seen; and
// a loopback device with exclusive_caps=1 takes a single writer, the feeder,
// so every other opener is a reader (or a program looking at the device for a
// moment, which CameraDemand waits out). Later opens by the feeder's own
// process (the camera search probing every video node) come in open-close
// pairs and leave the count as it was.
//
// inotify merges an event into the one before it when that one is identical
// and still unread, so two quick opens would count as one. The node's folder
// is watched as well: each open or close then queues the folder's event and
// the node's, never two of the node's in a row, and only the node's count.
#pragma once

#include <string>

class DeviceReaders {
 public:
  // Starts watching; opens made before this are not counted.
  explicit DeviceReaders(const std::string& node);
  ~DeviceReaders();
  DeviceReaders(const DeviceReaders&) = delete;
  DeviceReaders& operator=(const DeviceReaders&) = delete;

  // Empty when watching works, else why it does not.
  const std::string& Error() const { return error_; }
  // Readable when events wait; for the caller's poll or main loop.
  int Descriptor() const { return fd_; }
  // Takes every waiting event without blocking; the readers now.
  int Drain();
  int Readers() const { return readers_; }
  // The node went away (the module was unloaded): no more events will come.
  bool Gone() const { return gone_; }

 private:
  int fd_ = -1;
  int node_ = -1;  // the node's watch; the folder's only keeps events apart
  int readers_ = 0;
  bool gone_ = false;
  std::string error_;
};
