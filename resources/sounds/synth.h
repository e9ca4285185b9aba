// A very small synthesiser for the application's short interface sounds:
// tones of a few sine partials that glide in pitch, with a soft attack and a
// bell-like exponential decay, mixed into a mono buffer and written as
// 16-bit PCM WAV.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace sound {

inline constexpr int kRate = 44100;
using Samples = std::vector<float>;

struct Tone {
  double at = 0;                // seconds from the start of the sound
  double length = 0.5;          // seconds, the last few milliseconds faded out
  double from = 440, to = 440;  // pitch in hertz, gliding from one to the other
  double glide = 0;             // seconds the glide takes (exponential in pitch)
  double amplitude = 1;
  double attack = 0.005;  // seconds to full loudness
  double decay = 0.3;     // seconds for the loudness to fall to 1/e
  // Partials: frequency ratio and loudness; higher ones die away sooner.
  std::vector<std::pair<double, double>> partials{{1, 1}};
};

// Mixes the tone into samples, growing them as needed.
void Add(Samples& samples, const Tone& tone);

// The samples, their peak brought to `peak` of full scale, as a WAV file:
// RIFF, PCM, one channel, kRate samples a second, 16 bits.
std::vector<uint8_t> Wav(const Samples& samples, double peak = 0.7);

}  // namespace sound
