// Command-line options of lumetto-fx: frame geometry, files, one option per
// detector and correction setting (defaulting to the records' defaults), and
// the movie commands' files and snapshot settings.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "lumetto/correction_params.h"
#include "lumetto/detector_params.h"
#include "lumetto/mix_params.h"

namespace fx {

struct Options {
  std::string command;
  int width = 0;
  int height = 0;
  int bpp = 0;
  std::string in;        // "-" reads standard input
  std::string moveMaps;  // detect, process: the move maps
  std::string objects;   // detect: optional TSV of object centre and box
  std::string out;       // correct, process: the output frames; demo: the folder
  std::string results;   // correct: optional TSV of 1/0 results
  std::string frames;    // demo: optional raw copy of the scene's frames
  uint32_t intervalMs = 40;
  int64_t startMs = 0;  // process: sample i starts at startMs + i * stepMs
  int64_t stepMs = 40;
  std::vector<std::string> files;                   // swfinfo, snapshot: the movies
  uint32_t advance = 0;                             // snapshot: frames stepped first
  bool opaque = false;                              // snapshot: over the movie's background colour
  std::optional<std::pair<double, double>> cursor;  // snapshot: the mouse in stage pixels
  DetectorParams detector;
  CorrectionParams correction;
  MixParams mix;
};

// Parses argv; on a bad command line returns nothing and sets `error`.
std::optional<Options> ParseOptions(int argc, char** argv, std::string& error);

// The usage text printed for --help and after an error.
const char* Usage();

}  // namespace fx
