// Device fonts leave fontconfig's configuration and cairo's font caches
// behind for the process; they are released at its end, so that a leak check
// sees only what the engine keeps. Linked into each test program that draws
// text.
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

namespace {

class FontCaches : public ::testing::Environment {
 public:
  void TearDown() override {
    cairo_debug_reset_static_data();
    FcFini();
  }
};
const auto* const kFontCaches = ::testing::AddGlobalTestEnvironment(new FontCaches);

}  // namespace
