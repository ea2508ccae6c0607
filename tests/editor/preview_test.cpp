// The key preview, through the recorded channel operations: the note start on
// the cursor channel's pair and the one voice that sets a gain and two rates on
// all eight sample channels in every update.
#include <gmock/gmock.h>

#include <cmath>
#include <memory>
#include <vector>

#include "editing_fixture.h"
#include "player/nebb_play.h"
#include "song/song_file.h"

namespace editor_test {
namespace {

using editor::MODE_EDITING;
using editor::MODE_STANDBY;
using Kind = ChannelOp::Kind;
using Ops = std::vector<ChannelOp>;

// The single-precision semitone ratio raised to a whole number of semitones.
float RateOf(int semitones) {
  return static_cast<float>(std::pow(static_cast<double>(1.05946314334869384765625f), semitones));
}

// What every update writes: one gain on channels 1 to 8, then the primary
// rate on 1 to 4 and the secondary rate on 5 to 8, pair by pair.
Ops VoiceOps(float gain, float primary, float secondary) {
  Ops ops;
  for (int channel = 1; channel <= 8; ++channel)
    ops.push_back({Kind::kGain, channel, gain, "", false});
  for (int channel = 1; channel <= 4; ++channel) {
    ops.push_back({Kind::kRate, channel, primary, "", false});
    ops.push_back({Kind::kRate, channel + 4, secondary, "", false});
  }
  return ops;
}
ChannelOp Play(int channel, const char* sound) { return {Kind::kPlay, channel, 0.0f, sound, true}; }
ChannelOp Stop(int channel) { return {Kind::kStop, channel, 0.0f, "", false}; }
float ValueOf(const Ops& ops, Kind kind, int channel) {
  for (const ChannelOp& op : ops) {
    if (op.kind == kind && op.channel == channel) return op.value;
  }
  ADD_FAILURE() << "channel " << channel << " not written";
  return -1.0f;
}
Ops Then(Ops first, const Ops& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

class PreviewTest : public EditingTest {
 protected:
  PreviewTest() { SetInstrument(1, {}); }
  // One update that types code (0: nothing) into the note column of a channel;
  // the channel operations of that update.
  Ops Update(int code = 0, int channel = 1) {
    engine.cursorColumn = 2 * channel - 1;
    engine.cursorRow = 1;  // the cursor keys of the next update would wrap it
    Type(code);
    headless.channels.ops.clear();
    EditSteps();
    return headless.channels.ops;
  }
  float GainOf(const Ops& ops) const {
    for (const ChannelOp& op : ops) {
      if (op.kind == Kind::kGain) return op.value;
    }
    ADD_FAILURE() << "no gain written";
    return -1.0f;
  }
};

TEST_F(PreviewTest, QAtOctaveTwoFadesInEightUpdatesToExactlyZero) {
  const float rate = 2.0000011920928955f;
  EXPECT_EQ(Update('q'), Then({Play(1, "wav/ramp_b_64.wav"), Play(5, "wav/saw_64.wav")},
                              VoiceOps(0.875f, rate, rate)));
  for (float gain : {0.75f, 0.625f, 0.5f, 0.375f, 0.25f, 0.125f, 0.0f, 0.0f, 0.0f, 0.0f}) {
    EXPECT_EQ(Update(), VoiceOps(gain, rate, rate));
  }
  EXPECT_EQ(engine.previewVoice.envLevel, 1.0f);
  EXPECT_EQ(engine.lastNoteKey, "q");
}

// Before the first pitch key the voice sounds code 0: rate 1.0 at octave 2.
TEST_F(PreviewTest, WithoutALastNoteKeyTheRateIsThatOfCodeZero) {
  EXPECT_EQ(Update(), VoiceOps(0.875f, 1.0f, 1.0f));
  engine.currentOctave = 0;
  EXPECT_EQ(Update(), VoiceOps(0.75f, RateOf(-24), RateOf(-24)));
}

// The single-precision sums end the envelope after 8 * ENV or 8 * ENV + 1 steps.
TEST_F(PreviewTest, EnvelopeEndsAfterEightTimesEnvSteps) {
  std::vector<int> ends(256);
  for (int env = 1; env <= 255; ++env) {
    SetInstrument(1, {.env = env});
    Update('q');
    int steps = 1;
    while (GainOf(headless.channels.ops) != 0.0f && steps <= 8 * env + 1) {
      headless.channels.ops.clear();
      engine.UpdatePreview();
      ++steps;
    }
    ends[env] = steps;
    EXPECT_TRUE(steps == 8 * env || steps == 8 * env + 1) << "ENV " << env << ": " << steps;
  }
  EXPECT_EQ(ends[1], 8);
  EXPECT_EQ(ends[3], 24);
  EXPECT_EQ(ends[5], 41);
}

TEST_F(PreviewTest, DotResetsTheVoiceInStandbyOnlyAndStartsNothing) {
  for (int mode : {MODE_STANDBY, MODE_EDITING}) {
    SCOPED_TRACE(mode);
    engine.mode = mode;
    Update('w');
    for (int i = 0; i < 8; ++i) Update();
    const Ops ops = Update('.', 3);
    EXPECT_EQ(ops, VoiceOps(mode == MODE_STANDBY ? 0.875f : 0.0f, RateOf(14), RateOf(14)));
    EXPECT_EQ(engine.lastNoteKey, "w");
  }
  EXPECT_EQ(Cells(3, 0), u".000");
}

TEST_F(PreviewTest, NoteOffStopsItsPairAndBecomesThePitch) {
  Update('q', 1);
  for (int i = 0; i < 8; ++i) Update();
  // Note value 104 + 12 * octave: the still-looping pairs sound at it, at full gain.
  const float rate = RateOf(128);
  EXPECT_EQ(Update('<', 2), Then({Stop(2), Stop(6)}, VoiceOps(0.875f, rate, rate)));
  EXPECT_EQ(engine.lastNoteKey, "<");
}

// Characters that are no note key count as code 0: 24 semitones below "y" at
// octave 2, that is rate 1.0.
TEST_F(PreviewTest, CodeZeroCharactersPreviewTheLowestNote) {
  for (int code : {int{'a'}, int{'/'}, int{'|'}, KEY_DELETE_CHAR, int{';'}}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(Update(code, 4), Then({Play(4, "wav/ramp_b_64.wav"), Play(8, "wav/saw_64.wav")},
                                    VoiceOps(0.875f, 1.0f, 1.0f)));
    EXPECT_EQ(engine.lastNoteKey, Unit(static_cast<char16_t>(code)));
  }
}

TEST_F(PreviewTest, OctaveAndInstrumentChangesActOnTheSoundingPreview) {
  SetInstrument(2, {.wav = 4, .pwm = 8, .env = 4});
  Update('q');
  engine.currentOctave = 3;
  EXPECT_EQ(Update(), VoiceOps(0.75f, RateOf(24), RateOf(24)));
  engine.currentInstrument = 2;  // ENV 4 from the same level on; PWM 8 detunes upwards
  EXPECT_EQ(Update(), VoiceOps(0.71875f, RateOf(24), 0.01f + RateOf(24)));
  EXPECT_EQ(engine.previewPwm, 8.0f);
  EXPECT_EQ(Update('e', 2), Then({Play(2, "wav/tri_64.wav"), Play(6, "wav/zero_64.wav")},
                                 VoiceOps(0.96875f, RateOf(28), 0.01f + RateOf(28))));
}

TEST_F(PreviewTest, AWaveOutsideOneToSevenKeepsThePair) {
  Update('q');
  for (int wav : {0, 8, -1}) {
    SetInstrument(1, {.wav = wav});
    const Ops ops = Update('q');
    EXPECT_THAT(ops, testing::Contains(Play(1, "wav/ramp_b_64.wav")));
    EXPECT_EQ(engine.previewPrimary, engine.waves.rampBWave);
    EXPECT_EQ(engine.previewSecondary, engine.waves.sawWave);
  }
}

// At program start the table is all zero: WAV 0 chooses no pair and ENV 0
// ends the envelope in the first step.
TEST_F(PreviewTest, BeforeThePanelSetsTheInstrumentNothingSounds) {
  SetInstrument(1, {.wav = 0, .env = 0});
  const float rate = 2.0000011920928955f;
  EXPECT_EQ(Update('q'), VoiceOps(0.0f, rate, rate));
  EXPECT_EQ(engine.previewVoice.envLevel, 1.0f);
}

// The preview steps its voice as the player steps a channel: with a note at
// volume 1.0 (digit 8) the player's gains and rates on one pair equal the
// preview's on every pair until the envelope ends.
TEST_F(PreviewTest, TheVoiceMovesAsThePlayersChannel) {
  struct Case {
    const char* name;
    Params instrument;
  };
  const Case cases[] = {
      {"arpeggio", {.amt = 15, .env = 20, .spd = 2, .step1 = 4, .step2 = 7}},
      {"arpeggio once", {.rpt = 1, .amt = 15, .env = 20, .spd = 1, .step1 = 4, .step2 = 7}},
      {"speed 0, amount 7", {.amt = 7, .env = 20, .step1 = 12, .step2 = 5}},
      {"sweep 2", {.pwm = 8, .swp = 2, .env = 20}},
      {"sweep 5", {.pwm = 15, .swp = 5, .env = 20}},
      {"sweep 1", {.pwm = 3, .swp = 1, .env = 20}},
      {"envelope to pitch", {.e2p = 3, .env = 8}},
      {"everything",
       {.wav = 2,
        .pwm = 11,
        .rpt = 1,
        .e2p = 1,
        .swp = 3,
        .amt = 9,
        .env = 9,
        .spd = 3,
        .step1 = 12,
        .step2 = 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetInstrument(1, c.instrument);
    SetCells(3, 0, u"u812");
    engine.song.speed = 1;
    // Empty patterns after the note's, so that it is not played again.
    engine.song.songLength = 8 * 32;
    for (int p = 1; p < 8; ++p) engine.song.positionList[p] = 1;
    ASSERT_EQ(song::SaveSong(engine.song, "tmp.dat", 0, headless.services()), "File Saved...");
    player::nebbPlay player(headless.services());
    ASSERT_EQ(player.LoadSongFile("songs/tmp.dat"), "1");
    player.StopPlayback();
    player.SetStartPosition(0);
    player.PlayTick();  // the silent first row step

    // A fresh voice with the sweep direction the player's silent first step left
    // (a note start keeps it in both).
    engine.previewVoice = {};
    engine.previewVoice.lfoDirection = player.lfoDirection[2];
    const int ticks = 8 * c.instrument.env - 1;
    for (int t = 0; t < ticks; ++t) {
      headless.channels.ops.clear();
      player.PlayTick();
      const Ops played = headless.channels.ops;
      const Ops previewed = Update(t == 0 ? 'u' : 0, 3);
      const Ops expected =
          VoiceOps(ValueOf(played, Kind::kGain, 3), ValueOf(played, Kind::kRate, 3),
                   ValueOf(played, Kind::kRate, 7));
      const Ops tail(previewed.end() - 16, previewed.end());
      ASSERT_EQ(tail, expected) << "tick " << t;
    }
  }
}

}  // namespace
}  // namespace editor_test
