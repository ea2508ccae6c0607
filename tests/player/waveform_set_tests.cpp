// The generated waveform set, as the player loads it: formats, the pulse that
// a ramp and the saw make together, and distinct timbres.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <set>

#include "platform/headless.h"
#include "player/waveform_set.h"

namespace player {
namespace {

class WaveformSetTest : public ::testing::Test {
 protected:
  WaveformSetTest() {
    platform.InstallAssetsFrom(NEBB_DATA_DIR);
    set = LoadWaveformSet(platform.files);
  }
  platform::HeadlessPlatform platform;
  WaveformSet set;
};

// Magnitudes of harmonics 1 to 31 of a 64-frame cycle, scaled to sum 1.
std::vector<double> Spectrum(const Sound& wave) {
  std::vector<double> magnitudes;
  double total = 0.0;
  for (int h = 1; h < 32; ++h) {
    std::complex<double> sum = 0.0;
    for (int i = 0; i < 64; ++i) {
      sum += static_cast<double>(wave->samples[static_cast<std::size_t>(i)]) *
             std::polar(1.0, -2.0 * M_PI * h * i / 64.0);
    }
    magnitudes.push_back(std::abs(sum));
    total += std::abs(sum);
  }
  for (double& m : magnitudes) m /= total;
  return magnitudes;
}

TEST_F(WaveformSetTest, EveryFileIsMono16BitAt8372Hz) {
  const Sound slots[] = {set.rampWave, set.rampBWave, set.rampCWave, set.sawWave,
                         set.fxWave,   set.triWave,   set.noiseWave, set.zeroWave};
  for (std::size_t i = 0; i < 8; ++i) {
    SCOPED_TRACE(WAVEFORM_FILES[i]);
    ASSERT_NE(slots[i], nullptr);
    EXPECT_EQ(slots[i]->name, WAVEFORM_FILES[i]);
    EXPECT_EQ(slots[i]->channelCount, 1);
    // 8372 Hz over a 64-frame cycle: rate 1.0 sounds C3 (130.81 Hz).
    EXPECT_EQ(slots[i]->sampleRate, 8372);
    EXPECT_EQ(slots[i]->FrameCount(), slots[i] == set.noiseWave ? 65536 : 64);
  }
  for (std::int16_t v : set.zeroWave->samples) EXPECT_EQ(v, 0);
}

TEST_F(WaveformSetTest, RampPlusShiftedSawIsAPulseWhoseWidthFollowsTheShift) {
  // The saw starts half a cycle on, so the pair starts as a square wave (no
  // shift, width 32) and a shift moves the width from there.
  for (auto [shift, width] : {std::pair{0, 32}, {4, 36}, {16, 48}, {48, 16}, {60, 28}}) {
    SCOPED_TRACE(shift);
    std::vector<int> sum;
    for (int i = 0; i < 64; ++i) {
      sum.push_back(set.rampWave->samples[static_cast<std::size_t>(i)] +
                    set.sawWave->samples[static_cast<std::size_t>((i + shift) % 64)]);
    }
    // Two levels (give or take rounding), the upper one for `width` frames.
    const int low = *std::min_element(sum.begin(), sum.end());
    const int high = *std::max_element(sum.begin(), sum.end());
    int upper = 0;
    for (int v : sum) {
      EXPECT_TRUE(std::abs(v - low) <= 1 || std::abs(v - high) <= 1) << v;
      if (std::abs(v - high) <= 1) ++upper;
    }
    EXPECT_EQ(upper, width);
  }
}

TEST_F(WaveformSetTest, PrimaryWavesSoundDifferent) {
  const std::vector<std::pair<const char*, Sound>> waves = {{"ramp", set.rampWave},
                                                            {"ramp_b", set.rampBWave},
                                                            {"ramp_c", set.rampCWave},
                                                            {"fx2b", set.fxWave},
                                                            {"tri", set.triWave}};
  for (std::size_t a = 0; a < waves.size(); ++a) {
    for (std::size_t b = a + 1; b < waves.size(); ++b) {
      const std::vector<double> x = Spectrum(waves[a].second), y = Spectrum(waves[b].second);
      double distance = 0.0;
      for (std::size_t h = 0; h < x.size(); ++h) distance += std::fabs(x[h] - y[h]);
      EXPECT_GT(distance, 0.1) << waves[a].first << " and " << waves[b].first;
    }
  }
}

TEST_F(WaveformSetTest, NoiseHasNoShortRepetition) {
  const std::vector<std::int16_t>& noise = set.noiseWave->samples;
  std::set<std::vector<std::int16_t>> windows;
  for (std::size_t at = 0; at + 16 <= noise.size(); at += 16) {
    windows.emplace(noise.begin() + static_cast<long>(at),
                    noise.begin() + static_cast<long>(at) + 16);
  }
  EXPECT_EQ(windows.size(), noise.size() / 16);  // no block of 16 frames comes back
}

}  // namespace
}  // namespace player
