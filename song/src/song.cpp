#include "song/song.h"

namespace song {

std::array<String, COLUMN_COUNT> NewSongColumns() {
  // One text per kind of cell; columns of a kind share it, as texts are immutable.
  const String notes = String::Repeat(EmptyCell(0), COLUMN_CELLS);
  const String digits = String::Repeat(EmptyCell(4), COLUMN_CELLS);
  std::array<String, COLUMN_COUNT> columns;
  for (int k = 0; k < COLUMN_COUNT; ++k) columns[k] = k < 4 ? notes : digits;
  return columns;
}

}  // namespace song
