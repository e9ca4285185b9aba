// lumetto-sounds OUT_DIR: makes the application's interface sounds at build
// time: ding.wav (each second of the reset countdown), open-side-pane.wav and
// close-side-pane.wav.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "synth.h"

namespace {

using sound::Tone;

// A small glass bell: an E6 with the partials of a struck bar, and the
// octave below for warmth.
sound::Samples Ding() {
  sound::Samples s;
  sound::Add(s, Tone{.length = 0.9,
                     .from = 1318.5,
                     .to = 1318.5,
                     .amplitude = 1,
                     .attack = 0.003,
                     .decay = 0.32,
                     .partials = {{1, 1}, {2.0, 0.22}, {2.756, 0.28}, {5.404, 0.07}}});
  sound::Add(s, Tone{.length = 0.9, .from = 659.25, .to = 659.25, .amplitude = 0.3, .attack = 0.006, .decay = 0.4});
  return s;
}

// The pane slides out: a soft note rising a fifth, and its octave a moment
// later.
sound::Samples OpenPane() {
  sound::Samples s;
  sound::Add(s, Tone{.length = 0.34,
                     .from = 587.33,
                     .to = 880,
                     .glide = 0.11,
                     .amplitude = 0.8,
                     .attack = 0.012,
                     .decay = 0.12,
                     .partials = {{1, 1}, {2, 0.18}, {3, 0.05}}});
  sound::Add(
      s, Tone{.at = 0.08, .length = 0.3, .from = 1760, .to = 1760, .amplitude = 0.25, .attack = 0.004, .decay = 0.09});
  return s;
}

// The pane slides back: the same note falling, and its lower octave.
sound::Samples ClosePane() {
  sound::Samples s;
  sound::Add(s, Tone{.length = 0.34,
                     .from = 880,
                     .to = 587.33,
                     .glide = 0.11,
                     .amplitude = 0.8,
                     .attack = 0.012,
                     .decay = 0.12,
                     .partials = {{1, 1}, {2, 0.18}, {3, 0.05}}});
  sound::Add(
      s,
      Tone{.at = 0.08, .length = 0.3, .from = 293.66, .to = 293.66, .amplitude = 0.35, .attack = 0.006, .decay = 0.1});
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: lumetto-sounds OUT_DIR\n", stderr);
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  const std::pair<const char*, sound::Samples> sounds[] = {
      {"ding.wav", Ding()}, {"open-side-pane.wav", OpenPane()}, {"close-side-pane.wav", ClosePane()}};
  for (const auto& [name, samples] : sounds) {
    const auto bytes = sound::Wav(samples);
    std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    out.close();
    if (!out) {
      std::fprintf(stderr, "lumetto-sounds: cannot write %s\n", (dir / name).c_str());
      return 1;
    }
  }
  return 0;
}
