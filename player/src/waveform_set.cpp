#include "player/waveform_set.h"

namespace player {

WaveformSet LoadWaveformSet(platform::Files& files) {
  WaveformSet set;
  // Slots in WAVEFORM_FILES order.
  Sound* slots[] = {&set.rampWave, &set.rampBWave, &set.rampCWave, &set.sawWave,
                    &set.fxWave,   &set.triWave,   &set.noiseWave, &set.zeroWave};
  for (std::size_t i = 0; i < WAVEFORM_FILES.size(); ++i) {
    *slots[i] = platform::LoadSound(files, WAVEFORM_FILES[i]);
  }
  return set;
}

bool WAVE_SELECTION(const WaveformSet& set, int waveform, Sound& primary, Sound& secondary) {
  // Waves 1 to 3 pair a ramp with the detuned saw (the pulse-width voices);
  // the others pair their wave with silence.
  switch (waveform) {
    case 1:
      primary = set.rampBWave;
      secondary = set.sawWave;
      return true;
    case 2:
      primary = set.rampCWave;
      secondary = set.sawWave;
      return true;
    case 3:
      primary = set.rampWave;
      secondary = set.sawWave;
      return true;
    case 4:
      primary = set.triWave;
      secondary = set.zeroWave;
      return true;
    case 5:
      primary = set.rampBWave;
      secondary = set.zeroWave;
      return true;
    case 6:
      primary = set.fxWave;
      secondary = set.zeroWave;
      return true;
    case 7:
      primary = set.noiseWave;
      secondary = set.zeroWave;
      return true;
    default:
      return false;
  }
}

}  // namespace player
