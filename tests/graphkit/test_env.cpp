/*
 * Gives each test a fresh scratch folder named after the process id, suite and test, and points
 * XDG_CONFIG_HOME at it so any config the code under test writes stays inside it. TearDown deletes
 * the folder, and MakeClip writes clips into it.
 */
#include "test_env.h"

#include <gst/gst.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "pipeline_run/pipeline_run.h"

namespace graphkit_test {

void GraphkitTest::SetUp() {
  gst_init(nullptr, nullptr);
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  dir_ = std::filesystem::temp_directory_path() /
         ("graphkit-" + std::to_string(getpid()) + "-" + info->test_suite_name() + "-" + info->name());
  // Clears anything left there by an earlier run with the same pid and names.
  std::filesystem::remove_all(dir_);
  std::filesystem::create_directories(dir_);
  setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
}

void GraphkitTest::TearDown() { std::filesystem::remove_all(dir_); }

std::filesystem::path GraphkitTest::MakeClip(const char* name, int frames, const char* pattern) {
  const std::filesystem::path file = dir_ / name;
  EXPECT_TRUE(pipeline_run::WriteClip(file.string(), frames, 32, 24, 25, pattern)) << "the clip was not written";
  return file;
}

}  // namespace graphkit_test
