/*
 * Renders tones into a float sample buffer and packs that buffer as a WAV file. Add sums each
 * partial of a Tone into the buffer from tone.at onward, so several calls, in any order, overlap
 * into one mix. Wav then scales the finished buffer to the requested peak and writes a 44-byte
 * little-endian header followed by 16-bit samples, so every Add must come before it.
 */
#include "synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sound {

void Add(Samples& samples, const Tone& tone) {
  const size_t first = size_t(tone.at * kRate), count = size_t(tone.length * kRate);
  const size_t fade = size_t(0.012 * kRate);  // no click at the end
  // Growth pads with silence, so a tone may start past the current end.
  if (samples.size() < first + count) samples.resize(first + count, 0.f);
  for (const auto& [ratio, loudness] : tone.partials) {
    // Higher partials fade faster: ratio 2 with decay 0.3 gives 0.3 / 2^0.7 ≈ 0.185 s.
    const double decay = tone.decay / std::pow(ratio, 0.7);
    double phase = 0;
    for (size_t i = 0; i < count; ++i) {
      const double t = double(i) / kRate;
      const double g = tone.glide > 0 ? std::min(t / tone.glide, 1.0) : 1;
      const double pitch = tone.from * std::pow(tone.to / tone.from, g) * ratio;
      // Once a gliding pitch reaches the Nyquist limit (22050 Hz), the rest of that partial is
      // dropped rather than aliased.
      if (pitch >= kRate / 2.0) break;
      // Phase is accumulated sample by sample, so a changing pitch never makes the wave jump.
      phase += 2 * std::numbers::pi * pitch / kRate;
      double envelope = std::exp(-t / decay) * std::min(t / tone.attack, 1.0);
      // The last 529 samples ramp linearly to zero; at i = count - 1 the factor is 1/529.
      if (i + fade > count) envelope *= double(count - i) / double(fade);
      samples[first + i] += float(tone.amplitude * loudness * envelope * std::sin(phase));
    }
  }
}

namespace {
void Put(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(uint8_t(value >> (8 * i)));
}
void Put(std::vector<uint8_t>& out, const char (&tag)[5]) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(tag[i]));
}
}  // namespace

std::vector<uint8_t> Wav(const Samples& samples, double peak) {
  float loudest = 0;
  for (float s : samples) loudest = std::max(loudest, std::abs(s));
  // A loudest sample of 2.0 with peak 0.7 gives gain 0.35; silence or an empty buffer gives gain
  // 0, and so zero samples.
  const double gain = loudest > 0 ? peak / loudest : 0;
  const uint32_t data_bytes = uint32_t(samples.size() * 2);
  std::vector<uint8_t> out;
  out.reserve(44 + data_bytes);
  Put(out, "RIFF");
  // The RIFF size counts everything after its own 8 bytes: the 36 remaining header bytes plus the
  // data.
  Put(out, 36 + data_bytes, 4);
  Put(out, "WAVE");
  Put(out, "fmt ");
  Put(out, 16, 4);  // the format chunk's size
  Put(out, 1, 2);   // PCM
  Put(out, 1, 2);   // one channel
  Put(out, kRate, 4);
  Put(out, kRate * 2, 4);  // bytes a second
  Put(out, 2, 2);          // bytes a frame
  Put(out, 16, 2);         // bits a sample
  Put(out, "data");
  Put(out, data_bytes, 4);
  for (float s : samples)
    Put(out, uint32_t(uint16_t(int16_t(std::lround(std::clamp(s * gain, -1.0, 1.0) * 32767)))), 2);
  return out;
}

}  // namespace sound
