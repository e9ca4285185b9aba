// A scratch folder that is also the user's config folder (so the key store
// the tests write is their own), and a small raw video clip made with
// GStreamer itself.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>

namespace graphkit_test {

class GraphkitTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A raw BGR AVI of `frames` frames of 32×24 at 25 per second, one colour.
  std::filesystem::path MakeClip(const char* name, int frames, const char* pattern = "red");

  std::filesystem::path dir_;
};

}  // namespace graphkit_test
