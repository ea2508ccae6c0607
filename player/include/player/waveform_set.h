// The eight waveform samples and the table that picks an instrument's pair.
#pragma once

#include <array>

#include "platform/services.h"

namespace player {

using platform::Sound;

// Load order and paths, relative to the data folder.
inline constexpr std::array<const char*, 8> WAVEFORM_FILES = {
    "wav/ramp_64.wav", "wav/ramp_b_64.wav", "wav/ramp_c_64.wav", "wav/saw_64.wav",
    "wav/fx2b.wav",    "wav/tri_64.wav",    "wav/hnoise.wav",    "wav/zero_64.wav"};

struct WaveformSet {
  Sound rampWave, rampBWave, rampCWave, sawWave, fxWave, triWave, noiseWave, zeroWave;
};

// Loads the eight files in WAVEFORM_FILES order; a file that cannot be loaded
// leaves its slot empty.
WaveformSet LoadWaveformSet(platform::Files& files);

// The primary and secondary sample of WAV value 1 to 7; false (and nothing
// written) for any other value.
bool WAVE_SELECTION(const WaveformSet& set, int waveform, Sound& primary, Sound& secondary);

}  // namespace player
