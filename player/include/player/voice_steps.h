// The per-voice arithmetic of one tick, shared by the player's four voices and
// the editor's one-voice key preview, so that a previewed note moves exactly as
// a played one. Single precision in the order written; only the pitch power is
// taken in double precision.
#pragma once

#include <array>
#include <cmath>
#include <limits>

#include "song/song.h"

namespace player {

constexpr int NOTE_BASE = 24;  // note code whose rate is 1.0 at octave 0
// 2^(1/12) rounded to single precision; widened to double for the power.
constexpr float SEMITONE_RATIO = 1.05946314334869384765625f;
constexpr float VOLUME_STEP = 0.125f;
constexpr float ENVELOPE_STEP = 0.125f;
constexpr float SLIDE_STEP = 0.005f;
constexpr float PWM_DIVISOR = 800.0f;
constexpr float ARP_AMOUNT_SCALE = 15.0f;
constexpr int SWEEP_TICKS = 3;
constexpr int MAX_NOTE_VALUE = 43;

// Instrument `number`'s parameters, read from its eight table entries (the
// packed ones as value / 16 and value % 16); an entry outside the table reads 0.
struct Instrument {
  const std::array<int, song::INSTRUMENT_TABLE_SIZE>& table;
  int number;
  int Entry(int k) const {
    const int i = 8 * number + k;
    return i >= 0 && i < song::INSTRUMENT_TABLE_SIZE ? table[static_cast<std::size_t>(i)] : 0;
  }
  int WAV() const { return Entry(0); }
  int PWM() const { return Entry(1); }
  int E2P() const { return Entry(2) % 16; }
  int RPT() const { return Entry(2) / 16; }
  int AMT() const { return Entry(3) % 16; }
  int SWP() const { return Entry(3) / 16; }
  int ENV() const { return Entry(4); }
  int SPD() const { return Entry(5); }
  int arpStep1() const { return Entry(6); }
  int arpStep2() const { return Entry(7); }
};

// What one tick adds to the envelope level: ENVELOPE_STEP * (1 / ENV), the
// quotient in single precision; infinite for an ENV of 0.
inline float EnvelopeIncrement(int env) {
  const float quotient =
      env == 0 ? std::numeric_limits<float>::infinity() : 1.0f / static_cast<float>(env);
  return ENVELOPE_STEP * quotient;
}

// One arpeggio step of a voice: the offset for the counter's position in the
// cycle, then the counter and the ticks since the note start move on.
inline void ArpeggioStep(const Instrument& instrument, int& arpCounter, int& noteTicks,
                         float& arpOffset) {
  const int n = arpCounter;
  const int s = instrument.SPD();
  const float amount = static_cast<float>(instrument.AMT());
  // Three separate tests, so a later match overrides an earlier one: with an
  // SPD of 0 all three match and the second step wins.
  if (n == 0) arpOffset = 0.0f;
  if (n == s) arpOffset = static_cast<float>(instrument.arpStep1()) / ARP_AMOUNT_SCALE * amount;
  if (n == 2 * s) arpOffset = static_cast<float>(instrument.arpStep2()) / ARP_AMOUNT_SCALE * amount;
  arpCounter = n + 1 == SWEEP_TICKS * s ? 0 : n + 1;
  noteTicks = noteTicks + 1;
  // RPT: one cycle after the note start, then the note itself for good.
  if (instrument.RPT() != 0 && SWEEP_TICKS * s < noteTicks) arpCounter = 0;
}

// One pulse-width sweep step of a voice: the detune direction over a period of
// 3 * SWP ticks.
inline void SweepStep(const Instrument& instrument, int& lfoCounter, int& lfoDirection) {
  const int period = SWEEP_TICKS * instrument.SWP();
  const int m = lfoCounter + 1;
  lfoCounter = m;
  // At exactly half the period the direction keeps its value.
  if (m < period / 2) lfoDirection = 1;
  if (m > period / 2) lfoDirection = -1;
  if (m == period) lfoCounter = 0;
  if (period == 0) lfoDirection = 1;
}

// SEMITONE_RATIO raised to x: the power of the widened single-precision values
// in double precision, rounded back to single.
inline float PitchPower(float x) {
  return static_cast<float>(std::pow(static_cast<double>(SEMITONE_RATIO), static_cast<double>(x)));
}

}  // namespace player
