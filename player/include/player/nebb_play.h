// nebbPlay: one playback run of a song, read from a song file, driving sample
// channels 1 to 8 (song channel c on c and c + 4) once per update.
//
// The editor constructs an idle player, calls LoadSongFile("songs/tmp.dat"),
// and on "1" StopPlayback then SetStartPosition; while playing it calls
// SetChannelEnables and PlayTick once per update. Fields are public so that
// tests can inspect the voice state; per-channel arrays are indexed by song
// channel - 1. All sound arithmetic is single precision in the order written.
#pragma once

#include <array>

#include "platform/services.h"
#include "player/voice_steps.h"
#include "player/waveform_set.h"
#include "song/song.h"

namespace player {

using platform::String;

// Stops sample channels 1, 2, 3, 4, 6, 5, 8, 7, in that order.
void StopAllChannels(platform::SampleChannels& channels);

// Starts the pair of sample channels of one song channel (songChannel on the
// primary, songChannel + 4 on the secondary), or stops both for the note-off
// code. noteValue is the note code - NOTE_BASE + 12 * noteOctave; a
// volumeDigit below 1 or a note value above MAX_NOTE_VALUE starts nothing.
// Empty sounds are skipped. Used by the tick and by the editor's key preview.
void PlayNote(const Sound& primary, int noteValue, int songChannel, int loop,
              const Sound& secondary, int volumeDigit, int noteOctave,
              platform::SampleChannels& channels);

class nebbPlay {
 public:
  static constexpr int CHANNELS = song::CHANNEL_COUNT;
  template <typename T>
  using PerChannel = std::array<T, CHANNELS>;

  // An idle player: every default, nothing loaded, no channel touched.
  explicit nebbPlay(platform::Services& services);

  // Loads the waveform set, then the song file at path (relative to the data
  // folder). "1" on success, "Loading Failed!" when the file gave no data.
  String LoadSongFile(const String& path);
  void SetChannelEnables(int enable1, int enable2, int enable3, int enable4);
  // tick 0, position 0, rowBase 0, row -1, then StopAllChannels.
  void StopPlayback();
  // Sets position only; the next row step computes rowBase.
  void SetStartPosition(int position);
  // One update: a row step every speed calls, then the tick step.
  void PlayTick();

  // Song copy, as LoadSongFile read it.
  PerChannel<String> noteColumn, volumeColumn, instrumentColumn, octaveColumn;
  std::array<int, song::POSITION_COUNT> positionList{};
  std::array<int, song::INSTRUMENT_TABLE_SIZE> instrumentTable{};
  int speed = 4;
  int songLength = 32;

  // Sequencer.
  int tick = 0;
  int row = 0;
  int rowBase = 0;
  int position = 0;

  // Row state.
  PerChannel<int> rowInstrument{};
  PerChannel<float> volume{};
  PerChannel<int> rowOctave{};
  PerChannel<float> pwm{};
  PerChannel<int> lastInstrument{};
  PerChannel<int> octave{};

  // Voice state.
  PerChannel<float> code{};
  PerChannel<float> prevCode{};
  PerChannel<float> note{};
  PerChannel<float> arpOffset{};
  PerChannel<float> slide{};
  PerChannel<int> arpCounter{};
  PerChannel<int> lfoCounter{};
  PerChannel<float> envLevel{};
  PerChannel<int> noteTicks{};
  PerChannel<int> e2p{};
  PerChannel<float> e2pLevel{};
  PerChannel<int> lfoDirection{};

  // Samples and channel switches.
  WaveformSet waveforms;
  PerChannel<Sound> primarySample, secondarySample;
  PerChannel<float> channelEnable{1.0f, 1.0f, 1.0f, 1.0f};

 private:
  void RowStep();
  void TickStep();

  platform::Services* services_;
};

}  // namespace player
