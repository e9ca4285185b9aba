// lumetto-link server [--read]: creates a default-named channel, prints its
// name, and holds it open until standard input closes; with --read, prints
// each block it reads as index, length and CRC-32 of the payload.
#include <zlib.h>

#include <atomic>
#include <cstdio>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "commands.h"
#include "corekit/ipc.h"
#include "platform/utf.h"

namespace lumetto_link {

int ServerCommand(const Args& args) {
  bool read = false;
  for (const std::string& arg : args) {
    if (arg != "--read") return BadArguments("unknown server option '" + arg + "'");
    read = true;
  }
  APP_CFG::IPC::Server server;
  if (!server.IsOpen()) {
    std::fprintf(stderr, "lumetto-link: cannot create a channel\n");
    return 1;
  }
  std::printf("%s\n", platform::ToUtf8(server.GetName()).c_str());
  std::fflush(stdout);

  std::atomic<bool> stop{false};
  std::thread reader;
  if (read) {
    reader = std::thread([&] {
      std::vector<uint8_t> payload(APP_CFG::IPC::kPayloadSize);
      while (!stop) {
        uint32_t index = APP_CFG::IPC::kBlockCount;
        const uint32_t length = server.Read(payload.data(), uint32_t(payload.size()), &index, 50);
        if (index == APP_CFG::IPC::kBlockCount) continue;  // nothing came
        std::printf("%u\t%u\t%08x\n", index, length, unsigned(crc32(0, payload.data(), length)));
        std::fflush(stdout);
      }
    });
  }
  // Standard input closing is the signal to end.
  for (std::string line; std::getline(std::cin, line);) {
  }
  stop = true;
  if (reader.joinable()) reader.join();
  return 0;
}

}  // namespace lumetto_link
