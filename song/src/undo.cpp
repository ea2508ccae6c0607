#include "song/undo.h"

namespace song {

void SeedUndo(UndoHistory& history, const Song& song) {
  // Slots 0 to 15 start out as the new song, so that an undo before the first
  // note entry puts the new song back from slot 1.
  for (int k = 0; k < COLUMN_COUNT; ++k) {
    for (int s = 0; s < 16; ++s) history.undoRings[k][s] = song.columns[k];
  }
}

void PushUndo(UndoHistory& history, const Song& song, int reset) {
  if (reset != 0) {
    history.undoIndex = 1;
  } else {
    history.undoIndex += 1;
    if (history.undoIndex == UNDO_SLOTS) history.undoIndex = 0;
  }
  // References only: the column texts are immutable and shared.
  for (int k = 0; k < COLUMN_COUNT; ++k) {
    history.undoRings[k][history.undoIndex] = song.columns[k];
  }
}

void UndoEdit(UndoHistory& history, Song& song) {
  // Slot 1 is the floor: stepping down never reaches slot 0, so a wrapped ring
  // goes back to the oldest snapshot still held rather than to slot 31.
  history.undoIndex -= 1;
  if (history.undoIndex <= 0) history.undoIndex = 1;
  for (int k = 0; k < COLUMN_COUNT; ++k) {
    song.columns[k] = history.undoRings[k][history.undoIndex];
  }
}

}  // namespace song
