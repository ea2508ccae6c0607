/*
 * Loads the eight waveform sounds into one set, then picks a pair of them for a waveform number.
 * Selection reads only the set that LoadWaveformSet returns, so that load comes first.
 */
#include "player/waveform_set.h"

#include <array>
#include <utility>

namespace player {

WaveformSet LoadWaveformSet(platform::Files& files) {
  WaveformSet set;
  // Slots in WAVEFORM_FILES order.
  Sound* slots[] = {&set.rampWave, &set.rampBWave, &set.rampCWave, &set.sawWave,
                    &set.fxWave,   &set.triWave,   &set.noiseWave, &set.zeroWave};
  // Each file's sound lands in the slot at its own index.
  for (std::size_t i = 0; i < WAVEFORM_FILES.size(); ++i) {
    *slots[i] = platform::LoadSound(files, WAVEFORM_FILES[i]);
  }
  return set;
}

bool WAVE_SELECTION(const WaveformSet& set, int waveform, Sound& primary, Sound& secondary) {
  // Waves 1 to 3 pair a ramp with the detuned saw (the pulse-width voices);
  // the others pair their wave with silence.
  using Slot = Sound WaveformSet::*;
  static constexpr std::array<std::pair<Slot, Slot>, 7> kPairs = {{
      {&WaveformSet::rampBWave, &WaveformSet::sawWave},
      {&WaveformSet::rampCWave, &WaveformSet::sawWave},
      {&WaveformSet::rampWave, &WaveformSet::sawWave},
      {&WaveformSet::triWave, &WaveformSet::zeroWave},
      {&WaveformSet::rampBWave, &WaveformSet::zeroWave},
      {&WaveformSet::fxWave, &WaveformSet::zeroWave},
      {&WaveformSet::noiseWave, &WaveformSet::zeroWave},
  }};
  // Numbers outside 1 to 7, including 0, return false and leave primary and secondary as they
  // were; waveform 4, for example, reads entry 3, the triangle paired with silence.
  if (waveform < 1 || waveform > static_cast<int>(kPairs.size())) return false;
  const auto& [first, second] = kPairs[static_cast<std::size_t>(waveform - 1)];
  primary = set.*first;
  secondary = set.*second;
  return true;
}

}  // namespace player
