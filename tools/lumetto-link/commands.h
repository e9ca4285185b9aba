// The sub-commands of lumetto-link. Each takes the arguments after its name
// and returns the process's exit status: 0 done, 1 failed, 2 bad arguments.
#pragma once

#include <string>
#include <vector>

namespace lumetto_link {

using Args = std::vector<std::string>;

int ServerCommand(const Args& args);
int ClientCommand(const Args& args);
int JoinCommand(const Args& args);

// Prints the message and the usage on standard error; returns 2.
int BadArguments(const std::string& message);

}  // namespace lumetto_link
