// Device fonts leave fontconfig's configuration and cairo's font caches
// behind for the process; they are released when the fuzzer exits, before
// the leak check runs, so that it sees only what the engine keeps.
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <cstdlib>

namespace {

const int kReleaseAtExit = std::atexit([] {
  cairo_debug_reset_static_data();
  FcFini();
});

}  // namespace
