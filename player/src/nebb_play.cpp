#include "player/nebb_play.h"

#include "song/note_codes.h"
#include "song/song_file.h"

namespace player {

namespace {

// Song channel c (0-based here) sounds on sample channels c + 1 and c + 5.
constexpr int SECONDARY_OFFSET = 4;

// A volume or instrument cell, by the song library's digit rule.
int HexCell(const String& column, int index) { return song::HexValue(song::CellAt(column, index)); }

// An octave cell is read as a decimal integer: a one-unit cell is a digit
// or nothing (letters that HexValue would take count 0 here).
int DecimalCell(const String& column, int index) {
  const char16_t unit = column.At(index);
  return unit >= u'0' && unit <= u'9' ? unit - u'0' : 0;
}

}  // namespace

void StopAllChannels(platform::SampleChannels& channels) {
  // Primaries in order, then the secondaries pairwise swapped: the order the
  // editor and the player have always stopped them in.
  for (int channel : {1, 2, 3, 4, 6, 5, 8, 7}) channels.Stop(channel);
}

void PlayNote(const Sound& primary, int noteValue, int songChannel, int loop,
              const Sound& secondary, int volumeDigit, int noteOctave,
              platform::SampleChannels& channels) {
  // The note-off code, 128 - NOTE_BASE + 12 * octave.
  if (noteValue == 12 * noteOctave + 104) {
    channels.Stop(songChannel);
    channels.Stop(songChannel + SECONDARY_OFFSET);
  }
  if (noteValue > MAX_NOTE_VALUE || volumeDigit < 1) return;
  if (primary && !primary->samples.empty()) channels.Play(primary, songChannel, loop != 0);
  if (secondary && !secondary->samples.empty()) {
    channels.Play(secondary, songChannel + SECONDARY_OFFSET, loop != 0);
  }
}

nebbPlay::nebbPlay(platform::Services& services) : services_(&services) {}

String nebbPlay::LoadSongFile(const String& path) {
  // The waveforms load first, whether or not the song file can be read.
  waveforms = LoadWaveformSet(services_->files);
  // The song library's reader, bounded as the editor's load is: units past
  // the end of a damaged file read 0. Only the player's copy changes; the
  // descriptions are not kept.
  const std::optional<song::SongFileData> read = song::ReadSongFile(services_->files, path);
  if (!read) return song::STATUS_LOADING_FAILED;
  const song::SongFileData& file = *read;
  songLength = file.lengthPositions * song::PAGE_ROWS;
  speed = file.speed;
  for (int c = 0; c < CHANNELS; ++c) {
    noteColumn[c] = file.columns[song::NoteColumnIndex(c + 1)];
    volumeColumn[c] = file.columns[song::VolumeColumnIndex(c + 1)];
    instrumentColumn[c] = file.columns[song::InstrumentColumnIndex(c + 1)];
    octaveColumn[c] = file.columns[song::OctaveColumnIndex(c + 1)];
  }
  positionList = file.positionList;
  // Entries past what the file carries keep their values.
  for (int i = 0; i < song::SAVED_TABLE_ENTRIES; ++i) instrumentTable[i] = file.instrumentTable[i];
  return "1";
}

void nebbPlay::SetChannelEnables(int enable1, int enable2, int enable3, int enable4) {
  channelEnable = {static_cast<float>(enable1), static_cast<float>(enable2),
                   static_cast<float>(enable3), static_cast<float>(enable4)};
}

void nebbPlay::StopPlayback() {
  tick = 0;
  position = 0;
  rowBase = 0;
  row = -1;
  StopAllChannels(services_->channels);
}

void nebbPlay::SetStartPosition(int newPosition) { position = newPosition; }

void nebbPlay::PlayTick() {
  if (tick == speed - 1) {
    RowStep();  // ends with tick = 0
  } else {
    tick = tick + 1;
  }
  TickStep();
}

void nebbPlay::RowStep() {
  const int idx = rowBase + row;
  // Each numbered stage runs for all four channels before the next: the
  // order of the channel operations depends on it.
  for (int c = 0; c < CHANNELS; ++c) {
    code[c] = static_cast<float>(song::KeyCode(noteColumn[c], idx));
    if (code[c] < static_cast<float>(song::CODE_SLIDE_DOWN)) {
      note[c] = code[c];
      arpOffset[c] = 0.0f;
      slide[c] = 0.0f;
      arpCounter[c] = 0;
      lfoCounter[c] = 0;
      envLevel[c] = 0.0f;
      noteTicks[c] = 0;
    }
  }
  for (int c = 0; c < CHANNELS; ++c) rowInstrument[c] = HexCell(instrumentColumn[c], idx);
  PerChannel<int> digit{};
  for (int c = 0; c < CHANNELS; ++c) {
    digit[c] = HexCell(volumeColumn[c], idx);
    if (digit[c] != 0) volume[c] = static_cast<float>(digit[c]) * VOLUME_STEP * channelEnable[c];
  }
  for (int c = 0; c < CHANNELS; ++c) rowOctave[c] = DecimalCell(octaveColumn[c], idx);
  for (int c = 0; c < CHANNELS; ++c) {
    // Instrument 0 takes part too: its WAV entry usually keeps the pair.
    const Instrument instrument{instrumentTable, rowInstrument[c]};
    WAVE_SELECTION(waveforms, instrument.WAV(), primarySample[c], secondarySample[c]);
  }
  for (int c = 0; c < CHANNELS; ++c) {
    if (rowInstrument[c] != 0) {
      pwm[c] = static_cast<float>(Instrument{instrumentTable, rowInstrument[c]}.PWM());
    }
  }
  for (int c = 0; c < CHANNELS; ++c) {
    if (volume[c] == 0.0f) continue;
    const int noteValue = static_cast<int>((code[c] - static_cast<float>(NOTE_BASE)) +
                                           static_cast<float>(12 * rowOctave[c]));
    PlayNote(primarySample[c], noteValue, c + 1, 1, secondarySample[c], digit[c], rowOctave[c],
             services_->channels);
  }
  for (int c = 0; c < CHANNELS; ++c) {
    if (rowInstrument[c] != 0) lastInstrument[c] = rowInstrument[c];
  }
  for (int c = 0; c < CHANNELS; ++c) {
    if (rowInstrument[c] != 0) octave[c] = rowOctave[c];
  }
  prevCode = code;

  bool patternEnds = false;
  for (int c = 0; c < CHANNELS; ++c) {
    if (code[c] == static_cast<float>(song::CODE_END)) patternEnds = true;
  }
  auto advancePosition = [this] {
    position = position + 1;
    if (position == songLength / song::PAGE_ROWS) position = 0;
    // Past the last entry of the position list play goes on at its start.
    if (position < 0 || position >= song::POSITION_COUNT) position = 0;
  };
  if (patternEnds) {
    advancePosition();
    row = 0;
  } else {
    row = row + 1;
    if (row >= song::PAGE_ROWS) {
      advancePosition();
      row = 0;
    }
  }
  rowBase = positionList[static_cast<std::size_t>(position)] * song::PAGE_ROWS;
  tick = 0;
}

void nebbPlay::TickStep() {
  platform::SampleChannels& channels = services_->channels;

  // Envelope.
  for (int c = 0; c < CHANNELS; ++c) {
    const Instrument instrument{instrumentTable, lastInstrument[c]};
    if (envLevel[c] < 1.0f) {
      // An ENV of 0 makes the step infinite: the channel is cut at once.
      envLevel[c] = envLevel[c] + EnvelopeIncrement(instrument.ENV());
    }
    if (volume[c] - envLevel[c] < 0.0f) {
      volume[c] = 0.0f;
      envLevel[c] = 0.0f;
    }
  }
  for (int c = 0; c < CHANNELS; ++c) {
    const float gain = volume[c] - envLevel[c];
    channels.SetGain(c + 1, gain);
    channels.SetGain(c + 1 + SECONDARY_OFFSET, gain);
  }

  // Envelope to pitch.
  for (int c = 0; c < CHANNELS; ++c) {
    e2p[c] = Instrument{instrumentTable, lastInstrument[c]}.E2P();
    e2pLevel[c] = e2p[c] != 0 ? envLevel[c] : 0.0f;
  }

  // Arpeggio, then the pulse-width sweep.
  for (int c = 0; c < CHANNELS; ++c) {
    const Instrument instrument{instrumentTable, lastInstrument[c]};
    ArpeggioStep(instrument, arpCounter[c], noteTicks[c], arpOffset[c]);
  }
  for (int c = 0; c < CHANNELS; ++c) {
    SweepStep(Instrument{instrumentTable, lastInstrument[c]}, lfoCounter[c], lfoDirection[c]);
  }

  // Slide, by the volume the envelope left.
  for (int c = 0; c < CHANNELS; ++c) {
    if (prevCode[c] == static_cast<float>(song::CODE_SLIDE_DOWN)) {
      slide[c] = slide[c] - (8.0f * volume[c]) * SLIDE_STEP;
    }
    if (prevCode[c] == static_cast<float>(song::CODE_SLIDE_UP)) {
      slide[c] = (8.0f * volume[c]) * SLIDE_STEP + slide[c];
    }
  }

  // Rates. The power is taken once per song channel: evaluated for each of
  // the pair it gives the same value.
  for (int c = 0; c < CHANNELS; ++c) {
    const float x =
        ((note[c] - static_cast<float>(NOTE_BASE)) + static_cast<float>(12 * octave[c])) +
        arpOffset[c];
    const float p = PitchPower(x);
    const float pitchDrop = static_cast<float>(e2p[c]) * e2pLevel[c];
    channels.SetRate(c + 1, (p + slide[c]) - pitchDrop);
    channels.SetRate(
        c + 1 + SECONDARY_OFFSET,
        ((pwm[c] / PWM_DIVISOR) * static_cast<float>(lfoDirection[c]) + (slide[c] + p)) -
            pitchDrop);
  }
}

}  // namespace player
