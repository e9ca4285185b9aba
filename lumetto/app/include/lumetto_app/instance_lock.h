// One running copy per user session. The running copy holds an exclusive
// lock on lumetto.lock beside the shell socket for as long as it lives (the
// lock dies with the process); a second start finds it held and hands its
// command line to the running copy over the shell socket instead.
#pragma once

#include <string>

namespace lumetto {

// The copy-data block a second start sends: its command line, at most
// kForwardedCharacters UTF-16 characters, in a zeroed block of this size.
// The block holds as much as the previewer keeps of link parameters: the
// camera's two channel names (some 70 characters together) must arrive
// whole, or the camera would wait for a handshake that never comes.
inline constexpr size_t kForwardBlockBytes = 260;
inline constexpr size_t kForwardedCharacters = 129;

class InstanceLock {
 public:
  InstanceLock() = default;
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  enum class Result { kOnlyCopy, kAnotherRuns };
  // Takes the lock. A lock that cannot be made at all (no folder of ours to
  // keep it in) cannot tell of another copy: this one runs.
  Result Acquire();

 private:
  int fd_ = -1;
};

// The "WM_COPYDATA 0 <base64>" line for a command line.
std::string CopyDataMessage(const std::u16string& command_line);

// The single-instance check: 0 when this is the only copy (the lock is then
// held), 1 when another copy runs and has been told: activated, and given
// the command line when there is one.
int SingleInstanceCheck(InstanceLock& lock, const std::u16string& command_line);

}  // namespace lumetto
