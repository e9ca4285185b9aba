// Camera controls need a V4L2 node; anything else fails clearly.
#include <gtest/gtest.h>

#include <fstream>

#include "graphkit/camera_controls.h"
#include "test_env.h"

namespace {
using namespace APP_DSHOW;

// Fixture only; the base class supplies dir_, a directory for the test's files.
class CameraControlsTest : public graphkit_test::GraphkitTest {};

// A missing node must report "No such file", while /dev/null and a regular file must report "not a
// V4L2 device"; each error must also name the node.
TEST_F(CameraControlsTest, NodesThatAreNoCameraFailWithAReason) {
  const std::string file = (dir_ / "plain").string();
  std::ofstream(file) << "x";
  const struct {
    std::string node;
    const char* reason;
  } cases[] = {
      {(dir_ / "video9").string(), "No such file"},
      {"/dev/null", "not a V4L2 device"},
      {file, "not a V4L2 device"},
  };
  for (const auto& c : cases) {
    // Starting with one entry proves that a failed listing clears the vector rather than leaving
    // it as it was.
    std::vector<CameraControl> controls{CameraControl{}};
    std::string error;
    EXPECT_EQ(ListCameraControls(c.node, controls, error), 0) << c.node;
    EXPECT_TRUE(controls.empty()) << c.node;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_NE(error.find(c.node), std::string::npos) << error;

    error.clear();
    EXPECT_EQ(SetCameraControl(c.node, 0x00980900 /* brightness */, 1, error), 0) << c.node;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

}  // namespace
