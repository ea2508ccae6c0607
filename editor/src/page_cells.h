// How the editing steps address the page: the cursor's song channel, that
// channel's four columns, and one-cell writes. The page is the 32 cells from
// rowBase + row of every column; cursor row R is page row R - 1.
#pragma once

#include <array>

#include "platform/text.h"
#include "song/note_codes.h"
#include "song/song.h"

namespace editor {

// Odd cursor columns are note columns, even ones volume columns.
constexpr int CursorChannel(int cursorColumn) { return (cursorColumn + 1) / 2; }

// The channel's columns in the order the row and block steps take them.
enum ChannelCell { NOTE_CELL = 0, VOLUME_CELL = 1, INSTRUMENT_CELL = 2, OCTAVE_CELL = 3 };
constexpr std::array<int, 4> ChannelColumns(int channel) {
  return {song::NoteColumnIndex(channel), song::VolumeColumnIndex(channel),
          song::InstrumentColumnIndex(channel), song::OctaveColumnIndex(channel)};
}

// Replaces the cell at a 0-based index by one unit. A cell outside the column,
// or an empty text (read from outside a column or a short buffer), writes
// nothing: no write may change a column's length.
inline void WriteCell(song::Song& tune, int column, int index, const platform::String& text) {
  platform::String& cells = tune.columns[static_cast<std::size_t>(column)];
  if (index < 0 || index >= cells.Length() || text.Length() != 1) return;
  cells = song::ReplaceChar(cells, index + 1, text);
}

}  // namespace editor
