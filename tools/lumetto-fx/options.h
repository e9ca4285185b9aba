// Command-line options of lumetto-fx: frame geometry, files, one option per
// detector and correction setting (defaulting to the records' defaults), and
// the movie commands' files and snapshot settings.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lumetto/correction_params.h"
#include "lumetto/detector_params.h"

namespace fx {

struct Options {
  std::string command;
  int width = 0;
  int height = 0;
  int bpp = 0;
  std::string in;         // "-" reads standard input
  std::string moveMaps;   // detect: the move maps
  std::string objects;    // detect: optional TSV of object centre and box
  std::string out;        // correct: the corrected frames; demo: the folder
  std::string results;    // correct: optional TSV of 1/0 results
  uint32_t intervalMs = 40;
  std::vector<std::string> files;  // swfinfo, snapshot: the movies
  uint32_t advance = 0;            // snapshot: frames stepped first
  bool opaque = false;             // snapshot: over the movie's background colour
  DetectorParams detector;
  CorrectionParams correction;
};

// Parses argv; on a bad command line returns nothing and sets `error`.
std::optional<Options> ParseOptions(int argc, char** argv, std::string& error);

// The usage text printed for --help and after an error.
const char* Usage();

}  // namespace fx
