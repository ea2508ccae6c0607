// The song as the editor holds it: sixteen column texts of one unit per song
// row, the position list, the instrument table, the descriptions, length,
// speed and name.
//
// Column k (0 to 15): 0-3 note columns of channels 1-4, 4-7 volume columns,
// 8-11 instrument columns, 12-15 octave columns. The song file and the undo
// rings use this order. Row r of pattern p is unit p * 32 + r.
#pragma once

#include <array>

#include "platform/text.h"

namespace song {

using platform::String;

constexpr int PATTERN_COUNT = 256;
constexpr int PAGE_ROWS = 32;
constexpr int COLUMN_CELLS = PATTERN_COUNT * PAGE_ROWS;  // 8192
constexpr int POSITION_COUNT = 256;
constexpr int CHANNEL_COUNT = 4;
constexpr int COLUMN_COUNT = 16;
constexpr int INSTRUMENT_TABLE_SIZE = 255;  // eight entries per instrument
constexpr int SAVED_TABLE_ENTRIES = 249;    // what the song file carries
constexpr int DESCRIPTION_COUNT = 32;       // entry i describes instrument i, 1 to 31
constexpr int SAVED_DESCRIPTIONS = 31;
constexpr int DESCRIPTION_LENGTH = 21;
constexpr int SONG_NAME_MAX = 32;

// Column numbers of channel 1 to 4.
constexpr int NoteColumnIndex(int channel) { return channel - 1; }
constexpr int VolumeColumnIndex(int channel) { return 4 + channel - 1; }
constexpr int InstrumentColumnIndex(int channel) { return 8 + channel - 1; }
constexpr int OctaveColumnIndex(int channel) { return 12 + channel - 1; }

// The empty cell of column k: "." in note columns, "0" in the others.
constexpr char16_t EmptyCell(int column) { return column < 4 ? u'.' : u'0'; }

struct Song {
  std::array<String, COLUMN_COUNT> columns;  // empty until NewSongColumns fills them
  std::array<int, POSITION_COUNT> positionList{};
  int songLength = 32;  // rows: positions times 32
  int speed = 4;        // ticks per row
  std::array<int, INSTRUMENT_TABLE_SIZE> instrumentTable{};
  std::array<String, DESCRIPTION_COUNT> descriptions;
  String songName;

  String& noteColumn(int channel) { return columns[NoteColumnIndex(channel)]; }
  String& volumeColumn(int channel) { return columns[VolumeColumnIndex(channel)]; }
  String& instrumentColumn(int channel) { return columns[InstrumentColumnIndex(channel)]; }
  String& octaveColumn(int channel) { return columns[OctaveColumnIndex(channel)]; }
};

// The columns of a new song: 8192 "." in each note column, 8192 "0" elsewhere.
std::array<String, COLUMN_COUNT> NewSongColumns();

}  // namespace song
