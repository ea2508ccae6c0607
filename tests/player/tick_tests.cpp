// PlayTick and the row step, checked through the recorded channel operations,
// float for float. Most songs run at speed 1: call 1 is the silent row step on
// row -1, and call r + 2 reads row r.
#include <gmock/gmock.h>

#include "player_fixture.h"

namespace player_test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using Kind = ChannelOp::Kind;

class PlayTickTest : public PlayerTest {};

// With speed s, the first 2s - 1 calls write only the sixteen gain and rate values and start
// nothing, and call 2s reads row 0. For example, speed 4 gives 8 calls, and only the eighth plays.
// The loop reuses the fixture's song, so every pass sets the same fields again.
TEST_F(PlayTickTest, FirstRowStepIsSilentAndRowZeroComesAtTwiceTheSpeed) {
  for (int speed : {4, 1, 3}) {
    SCOPED_TRACE(speed);
    tune.speed = speed;
    // 288 rows, nine patterns' worth, which reaches past position 7.
    tune.songLength = 32 * 9;
    // Position 7 plays pattern 3, so its row 0 is song row 96 and rowBase ends at 96.
    tune.positionList[7] = 3;
    // WAV 4 pairs tri_64 on channel 1 with zero_64 on its secondary, channel 5.
    SetInstrument(1, {.wav = 4, .env = 8});
    Cells(1, 3 * 32, u'i', u'8', u'1');
    auto p = Start(7);
    const std::vector<Ops> calls = Ticks(*p, 2 * speed);
    for (int i = 0; i < 2 * speed - 1; ++i) {
      EXPECT_THAT(Starts(calls[i]), IsEmpty()) << "call " << i + 1;
      // Eight gains and eight rates are written on every call, even one that starts nothing.
      EXPECT_EQ(calls[i].size(), 16u);
    }
    EXPECT_THAT(Starts(calls.back()),
                ElementsAre("play 1 wav/tri_64.wav", "play 5 wav/zero_64.wav"));
    EXPECT_EQ(p->position, 7);
    EXPECT_EQ(p->rowBase, 96);
    // row already names the next row to read, and tick is back at 0 after the row step.
    EXPECT_EQ(p->row, 1);
    EXPECT_EQ(p->tick, 0);
  }
}

TEST_F(PlayTickTest, EveryCallWritesEightGainsThenEightRatesInPairOrder) {
  auto p = Start();
  const Ops ops = Tick(*p);
  std::vector<std::pair<Kind, int>> order;
  for (const ChannelOp& op : ops) order.emplace_back(op.kind, op.channel);
  std::vector<std::pair<Kind, int>> expected;
  for (Kind kind : {Kind::kGain, Kind::kRate}) {
    // Each primary channel n is followed by its secondary n + 4.
    for (int channel : {1, 5, 2, 6, 3, 7, 4, 8}) expected.emplace_back(kind, channel);
  }
  EXPECT_EQ(order, expected);
  for (int channel = 1; channel <= 8; ++channel) {
    EXPECT_EQ(Gain(ops, channel), 0.0f);
    // Note 0 at octave 0: two octaves below rate 1.0, as the single-precision ratio gives it.
    EXPECT_EQ(Rate(ops, channel), 0.24999971687793732f);
  }
}

// The expected gains fit gain = digit / 8 - envLevel, where envLevel grows by 1 / (8 * ENV) per
// call and stops at 1. For example, digit 8 with ENV 1 gives 1 - 0.125 = 0.875 on the row-step
// call. Digit 9 sustains at 0.125 and F at 0.875.
TEST_F(PlayTickTest, EnvelopeGainSequences) {
  struct Case {
    char16_t digit;
    int env;
    std::vector<float> gains;  // from the note's row-step call on
  };
  const Case cases[] = {
      {u'8', 1, {0.875f, 0.75f, 0.625f, 0.5f, 0.375f, 0.25f, 0.125f, 0.0f, 0.0f, 0.0f}},
      {u'4', 1, {0.375f, 0.25f, 0.125f, 0.0f, 0.0f, 0.0f}},
      {u'9', 1, {1.0f, 0.875f, 0.75f, 0.625f, 0.5f, 0.375f, 0.25f, 0.125f, 0.125f, 0.125f}},
      {u'F', 1, {1.75f, 1.625f, 1.5f, 1.375f, 1.25f, 1.125f, 1.0f, 0.875f, 0.875f, 0.875f}},
      {u'8', 0, {0.0f, 0.0f, 0.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << char(c.digit) << " ENV " << c.env);
    SetInstrument(1, {.env = c.env});
    Cells(2, 0, u'i', c.digit, u'1');
    auto p = Start();
    // The first call is the silent row step on row -1, so index 1 is the note's row step.
    const std::vector<Ops> calls = Ticks(*p, 1 + static_cast<int>(c.gains.size()));
    std::vector<float> primary, secondary;
    for (std::size_t i = 1; i < calls.size(); ++i) {
      primary.push_back(Gain(calls[i], 2));
      secondary.push_back(Gain(calls[i], 6));
    }
    EXPECT_THAT(primary, ElementsAreArray(c.gains));
    // The secondary of the pair gets the same gain as the primary on every call.
    EXPECT_EQ(secondary, primary);
  }
}

TEST_F(PlayTickTest, EnvelopeCutSilencesUntilTheNextVolumeDigit) {
  // Digit 4 is volume 0.5. After four steps of 0.125 the gain is 0, and the next call cuts the
  // note.
  SetInstrument(1, {.env = 1});
  Cells(1, 0, u'i', u'4', u'1');
  Cells(1, 8, u'w', u'0', u'1');  // a note without a volume digit after the cut
  Cells(1, 12, u'e', u'2', u'1');
  auto p = Start();
  const std::vector<Ops> calls = Ticks(*p, 15);
  EXPECT_EQ(Gain(calls[4], 1), 0.0f);
  EXPECT_EQ(Gain(calls[5], 1), 0.0f);  // the fifth call of the note cuts it
  EXPECT_EQ(p->volume[0], 0.25f);      // set again by the digit of row 12
  // Row 8 is read at call index 9. Its volume cell '0' counts as no digit, so the cut note stays
  // silent and nothing starts.
  EXPECT_THAT(Starts(calls[9]), IsEmpty());
  EXPECT_EQ(Gain(calls[9], 1), 0.0f);
  EXPECT_THAT(Starts(calls[13]), ElementsAre("play 1 wav/ramp_64.wav", "play 5 wav/saw_64.wav"));
  // Row 12 restarts the pair (default WAV 3: ramp and saw) at 0.25 less one step.
  EXPECT_EQ(Gain(calls[13], 1), 0.125f);
}

TEST_F(PlayTickTest, EnvelopeThatOvershootsOneSustainsSlightlyAboveItsDigit) {
  // At speed 4, 70 calls cover 17.5 rows of the 32-row pattern.
  tune.speed = 4;  // 60 calls stay within the pattern
  SetInstrument(1, {.env = 5});
  Cells(1, 0, u'i', u'9', u'1');
  auto p = Start();
  const std::vector<Ops> calls = Ticks(*p, 70);
  // ENV 5 steps by 0.025. The float sum passes 1 at its 41st step and stops there, at 1.0249996.
  // The gain is then 1.125 minus that level.
  EXPECT_EQ(p->envLevel[0], 1.0249996185302734f);
  EXPECT_EQ(Gain(calls.back(), 1), 0.10000038146972656f);
}

// The expected rates fit 2^((code + 12 * octave - 24) / 12). For example, 'q' (code 12) at octave
// 2 gives 2^1, and 'y' (code 0) at octave 0 gives 2^-2, each rounded as single precision.
TEST_F(PlayTickTest, RatesOfPlainNotes) {
  struct Case {
    char16_t note, octave;
    float rate;
  };
  const Case cases[] = {
      {u'i', u'0', 1.0f},
      {u'y', u'2', 1.0f},
      {u'q', u'2', 2.0000011920928955f},  // the single-precision ratio to the 12th
      {u'y', u'0', 0.24999971687793732f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << char(c.note) << char(c.octave));
    // ENV 255 makes the step so small that the note sounds through all three calls.
    SetInstrument(1, {.env = 255});
    Cells(4, 0, c.note, u'8', u'1', c.octave);
    auto p = Start();
    const std::vector<Ops> calls = Ticks(*p, 3);
    EXPECT_EQ(Rate(calls[1], 4), c.rate);
    EXPECT_EQ(Rate(calls[1], 8), c.rate);
    // The rate holds on the call after the row step.
    EXPECT_EQ(Rate(calls[2], 4), c.rate);
  }
}

// The offsets show that SPD calls are spent on each of 0, step1 and step2 in turn. RPT 1 plays the
// cycle once and then stays at 0, and SPD 0 holds step2. AMT scales the steps by AMT / 15, so step
// 12 at AMT 7 gives 5.6.
TEST_F(PlayTickTest, ArpeggioSequences) {
  struct Case {
    const char* what;
    InstrumentParams instrument;
    std::vector<float> offsets;  // from the note's row-step call on
  };
  const Case cases[] = {
      {"SPD 2",
       {.amt = 15, .env = 255, .spd = 2, .step1 = 4, .step2 = 7},
       {0, 0, 4, 4, 7, 7, 0, 0, 4, 4, 7, 7, 0}},
      {"SPD 2, RPT 1",
       {.rpt = 1, .amt = 15, .env = 255, .spd = 2, .step1 = 4, .step2 = 7},
       {0, 0, 4, 4, 7, 7, 0, 0, 0, 0, 0, 0, 0}},
      {"SPD 1, RPT 1",
       {.rpt = 1, .amt = 15, .env = 255, .spd = 1, .step1 = 4, .step2 = 7},
       {0, 4, 7, 0, 0, 0}},
      {"SPD 0", {.amt = 15, .env = 255, .spd = 0, .step1 = 4, .step2 = 7}, {7, 7, 7, 7}},
      {"SPD 0, RPT 1",
       {.rpt = 1, .amt = 15, .env = 255, .spd = 0, .step1 = 4, .step2 = 7},
       {7, 7, 7, 7}},
      {"AMT 7, step 12",
       {.amt = 7, .env = 255, .spd = 1, .step1 = 12, .step2 = 0},
       {0, 5.599999904632568f, 0, 0, 5.599999904632568f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetInstrument(1, c.instrument);
    Cells(1, 0, u'i', u'8', u'1');
    auto p = Start();
    // This skips the silent first row step, so offsets start at the note's row-step call.
    Tick(*p);
    std::vector<float> offsets;
    for (std::size_t i = 0; i < c.offsets.size(); ++i) {
      Tick(*p);
      offsets.push_back(p->arpOffset[0]);
    }
    EXPECT_THAT(offsets, ElementsAreArray(c.offsets));
  }
}

TEST_F(PlayTickTest, ArpeggioMovesBothRatesInSemitones) {
  SetInstrument(1, {.amt = 15, .env = 255, .spd = 1, .step1 = 4, .step2 = 7});
  Cells(1, 0, u'i', u'8', u'1');
  auto p = Start();
  const std::vector<Ops> calls = Ticks(*p, 4);
  // These are 2^0, 2^(4/12) and 2^(7/12) in single precision, for the arpeggio offsets 0, 4 and 7.
  const float expected[] = {1.0f, 1.2599213123321533f, 1.4983075857162476f};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Rate(calls[1 + i], 1), expected[i]);
    EXPECT_EQ(Rate(calls[1 + i], 5), expected[i]);
  }
}

// SWP 0 never turns the direction. SWP 2 turns it every three calls.
TEST_F(PlayTickTest, SweepDirectionSequences) {
  struct Case {
    int swp;
    std::vector<int> directions;  // from the note's row-step call on
  };
  const Case cases[] = {
      {2, {1, 1, 1, -1, -1, -1, 1, 1, 1, -1, -1, -1}},
      {5, {1, 1, 1, 1, 1, 1, 1, -1, -1, -1, -1, -1, -1, -1, -1, 1}},
      {0, {1, 1, 1, 1}},
      {1, {0, -1, -1, -1, -1, -1}},  // keeps a new player's 0 in its first tick
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.swp);
    // Instrument 0 alike, so that the silent first row step sweeps the same way.
    SetInstrument(0, {.swp = c.swp, .env = 255});
    SetInstrument(1, {.swp = c.swp, .env = 255});
    Cells(1, 0, u'i', u'8', u'1');
    auto p = Start();
    Tick(*p);
    std::vector<int> directions;
    for (std::size_t i = 0; i < c.directions.size(); ++i) {
      Tick(*p);
      // This is read after each call, starting with the note's row step.
      directions.push_back(p->lfoDirection[0]);
    }
    EXPECT_THAT(directions, ElementsAreArray(c.directions));
  }
}

// On the row-step call the secondary is detuned by PWM / 800 = 0.01. By the fourth call of the
// note it sits 0.01 below instead, while the primary stays at 1.0.
TEST_F(PlayTickTest, PulseWidthDetunesTheSecondaryByPwmOver800) {
  SetInstrument(1, {.pwm = 8, .swp = 2, .env = 255});
  Cells(3, 0, u'i', u'8', u'1');
  auto p = Start();
  const std::vector<Ops> calls = Ticks(*p, 5);
  EXPECT_EQ(p->pwm[2], 8.0f);
  EXPECT_EQ(Rate(calls[1], 3), 1.0f);
  EXPECT_EQ(Rate(calls[1], 7), 1.0099999904632568f);  // 1 + 0.009999999776482582
  EXPECT_EQ(Rate(calls[4], 3), 1.0f);
  EXPECT_EQ(Rate(calls[4], 7), 0.9900000095367432f);
}

// At speed 4, row 0 occupies call indices 7 to 10, the slide row 11 to 14, and the next row starts
// at 15. The slide moves the rate by 0.04 per call, and the next row keeps the last value.
TEST_F(PlayTickTest, SlideMovesBothRatesBy0_04PerCallDuringItsRow) {
  struct Case {
    const char* what;
    char16_t code, digit;
    int enable;
    std::vector<float> rates;  // the four calls of the slide row, then the next row's first
  };
  const Case cases[] = {
      {"down",
       u'+',
       u'8',
       1,
       {0.9599999785423279f, 0.9200000166893005f, 0.8799999952316284f, 0.8400000333786011f,
        0.8400000333786011f}},
      {"up",
       u'#',
       u'8',
       1,
       {1.0399999618530273f, 1.0800000429153442f, 1.1200000047683716f, 1.159999966621399f,
        1.159999966621399f}},
      {"muted channel", u'+', u'8', 0, {1.0f, 1.0f, 1.0f, 1.0f, 1.0f}},
      {"cut by its envelope", u'+', u'1', 1, {1.0f, 1.0f, 1.0f, 1.0f, 1.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tune.speed = 4;
    // Digit 1 with ENV 1 gives volume 0.125. That reaches gain 0 on the first call and is cut on
    // the second, all before the slide row.
    SetInstrument(1, {.env = c.digit == u'1' ? 1 : 255});
    Cells(1, 0, u'i', c.digit, u'1');
    Cells(1, 1, c.code);
    auto p = Start();
    // The mute is set before any row is read, so the note row's digit already takes it.
    p->SetChannelEnables(c.enable, 1, 1, 1);
    const std::vector<Ops> calls = Ticks(*p, 16);
    std::vector<float> primary, secondary;
    for (int i = 11; i < 16; ++i) {
      primary.push_back(Rate(calls[i], 1));
      secondary.push_back(Rate(calls[i], 5));
    }
    EXPECT_THAT(primary, ElementsAreArray(c.rates));
    EXPECT_EQ(secondary, primary);
  }
}

TEST_F(PlayTickTest, EnvelopeToPitchLowersTheRateInRateUnits) {
  // tick(k) is the k-th call of the note, and tick(1) is its row step at index 7.
  tune.speed = 4;  // the note's 70 ticks stay within its pattern
  SetInstrument(1, {.e2p = 1, .env = 8});
  Cells(1, 0, u'i', u'8', u'1');
  Cells(2, 0, u'i', u'4', u'1');  // a lower digit: the cut comes first
  auto p = Start();
  const std::vector<Ops> calls = Ticks(*p, 7 + 70);
  auto tick = [&](int k) { return calls[static_cast<std::size_t>(6 + k)]; };  // k from 1
  for (int k = 1; k <= 64; ++k) {
    // With ENV 8 the level grows by 1/64 per call. E2P takes it straight off the rate, so these
    // sums are exact in float.
    EXPECT_EQ(Rate(tick(k), 1), 1.0f - static_cast<float>(k) / 64.0f) << "tick " << k;
    EXPECT_EQ(Rate(tick(k), 5), Rate(tick(k), 1));
  }
  EXPECT_EQ(Rate(tick(64), 1), 0.0f);
  // Channel 1 stays at 0 through tick 70. Channel 2, with half the volume, is cut one call after
  // its gain reaches 0 at tick 32.
  EXPECT_EQ(Rate(tick(70), 1), 0.0f);
  EXPECT_EQ(Rate(tick(32), 2), 0.5f);
  EXPECT_EQ(Rate(tick(33), 2), 1.0f);  // cut: envLevel and e2pLevel back to 0
  EXPECT_EQ(p->e2pLevel[1], 0.0f);
}

TEST_F(PlayTickTest, EndCodeEndsThePatternAndTheSongWraps) {
  tune.songLength = 64;
  tune.positionList[1] = 1;
  Cells(2, 5, u'-');
  SetInstrument(1, {.wav = 6, .env = 8});
  // WAV 6 is fx2b. Row 5 is read at call index 6, together with the end cell on channel 2.
  Cells(1, 5, u'i', u'8', u'1');  // the end row's other cells still act
  auto p = Start();
  const std::vector<Ops> calls = Ticks(*p, 7);
  EXPECT_THAT(Starts(calls[6]), ElementsAre("play 1 wav/fx2b.wav", "play 5 wav/zero_64.wav"));
  // After the end row the next row to read is row 0 of position 1, which plays pattern 1 (rowBase
  // 32).
  EXPECT_EQ(p->row, 0);
  EXPECT_EQ(p->position, 1);
  EXPECT_EQ(p->rowBase, 32);
  // songLength 64 is two positions, so after pattern 1 the song wraps to position 0.
  Ticks(*p, 32);  // all of pattern 1
  EXPECT_EQ(p->position, 0);
  EXPECT_EQ(p->row, 0);
}

TEST_F(PlayTickTest, PositionsPast255ContinueAtZero) {
  tune.songLength = 64;
  // At speed 1 each call after the first reads row 0 of a new position, and that row ends the
  // pattern at once.
  Cells(1, 0, u'-');  // every position plays pattern 0, which ends at once
  auto p = Start(250);
  std::vector<int> positions;
  for (int i = 0; i < 10; ++i) {
    p->PlayTick();
    positions.push_back(p->position);
  }
  // Past 255 the position goes to 0. From there the 64-row length wraps 1 back to 0.
  EXPECT_THAT(positions, ElementsAre(250, 251, 252, 253, 254, 255, 0, 1, 0, 1));
}

TEST_F(PlayTickTest, LegatoChangesPitchAndRestartsTheEnvelopeWithoutRestartingSamples) {
  // ENV 4 steps by 1/32 per call.
  SetInstrument(1, {.env = 4});
  Cells(1, 0, u'i', u'8', u'1');
  Cells(1, 3, u'q');
  auto p = Start();
  const std::vector<Ops> calls = Ticks(*p, 6);
  // Row 0's third call: 1 - 3/32.
  EXPECT_EQ(Gain(calls[3], 1), 0.90625f);
  EXPECT_THAT(Starts(calls[4]), IsEmpty());
  // The legato row restarts envLevel, so the gain is volume 1.0 less one step of 1/32.
  EXPECT_EQ(Gain(calls[4], 1), 0.96875f);             // volume less one envelope step
  EXPECT_EQ(Rate(calls[4], 1), 0.4999997317790985f);  // "q" at octave 0
  EXPECT_EQ(Rate(calls[4], 5), 0.4999997317790985f);
}

TEST_F(PlayTickTest, NoteOffStopsThePairWhileGainAndRateGoOn) {
  for (int enable : {1, 0}) {
    SCOPED_TRACE(enable);
    SetInstrument(1, {.env = 255});
    Cells(1, 0, u'i', u'8', u'1');
    // The note-off row carries digit 8, so when muted it takes the mute before it is acted on.
    Cells(1, 2, u'<', u'8');
    Cells(1, 4, u'w', u'8', u'1');
    auto p = Start();
    const std::vector<Ops> calls = Ticks(*p, 3);
    p->SetChannelEnables(enable, 1, 1, 1);
    const Ops off = Tick(*p);
    if (enable) {
      EXPECT_THAT(Starts(off), ElementsAre("stop 1", "stop 5"));
    } else {
      EXPECT_THAT(Starts(off), IsEmpty());  // muted: volume 0, nothing is called
    }
    // Gains and rates are still written, and the stops are added on top of them.
    EXPECT_EQ(off.size(), 16u + Starts(off).size());
    EXPECT_EQ(p->note[0], 24.0f);  // no note start
    p->SetChannelEnables(1, 1, 1, 1);
    // These calls read rows 3 and 4. Row 4's digit ends the mute, and the pair starts again.
    const std::vector<Ops> after = Ticks(*p, 2);
    EXPECT_THAT(Starts(after[1]), ElementsAre("play 1 wav/ramp_64.wav", "play 5 wav/saw_64.wav"));
  }
}

TEST_F(PlayTickTest, MuteActsAtTheNextVolumeDigitAndLastsUntilAnotherAfterUnmuting) {
  SetInstrument(1, {.env = 255});
  Cells(1, 0, u'i', u'8', u'1');
  Cells(1, 4, u'w', u'8', u'1');
  Cells(1, 6, u'e', u'0', u'1');
  Cells(1, 8, u'r', u'8', u'1');
  auto p = Start();
  Ticks(*p, 2);
  p->SetChannelEnables(0, 1, 1, 1);
  // Rows 1 and 2 are read with no new digit, so the mute has not acted yet.
  std::vector<Ops> calls = Ticks(*p, 2);
  EXPECT_GT(Gain(calls[1], 1), 0.9f);  // still sounding
  // Row 4's digit 8 applies the mute: nothing starts and the gain is 0.
  calls = Ticks(*p, 2);
  EXPECT_THAT(Starts(calls[1]), IsEmpty());
  EXPECT_EQ(Gain(calls[1], 1), 0.0f);
  p->SetChannelEnables(1, 1, 1, 1);
  // Rows 5 and 6 are read. Row 6's volume cell '0' counts as no digit, so the channel stays silent
  // after unmuting.
  calls = Ticks(*p, 2);
  EXPECT_THAT(Starts(calls[1]), IsEmpty());  // a note without a digit stays silent
  EXPECT_EQ(Gain(calls[1], 5), 0.0f);
  // Row 8's digit brings the sound back.
  calls = Ticks(*p, 2);
  EXPECT_THAT(Starts(calls[1]), ElementsAre("play 1 wav/ramp_64.wav", "play 5 wav/saw_64.wav"));
}

TEST_F(PlayTickTest, RowWithoutInstrumentKeepsTheLastInstrumentOctaveAndPwm) {
  SetInstrument(1, {.wav = 4, .pwm = 8, .env = 255});
  SetInstrument(2, {.wav = 9, .env = 255});  // WAV outside 1..7 keeps the pair
  Cells(1, 0, u'i', u'8', u'1', u'1');
  // Instrument cell '0' means no instrument. The note takes octave 1 and PWM 8 from row 0, which
  // gives 'q' (12) + 12 = 24 and rate 1.0.
  Cells(1, 2, u'q', u'8', u'0', u'3');
  Cells(1, 4, u'i', u'8', u'2', u'0');
  Cells(1, 6, u'i', u'8', u'1', u'4');  // note value 48: no sample, but the new pitch
  auto p = Start();
  // Index 3 reads row 2.
  std::vector<Ops> calls = Ticks(*p, 4);
  EXPECT_THAT(Starts(calls[3]), ElementsAre("play 1 wav/tri_64.wav", "play 5 wav/zero_64.wav"));
  EXPECT_EQ(Rate(calls[3], 1), 1.0f);  // "q" in octave 1, the last instrument row's octave
  EXPECT_EQ(Rate(calls[3], 5), 1.0099999904632568f);
  EXPECT_EQ(p->lastInstrument[0], 1);
  EXPECT_EQ(p->octave[0], 1);
  // These calls read rows 3 to 6. Row 4's WAV 9 keeps tri and zero, and the pair still starts.
  calls = Ticks(*p, 4);
  EXPECT_THAT(Starts(calls[1]), ElementsAre("play 1 wav/tri_64.wav", "play 5 wav/zero_64.wav"));
  EXPECT_THAT(Starts(calls[3]), IsEmpty());
  EXPECT_EQ(p->note[0], 24.0f);
  EXPECT_EQ(p->octave[0], 4);
  // Row 6 starts nothing and note[0] stays 24, yet the rate is four octaves up: 2^4 in single
  // precision.
  EXPECT_EQ(Rate(calls[3], 1), 16.000036239624023f);
}

TEST_F(PlayTickTest, CellReadersFollowTheDigitRules) {
  // Volume and instrument cells are hexadecimal, lower case too; the octave
  // cell is decimal, so "a" there reads 0.
  SetInstrument(10, {.wav = 7, .env = 255});
  // The volume 'a' reads 10, so 10 / 8 = 1.25. The instrument 'a' reads 10, whose WAV 7 plays
  // hnoise.
  Cells(1, 0, u'i', u'a', u'a', u'a');
  Cells(2, 0, u'Y', u'8', u'a', u'1');  // upper case is no note key: code 0
  auto p = Start();
  const std::vector<Ops> calls = Ticks(*p, 2);
  EXPECT_EQ(p->volume[0], 1.25f);
  EXPECT_EQ(p->rowInstrument[0], 10);
  EXPECT_EQ(p->rowOctave[0], 0);
  EXPECT_EQ(p->code[1], 0.0f);
  // 'Y' reads as code 0, and at octave 1 that gives 2^-1.
  EXPECT_EQ(Rate(calls[1], 2), 0.4999997317790985f);  // note 0 at octave 1
  EXPECT_THAT(Starts(calls[1]), ElementsAre("play 1 wav/hnoise.wav", "play 5 wav/zero_64.wav",
                                            "play 2 wav/hnoise.wav", "play 6 wav/zero_64.wav"));
}

}  // namespace
}  // namespace player_test
