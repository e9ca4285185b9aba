// lumetto-link client NAME --write FILE: writes the file's bytes into the
// named channel, one block per Write call, and prints how many were written.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "commands.h"
#include "corekit/ipc.h"
#include "platform/utf.h"

namespace lumetto_link {

namespace {
// How long one Write may wait for a free block before the copy gives up.
constexpr uint32_t kWriteWaitMs = 5000;

// The whole file, which may be a pipe; 0 or the errno value of the failure
// (a folder fails on its first read).
int ReadAll(const std::string& path, std::vector<char>& bytes) {
  std::FILE* in = std::fopen(path.c_str(), "rb");
  if (!in) return errno;
  char buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
  const int error = std::ferror(in) ? errno : 0;
  std::fclose(in);
  return error;
}
}  // namespace

int ClientCommand(const Args& args) {
  if (args.size() != 3 || args[1] != "--write") return BadArguments("client needs NAME --write FILE");
  std::vector<char> bytes;
  if (const int error = ReadAll(args[2], bytes))
    return BadArguments("cannot read '" + args[2] + "': " + std::strerror(error));

  const std::u16string name = platform::ToUtf16(args[0]);
  APP_CFG::IPC::Client client(name.c_str());
  if (!client.IsOpen()) {
    std::fprintf(stderr, "lumetto-link: cannot open channel '%s'\n", args[0].c_str());
    return 1;
  }
  size_t written = 0;
  while (written < bytes.size()) {
    const auto chunk = uint32_t(std::min<size_t>(bytes.size() - written, APP_CFG::IPC::kPayloadSize));
    const uint32_t count = client.Write(bytes.data() + written, chunk, nullptr, kWriteWaitMs);
    if (count == 0) break;
    written += count;
  }
  std::printf("%zu\n", written);
  if (written < bytes.size()) {
    std::fprintf(stderr, "lumetto-link: no room in the channel after %u ms; %zu of %zu bytes written\n", kWriteWaitMs,
                 written, bytes.size());
    return 1;
  }
  return 0;
}

}  // namespace lumetto_link
