// The local socket on which the desktop application's shell window takes
// messages from other processes: $XDG_RUNTIME_DIR/lumetto/shell, or, without
// XDG_RUNTIME_DIR, /tmp/lumetto-<uid>/shell. A message is one line of text;
// the receiver answers one line, "0" when handled.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace platform {

// Where the socket is; none when its folder is missing, not ours, or open to
// other users (then there is nobody we would trust to tell).
std::optional<std::filesystem::path> ShellSocketPath();
// The same, first creating the folder owner-only when it is missing: for the
// running application, which listens there and keeps its lock file beside.
std::optional<std::filesystem::path> MakeShellSocketPath();

// Sends one line (without its newline) and waits up to timeout_ms for the
// answer line. True when the receiver answered "0"; false when there is no
// socket, nobody listens, or no answer came in time.
bool SendShellMessage(const std::string& line, uint32_t timeout_ms);

}  // namespace platform
