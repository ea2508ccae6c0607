// nebbPlay: one playback run of a song, read from a song file, driving sample
// channels 1 to 8 (song channel c on c and c + 4) once per update.
#pragma once

#include "platform/services.h"
#include "player/waveform_set.h"

namespace player {

// Stops sample channels 1, 2, 3, 4, 6, 5, 8, 7, in that order.
void StopAllChannels(platform::SampleChannels& channels);

class nebbPlay {
 public:
  // An idle player: every default, nothing loaded, no channel touched.
  explicit nebbPlay(platform::Services& services);

  // Loads the waveform set, then the song file at path (relative to the data
  // folder). "1" on success, "Loading Failed!" when the file gave no data.
  platform::String LoadSongFile(const platform::String& path);
  void SetChannelEnables(int enable1, int enable2, int enable3, int enable4);
  void StopPlayback();
  void SetStartPosition(int position);
  void PlayTick();

 private:
  platform::Services* services_;
};

}  // namespace player
