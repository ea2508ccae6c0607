#include "player/voice_steps.h"

#include <cmath>
#include <limits>

namespace player {

float EnvelopeIncrement(int env) {
  const float quotient =
      env == 0 ? std::numeric_limits<float>::infinity() : 1.0f / static_cast<float>(env);
  return ENVELOPE_STEP * quotient;
}

void ArpeggioStep(const Instrument& instrument, int& arpCounter, int& noteTicks, float& arpOffset) {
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

void SweepStep(const Instrument& instrument, int& lfoCounter, int& lfoDirection) {
  const int period = SWEEP_TICKS * instrument.SWP();
  const int m = lfoCounter + 1;
  lfoCounter = m;
  // At exactly half the period the direction keeps its value.
  if (m < period / 2) lfoDirection = 1;
  if (m > period / 2) lfoDirection = -1;
  if (m == period) lfoCounter = 0;
  if (period == 0) lfoDirection = 1;
}

float PitchPower(float x) {
  return static_cast<float>(std::pow(static_cast<double>(SEMITONE_RATIO), static_cast<double>(x)));
}

}  // namespace player
