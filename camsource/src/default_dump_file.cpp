/*
 * Builds the default dump path from XDG_STATE_HOME when it is absolute, else from HOME's
 * .local/state, else from /tmp.
 */
#include "camsource/default_dump_file.h"

#include <cstdlib>

#include "platform/utf.h"

std::u16string DefaultDumpFile() {
  std::string base;
  if (const char* state = std::getenv("XDG_STATE_HOME"); state && *state == '/') {
    base = state;
  } else {
    const char* home = std::getenv("HOME");
    base = std::string(home && *home ? home : "/tmp") + "/.local/state";
  }
  return platform::ToUtf16(base + "/lumetto/dump.log");
}
