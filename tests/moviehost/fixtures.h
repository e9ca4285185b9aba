// Fixture movies built with the SWF writer, written to a temporary folder.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/report.h"

#include "swf_writer.h"

namespace fixtures {

// Writes bytes to a fresh file under the test's temporary folder.
std::string WriteFile(const std::string& name, const std::vector<uint8_t>& bytes);

// The same movie with its body LZMA-compressed ("ZWS"), from a plain one.
std::vector<uint8_t> StoredAsZws(const std::vector<uint8_t>& plain);

// 200 x 100 stage; a red 50 x 50 square at (20, 20); nothing else.
std::vector<uint8_t> RedSquare(bool compressed = false);

// Records every report ("caption: text") while it lives.
class Reports {
 public:
  Reports();
  ~Reports();
  std::vector<std::string> Lines();

 private:
  platform::ReportSink previous_;
  std::mutex mutex_;
  std::vector<std::string> lines_;
};

// The threads this process runs now, to show that none is left behind.
int Threads();
// The threads once they come back to `expected`, or after ten seconds what
// they are then: a joined thread may still be listed for a moment.
int ThreadsSettleAt(int expected);

}  // namespace fixtures
