/*
 * Keeps one append-mode log file for the whole process behind a single mutex in a function-local
 * State, and writes each dumped sample as a header line plus fixed detail lines, each ending in CR
 * LF. Open must come before Write has any effect; Write counts samples and derives a rate from the
 * first one's time. Close ends the file and the count. A full disk is remembered in the shared
 * state, so later writes fail at once until Open or Close clears it.
 */
#include "camsource/dump_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "platform/report.h"
#include "platform/utf.h"

namespace dump_log {
namespace {

constexpr HRESULT kInvalidName = 123;
constexpr int kLineBytes = 260;

// Keeps only the low 16 bits of errno under the failure prefix; for example, errno 2 gives
// 0x80070002.
HRESULT FromErrno(int error) { return int32_t(0x80070000u | uint32_t(error & 0xFFFF)); }

// Shared by every dump element of the process.
struct State {
  std::mutex lock;
  int fd = -1;
  bool diskFull = false;
  int count = 0;
  int64_t firstMs = 0;
};
State& Shared() {
  static State state;
  return state;
}

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Truncates toward zero, so 25,000,000 units of 100 ns give 2500 ms.
int32_t Ms(int64_t hundredNs) { return int32_t(hundredNs / 10000); }

// Loops because write may take only part of the bytes; EINTR retries and any other error ends the
// write with that errno.
HRESULT WriteBytes(int fd, const char* bytes, size_t size) {
  while (size) {
    const ssize_t n = ::write(fd, bytes, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return FromErrno(errno);
    }
    bytes += n;
    size -= size_t(n);
  }
  return S_OK;
}

// One formatted line, cut to the line limit, followed by CR LF.
HRESULT Line(State& s, const char* format, ...) {
  char line[kLineBytes + 2];
  va_list args;
  va_start(args, format);
  // The limit of 261 lets vsnprintf write at most 260 characters plus its terminator, and the two
  // spare bytes hold CR LF. A 300-character line gives n = 300 and length 260, so CR lands at 260
  // and LF at 261.
  const int n = std::vsnprintf(line, kLineBytes + 1, format, args);
  va_end(args);
  size_t length = n < 0 ? 0 : std::min<size_t>(size_t(n), kLineBytes);
  line[length++] = '\r';
  line[length++] = '\n';
  const HRESULT hr = WriteBytes(s.fd, line, length);
  // Only the first ENOSPC is reported; the flag then makes Write return ENOSPC without writing.
  if (hr == FromErrno(ENOSPC) && !s.diskFull) {
    s.diskFull = true;
    platform::Report(
        "The disk containing dump file has run out of space, so the dump filter has been stopped.\r\n\r\n"
        "You must set a new dump file name or restart the graph to clear this filter error.",
        "Dump Filter failure");
  }
  return hr;
}

}  // namespace

HRESULT Open(const std::u16string& name) {
  State& s = Shared();
  std::lock_guard lock(s.lock);
  // An open log wins: the new name is ignored and no error is returned.
  if (s.fd >= 0) return S_OK;
  if (name.empty()) return kInvalidName;
  // Appending keeps an earlier run's log whole instead of overwriting its start.
  const int fd = ::open(platform::ToUtf8(name).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return FromErrno(errno);
  s.fd = fd;
  s.diskFull = false;
  return S_OK;
}

bool IsOpen() {
  State& s = Shared();
  std::lock_guard lock(s.lock);
  return s.fd >= 0;
}

HRESULT Write(const DumpRecord& r) {
  State& s = Shared();
  std::lock_guard lock(s.lock);
  // With no log open, dumping is silently skipped and reported as success.
  if (s.fd < 0) return S_OK;
  if (s.diskFull) return FromErrno(ENOSPC);
  const int64_t now = NowMs();
  // The count rises before the header, so the first sample is No. 1, and its time starts the rate
  // clock.
  if (s.count++ == 0) s.firstMs = now;
  // Samples per second since the first dumped one.
  const int64_t elapsed = now - s.firstMs;
  // For example, 31 samples 1000 ms after the first give 31 fps; the first sample, with no elapsed
  // time, gives 0.
  const int fps = elapsed > 0 ? int(int64_t(s.count) * 1000 / elapsed) : 0;
  HRESULT hr = S_OK;
  // After the first failed line the rest are skipped, and Write returns that first failure.
  auto line = [&](const char* format, auto... args) {
    if (hr == S_OK) hr = Line(s, format, args...);
  };
  line("\r\n=========== Sample 0x%x [buffer - 0x%x] No. %d (System time - %dms) ===========",
       unsigned(uintptr_t(r.sample)), unsigned(uintptr_t(r.buffer)), s.count, int32_t(now));
  line("   FPS - %d", fps);
  line("   Sample has %d referencies", r.refCount);
  line("   Filter stream time (%dms)", Ms(r.streamTime));
  line("   Sample start time (%dms)", Ms(r.start));
  line("   Sample end time (%dms)", Ms(r.end));
  line("   Sample start media time (%dms)", Ms(r.mediaStart));
  line("   Sample end media time (%dms)", Ms(r.mediaEnd));
  line("   Sync point (%d)", int(r.syncPoint));
  line("   Preroll (%d)", int(r.preroll));
  line("   Discontinuity (%d)", int(r.discontinuity));
  line("   Actual data length (%d)", int32_t(r.actualLength));
  line("   Buffer length (%d)", int32_t(r.bufferLength));
  line("   Type changed (%d)", int(r.typeChanged));
  line("   Supports IMediaSample2 Interface (NO)");
  return hr;
}

void Close() {
  State& s = Shared();
  std::lock_guard lock(s.lock);
  if (s.fd >= 0) ::close(s.fd);
  s.fd = -1;
  s.count = 0;
  s.diskFull = false;
}

}  // namespace dump_log
