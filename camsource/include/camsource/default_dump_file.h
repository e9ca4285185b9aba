// Where the sample dump goes unless "SamplesDumpFile" says otherwise.
#pragma once

#include <string>

// $XDG_STATE_HOME/lumetto/dump.log (~/.local/state when the variable is unset).
std::u16string DefaultDumpFile();
