// Web addresses and files opened in the user's own programs through the
// desktop's opener (xdg-open), started with an argument vector, never
// through a shell.
#pragma once

#include <QString>

namespace lumetto {

// Starts the opener for the address and returns at once; false when there
// is no opener or it could not be started. The opener's process is reaped
// from the event loop when it ends.
bool OpenWebAddress(const QString& address);

}  // namespace lumetto
