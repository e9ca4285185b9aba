// The interface sounds: well-formed 16-bit PCM WAV files, short, audible,
// and starting and ending in silence so they do not click.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Reads a little-endian value of up to 4 bytes at offset at, shifting in from the last byte down
// to the first. at() throws on a read past the end.
uint32_t Le(const std::vector<uint8_t>& b, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | b.at(at + size_t(i));
  return v;
}

TEST(Sounds, ShortCleanPcmWaves) {
  for (const char* name : {"ding.wav", "open-side-pane.wav", "close-side-pane.wav"}) {
    SCOPED_TRACE(name);
    std::ifstream in(std::string(LUMETTO_SOUNDS_DIR) + "/" + name, std::ios::binary);
    const std::vector<uint8_t> wav{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_GT(wav.size(), 44u);
    EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
    EXPECT_EQ(Le(wav, 4, 4), wav.size() - 8);
    EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(Le(wav, 16, 4), 16u);  // the plain PCM format chunk
    EXPECT_EQ(Le(wav, 20, 2), 1u);   // PCM
    const uint32_t channels = Le(wav, 22, 2), rate = Le(wav, 24, 4), bits = Le(wav, 34, 2);
    EXPECT_EQ(bits, 16u);
    EXPECT_GE(channels, 1u);
    // For 16-bit samples, 2 channels at 44100 Hz give a block align of 4 and a byte rate of
    // 176400.
    EXPECT_EQ(Le(wav, 32, 2), channels * 2);
    EXPECT_EQ(Le(wav, 28, 4), rate * channels * 2);
    EXPECT_EQ(std::string(wav.begin() + 36, wav.begin() + 40), "data");
    const uint32_t data = Le(wav, 40, 4);
    // The data chunk must follow the 44-byte header directly and fill the rest of the file, so the
    // samples start at byte 44.
    ASSERT_EQ(data, wav.size() - 44);

    const size_t samples = data / 2;
    // Samples count every channel: 88200 stereo samples at 44100 Hz last one second.
    const double seconds = double(samples) / channels / rate;
    EXPECT_GT(seconds, 0.1);
    EXPECT_LT(seconds, 1.5) << "a sound of the interface is short";
    int peak = 0;
    for (size_t i = 0; i < samples; ++i) peak = std::max(peak, std::abs(int(int16_t(Le(wav, 44 + 2 * i, 2)))));
    EXPECT_GT(peak, 8000) << "audible";
    EXPECT_LT(peak, 32767) << "not clipped";
    // In interleaved stereo these are the first channel's first sample and the second channel's
    // last.
    for (size_t i : {size_t(0), samples - 1}) EXPECT_LT(std::abs(int(int16_t(Le(wav, 44 + 2 * i, 2)))), 300) << i;
  }
}

}  // namespace
