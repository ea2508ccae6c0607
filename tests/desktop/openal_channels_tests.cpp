// The OpenAL sample channels, heard through OpenAL Soft's loopback device:
// the rendered output is the mixer's own, sample for sample.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>

#include "platform/desktop/openal_channels.h"
#include "platform/disk_files.h"

namespace platform {
namespace {

constexpr int kFrequency = 44100;
constexpr int kUpdateFrames = kFrequency / 50;  // one update of the editor

Sound Constant(std::int16_t value, int channels = 1, std::int16_t right = 0) {
  auto data = std::make_shared<SampleData>();
  data->name = "constant";
  data->sampleRate = kFrequency;
  data->channelCount = channels;
  for (int i = 0; i < 64; ++i) {
    data->samples.push_back(value);
    if (channels == 2) data->samples.push_back(right);
  }
  return data;
}

float Left(const std::vector<float>& out, int frame) {
  return out[2 * static_cast<std::size_t>(frame)];
}
float Right(const std::vector<float>& out, int frame) {
  return out[2 * static_cast<std::size_t>(frame) + 1];
}

float Peak(const std::vector<float>& out) {
  float peak = 0.0f;
  for (float v : out) peak = std::fmax(peak, std::fabs(v));
  return peak;
}

// The fundamental from the rising zero crossings of the left side.
double Frequency(const std::vector<float>& out) {
  double first = -1.0, last = -1.0;
  int crossings = 0;
  for (int i = 1; i < static_cast<int>(out.size() / 2); ++i) {
    const float a = Left(out, i - 1), b = Left(out, i);
    if (a < 0.0f && b >= 0.0f) {
      const double at = (i - 1) + a / (a - b);
      if (crossings == 0) first = at;
      last = at;
      ++crossings;
    }
  }
  return crossings < 2 ? 0.0 : (crossings - 1) * kFrequency / (last - first);
}

class OpenAlLoopbackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    channels = OpenAlChannels::OpenLoopback(kFrequency);
    ASSERT_NE(channels, nullptr) << "this OpenAL has no ALC_SOFT_loopback";
    ASSERT_TRUE(channels->HasDevice());
  }
  void TearDown() override {
    if (channels) {
      EXPECT_EQ(channels->TakeError(), 0);
    }
  }
  std::unique_ptr<OpenAlChannels> channels;
};

TEST_F(OpenAlLoopbackTest, GainOneIsTheSamplesOwnLevelOnBothSides) {
  channels->Play(Constant(16384), 1, true);
  channels->Play(Constant(-8192, 2, 4096), 2, true);
  const std::vector<float> out = channels->Render(kUpdateFrames);
  for (int frame : {0, 100, kUpdateFrames - 1}) {
    EXPECT_FLOAT_EQ(Left(out, frame), 0.5f - 0.25f);    // mono to both sides, no pan law
    EXPECT_FLOAT_EQ(Right(out, frame), 0.5f + 0.125f);  // stereo side by side
  }
}

TEST_F(OpenAlLoopbackTest, GainActsAtOnceAndAboveOneIsPassedOn) {
  channels->Play(Constant(8192), 3, true);
  channels->Render(kUpdateFrames);
  for (float gain : {0.5f, 1.875f, 0.0f}) {
    SCOPED_TRACE(gain);
    const float before = Left(channels->Render(1), 0);
    channels->SetGain(3, gain);
    const std::vector<float> out = channels->Render(kUpdateFrames);
    // The change is smoothed over the block, starting at its first frame.
    EXPECT_NE(Left(out, 1), before);
    EXPECT_NEAR(Left(out, kUpdateFrames - 1), 0.25f * gain, 1e-3f);
    EXPECT_FLOAT_EQ(Left(channels->Render(16), 15), 0.25f * gain);
  }
}

TEST_F(OpenAlLoopbackTest, GainAndRateSetOnAnIdleChannelAreKeptForItsNextPlay) {
  channels->SetGain(4, 0.25f);
  channels->Stop(4);  // idle: left alone
  channels->Play(Constant(16384), 4, true);
  EXPECT_FLOAT_EQ(Left(channels->Render(kUpdateFrames), 10), 0.125f);
  channels->Stop(4);
  EXPECT_EQ(Peak(channels->Render(kUpdateFrames)), 0.0f);
  channels->Play(Constant(16384), 4, true);
  EXPECT_FLOAT_EQ(Left(channels->Render(kUpdateFrames), 10), 0.125f);  // kept across the stop
}

TEST_F(OpenAlLoopbackTest, StopActsAtOnce) {
  channels->Play(Constant(16384), 1, true);
  channels->Render(kUpdateFrames);
  channels->Stop(1);
  EXPECT_EQ(Peak(channels->Render(kUpdateFrames)), 0.0f);
}

TEST_F(OpenAlLoopbackTest, PlayRestartsAndAnUnloopedSampleEnds) {
  auto data = std::make_shared<SampleData>();
  data->name = "step";
  data->sampleRate = kFrequency;
  data->channelCount = 1;
  data->samples.assign(100, 3276);
  data->samples.insert(data->samples.end(), 100, 9830);
  const Sound step = data;
  channels->Play(step, 6, false);
  std::vector<float> out = channels->Render(300);
  EXPECT_NEAR(Left(out, 50), 0.1f, 1e-4f);
  EXPECT_NEAR(Left(out, 150), 0.3f, 1e-4f);
  EXPECT_EQ(Left(out, 250), 0.0f);  // played once
  channels->Play(step, 6, true);
  channels->Render(150);
  channels->Play(step, 6, true);  // from the beginning again
  out = channels->Render(300);
  EXPECT_NEAR(Left(out, 50), 0.1f, 1e-4f);
  EXPECT_NEAR(Left(out, 250), 0.1f, 1e-4f);  // looped
}

TEST_F(OpenAlLoopbackTest, RateTwoSoundsAnOctaveAboveRateOne) {
  // The generated triangle: rate 1.0 is C3, 130.81 Hz.
  DiskFiles files(NEBB_DATA_DIR);
  const Sound triangle = LoadSound(files, "wav/tri_64.wav");
  ASSERT_NE(triangle, nullptr);
  channels->Play(triangle, 1, true);
  channels->Render(kUpdateFrames);
  const double low = Frequency(channels->Render(kFrequency));
  channels->SetRate(1, 2.0f);
  channels->Render(kUpdateFrames);
  const double high = Frequency(channels->Render(kFrequency));
  // OpenAL Soft steps through a sample in fixed point (12 fraction bits), so
  // pitches land within about 2 cents of the exact ones.
  constexpr double kTwoCents = 0.0012;
  EXPECT_NEAR(low / (8372.0 / 64.0), 1.0, kTwoCents);
  EXPECT_NEAR(high / low, 2.0, 2.0 * kTwoCents);
}

TEST_F(OpenAlLoopbackTest, RateAtOrBelowZeroIsSilentWithoutAnOpenAlError) {
  channels->SetGain(2, 0.5f);
  channels->Play(Constant(16384), 2, true);
  channels->Render(kUpdateFrames);
  for (float rate : {0.0f, -1.5f, std::nanf("")}) {
    SCOPED_TRACE(rate);
    channels->SetRate(2, rate);
    channels->Render(kUpdateFrames);  // fades out within the block
    EXPECT_EQ(Peak(channels->Render(kUpdateFrames)), 0.0f);
    EXPECT_EQ(channels->TakeError(), 0);
  }
  channels->SetRate(2, 1.0f);  // the kept gain comes back
  channels->Render(kUpdateFrames);
  EXPECT_FLOAT_EQ(Left(channels->Render(16), 8), 0.25f);
}

TEST_F(OpenAlLoopbackTest, EmptySoundsAndChannelsOutOfRangeDoNothing) {
  channels->Play(Constant(16384), 7, true);
  channels->Play(nullptr, 7, true);  // stops what played, plays nothing
  EXPECT_EQ(Peak(channels->Render(kUpdateFrames)), 0.0f);
  for (int channel : {-1, 32, 1000}) {
    channels->Play(Constant(16384), channel, true);
    channels->Stop(channel);
    channels->SetGain(channel, 1.0f);
    channels->SetRate(channel, 1.0f);
  }
  channels->Play(Constant(16384), 0, true);
  channels->Play(Constant(16384), 31, true);
  EXPECT_FLOAT_EQ(Left(channels->Render(16), 8), 1.0f);
}

TEST_F(OpenAlLoopbackTest, ASampleKeepsItsBufferOnlyWhileSomethingRefersToIt) {
  Sound first = Constant(100);
  channels->Play(first, 1, true);
  channels->Play(first, 2, true);
  EXPECT_EQ(channels->BufferCount(), 1);  // one buffer per sample
  first.reset();                          // the channels still hold it
  channels->Play(Constant(200), 3, true);
  EXPECT_EQ(channels->BufferCount(), 2);
  const Sound third = Constant(300);
  channels->Play(third, 1, true);
  channels->Play(third, 2, true);  // nothing refers to the first sample now
  EXPECT_EQ(channels->BufferCount(), 2);
}

TEST(OpenAlDevice, OpensTheDefaultDevice) {
  OpenAlChannels channels;  // the tests run with the null output driver
  EXPECT_TRUE(channels.HasDevice());
  channels.SetGain(1, 1.5f);
  channels.Play(Constant(1000), 1, true);
  channels.SetRate(1, -2.0f);
  channels.Stop(1);
  EXPECT_EQ(channels.TakeError(), 0);
}

TEST(OpenAlDeviceDeathTest, WithoutADeviceItSaysSoAndRunsOnSilently) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        setenv("ALSOFT_DRIVERS", "no-such-driver", 1);
        dup2(STDERR_FILENO, STDOUT_FILENO);  // the line goes to standard output
        OpenAlChannels channels;
        channels.Play(Constant(1000), 1, true);
        channels.SetGain(1, 1.0f);
        channels.SetRate(1, 1.0f);
        channels.Stop(1);
        std::exit(channels.HasDevice() ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "(^|\n)OpenAl error: alcOpenDevice failed\n$");
}

}  // namespace
}  // namespace platform
