// What lumetto-fx refuses before a command allocates or writes anything:
// frames too large to hold, and two outputs that are one file (the second
// rename would silently replace the first output).
#pragma once

#include <string>

#include "options.h"

namespace fx {

// Empty when the command may run, else why not.
std::string CheckRun(const Options& options);

}  // namespace fx
