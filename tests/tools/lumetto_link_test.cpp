// lumetto-link: a server and a client in two processes move a file's bytes
// block by block; bad arguments exit with 2.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "../support/spawned_process.h"

namespace {

using test_support::SpawnedProcess;

std::string TempFile(const std::string& bytes) {
  // The name depends only on the process id, so each call overwrites the same file. Tests remove
  // it when done.
  const auto path = std::filesystem::temp_directory_path() / ("lumetto_link_" + std::to_string(getpid()));
  std::ofstream(path, std::ios::binary) << bytes;
  return path.string();
}

TEST(LumettoLink, ClientWritesAFileThatTheServerReadsBlockByBlock) {
  SpawnedProcess server({LUMETTO_LINK, "server", "--read"});
  ASSERT_TRUE(server.Started());
  // The server's first output line is the name clients join with.
  const std::string name = server.ReadLine();
  ASSERT_EQ(name.rfind("IPC_", 0), 0u) << name;

  std::string bytes(150'000, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = char(i * 7 + i / 300);
  const std::string file = TempFile(bytes);
  SpawnedProcess client({LUMETTO_LINK, "client", name, "--write", file});
  // The client prints the number of bytes it wrote.
  EXPECT_EQ(client.ReadAll(), "150000\n");
  EXPECT_EQ(client.Wait(), 0);

  // Three blocks: 65,536 + 65,536 + 18,928, each with its payload's CRC.
  for (size_t k = 0, offset = 0; k < 3; ++k) {
    // Blocks hold at most 65,536 bytes. The last one takes what remains, 150,000 - 131,072 =
    // 18,928.
    const size_t length = std::min<size_t>(65536, bytes.size() - offset);
    const auto crc = crc32(0, reinterpret_cast<const Bytef*>(bytes.data() + offset), uInt(length));
    char expected[64];
    // Each server line is the block index, its length and the CRC as 8 hex digits, tab-separated.
    std::snprintf(expected, sizeof expected, "%zu\t%zu\t%08lx", k, length, crc);
    EXPECT_EQ(server.ReadLine(), expected);
    offset += length;
  }
  server.CloseInput();
  // With its input closed the server prints nothing more and exits 0.
  EXPECT_EQ(server.ReadAll(), "");
  EXPECT_EQ(server.Wait(), 0);
  std::filesystem::remove(file);
}

TEST(LumettoLink, HeldServerAcceptsWritesUntilItsInputCloses) {
  SpawnedProcess server({LUMETTO_LINK, "server"});
  const std::string name = server.ReadLine();
  const std::string file = TempFile("hello");
  SpawnedProcess client({LUMETTO_LINK, "client", name, "--write", file});
  EXPECT_EQ(client.ReadAll(), "5\n");
  EXPECT_EQ(client.Wait(), 0);
  server.CloseInput();
  EXPECT_EQ(server.Wait(), 0);
  // Gone with its server.
  SpawnedProcess late({LUMETTO_LINK, "client", name, "--write", file});
  // A name whose server is gone exits with 1, unlike the 2 for bad arguments.
  EXPECT_EQ(late.Wait(), 1);
  std::filesystem::remove(file);
}

TEST(LumettoLink, BadArgumentsExitWithTwo) {
  const std::vector<std::vector<std::string>> cases = {
      {LUMETTO_LINK},
      {LUMETTO_LINK, "serve"},
      {LUMETTO_LINK, "server", "--reed"},
      {LUMETTO_LINK, "client", "IPC_1_1_0002"},
      {LUMETTO_LINK, "client", "IPC_1_1_0002", "--read", "x"},
      {LUMETTO_LINK, "client", "IPC_1_1_0002", "--write", "/nonexistent/file"},
      {LUMETTO_LINK, "client", "IPC_1_1_0002", "--write", std::filesystem::temp_directory_path().string()},
  };
  for (const auto& argv : cases) {
    SpawnedProcess tool(argv);
    // The failure message shows only the argument count, which tells the cases apart only roughly.
    EXPECT_EQ(tool.Wait(), 2) << argv.size();
  }
}

}  // namespace
