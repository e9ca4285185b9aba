// lumetto-link: looks at and plays either side of the shared-memory channels
// between the virtual camera and the desktop application, for people
// debugging a link and for tests.
#include <cstdio>
#include <string>

#include "commands.h"

namespace lumetto_link {

int BadArguments(const std::string& message) {
  std::fprintf(stderr,
               "lumetto-link: %s\n"
               "usage: lumetto-link server [--read]\n"
               "       lumetto-link client NAME --write FILE\n"
               "       lumetto-link join COMMAND HANDSHAKE [--frames]\n",
               message.c_str());
  return 2;
}

}  // namespace lumetto_link

int main(int argc, char** argv) {
  using namespace lumetto_link;
  if (argc < 2) return BadArguments("no command given");
  const std::string command = argv[1];
  const Args args(argv + 2, argv + argc);
  if (command == "server") return ServerCommand(args);
  if (command == "client") return ClientCommand(args);
  if (command == "join") return JoinCommand(args);
  return BadArguments("unknown command '" + command + "'");
}
