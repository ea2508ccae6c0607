// The player's loudest mix, heard through OpenAL Soft's loopback device: four
// channel pairs at the largest gain the player sets, each at its narrowest
// pulse and all in phase, stay within full scale, and a chord at volume F is
// louder than the same chord at volume 8 by the ratio of their gains, so
// nothing limits or clips, also on a device configured like a sound card.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/desktop/openal_channels.h"
#include "player/player_fixture.h"

namespace player_test {
namespace {

using platform::OpenAlChannels;
using Output = OpenAlChannels::LoopbackOutput;

constexpr int kFrequency = 44100;
constexpr int kUpdateFrames = kFrequency / 50;
// The largest gain the player sets: volume digit F, 15 * 0.125, before the
// envelope has taken anything off.
constexpr float kLargestGain = 1.875f;

float Peak(const std::vector<float>& out) {
  float peak = 0.0f;
  for (float v : out) peak = std::fmax(peak, std::fabs(v));
  return peak;
}

int WavePeak(const platform::Sound& wave) {
  int peak = 0;
  for (std::int16_t v : wave->samples) peak = std::max(peak, std::abs(static_cast<int>(v)));
  return peak;
}

class OutputHeadroomTest : public PlayerTest {
 protected:
  // The same note with the same volume digit on all four channels in row 0:
  // the four pairs start in the same update, in phase. The longest envelope
  // the editor sets (ENV 255) keeps the gain near the volume; PWM 15 with
  // SWP 0 narrows the pulse through every width in one direction, the
  // narrowest (shift 0) about 0.2 s after the start.
  void Chord(char16_t note, char16_t octave, char16_t volume, int wav) {
    SetInstrument(1, {.wav = wav, .pwm = 15, .env = 255});
    for (int channel = 1; channel <= 4; ++channel) Cells(channel, 0, note, volume, u'1', octave);
  }

  // The updates from the chord's row step on, rendered one after the other.
  std::vector<float> Play(Output output, int updates) {
    auto channels = OpenAlChannels::OpenLoopback(kFrequency, output);
    EXPECT_NE(channels, nullptr) << "this OpenAL has no ALC_SOFT_loopback";
    if (channels == nullptr) return {};
    platform::Services services{hp.files, hp.dialogs, *channels, hp.canvas, hp.input, hp.timer};
    auto p = StartOn(services);
    p->PlayTick();  // the silent row step on row -1
    channels->Render(kUpdateFrames);
    std::vector<float> out;
    for (int i = 0; i < updates; ++i) {
      p->PlayTick();
      const std::vector<float> block = channels->Render(kUpdateFrames);
      out.insert(out.end(), block.begin(), block.end());
    }
    primaryPeak = WavePeak(p->primarySample[0]);
    secondaryPeak = WavePeak(p->secondarySample[0]);
    EXPECT_EQ(channels->TakeError(), 0);
    return out;
  }

  int primaryPeak = 0, secondaryPeak = 0;
};

TEST_F(OutputHeadroomTest, FourPairsAtTheLargestGainAndNarrowestPulseStayWithinFullScale) {
  struct Case {
    int wav;
    char16_t note, octave;
  };
  // Every pulse-width pair, at the lowest note, C3 (rate 1.0) and the highest note.
  for (const Case& c : {Case{1, u'y', u'0'}, Case{2, u'y', u'0'}, Case{3, u'y', u'0'},
                        Case{1, u'i', u'0'}, Case{2, u'i', u'0'}, Case{3, u'i', u'0'},
                        Case{1, u'p', u'3'}, Case{2, u'p', u'3'}, Case{3, u'p', u'3'}}) {
    SCOPED_TRACE(testing::Message() << "WAV " << c.wav << ", note " << static_cast<char>(c.note)
                                    << " at octave " << static_cast<char>(c.octave));
    Chord(c.note, c.octave, u'F', c.wav);
    const float peak = Peak(Play(Output::kMixer, 20));
    const float bound = 4 * kLargestGain * (primaryPeak + secondaryPeak) / 32768.0f;
    EXPECT_LE(peak, 1.0f);
    // The fixture does reach the worst case: the pulses narrow to a spike of
    // both waves' peaks, in all four pairs at once.
    EXPECT_GT(peak, 0.9f * bound);
  }
}

TEST_F(OutputHeadroomTest, AChordAtVolumeFRendersThatOfVolume8TimesTheirRatio) {
  // Float output shows the mixer's own levels; the 16-bit output with its
  // limiter would squash or clip a mix over full scale and so change the ratio.
  for (Output output : {Output::kMixer, Output::kDevice}) {
    SCOPED_TRACE(output == Output::kMixer ? "mixer" : "device");
    Chord(u'q', u'2', u'8', 1);
    const std::vector<float> soft = Play(output, 1);
    Chord(u'q', u'2', u'F', 1);
    const std::vector<float> loud = Play(output, 1);
    ASSERT_EQ(soft.size(), loud.size());
    EXPECT_GT(Peak(loud), 0.25f);  // a chord that fills half of full scale, no near-silence
    // The envelope's first step takes 0.125 / 255 off both gains, which moves
    // their ratio from 15 / 8 by 0.025%; 16-bit output adds its dither.
    const float dither = output == Output::kMixer ? 0.0f : 3.0f / 32768;
    int off = 0;
    for (std::size_t i = 0; i < soft.size(); ++i) {
      if (std::fabs(loud[i] - 1.875f * soft[i]) > 4e-4f * std::fabs(loud[i]) + 1e-6f + dither) {
        ++off;
      }
    }
    EXPECT_EQ(off, 0) << "of " << soft.size() << " samples";
  }
}

}  // namespace
}  // namespace player_test
