#include "song/undo.h"

namespace song {

void SeedUndo(UndoHistory& history, const Song& song) {
  // Slot 0 is the current snapshot: the new song, with nothing older to go
  // back to.
  for (int k = 0; k < COLUMN_COUNT; ++k) {
    for (int s = 0; s < 16; ++s) history.undoRings[k][s] = song.columns[k];
  }
  history.undoIndex = 0;
  history.undoDepth = 0;
}

void PushUndo(UndoHistory& history, const Song& song, int reset) {
  if (reset != 0) {
    // A load starts a new history: nothing before it can be put back.
    history.undoIndex = 1;
    history.undoDepth = 0;
  } else {
    history.undoIndex += 1;
    if (history.undoIndex == UNDO_SLOTS) history.undoIndex = 0;
    // Once the ring is full, the new snapshot takes the oldest one's slot.
    if (history.undoDepth < UNDO_SLOTS - 1) history.undoDepth += 1;
  }
  // References only: the column texts are immutable and shared.
  for (int k = 0; k < COLUMN_COUNT; ++k) {
    history.undoRings[k][history.undoIndex] = song.columns[k];
  }
}

void UndoEdit(UndoHistory& history, Song& song) {
  // One snapshot back, across the wrap, while the ring holds an older one; at
  // the oldest, the same snapshot is put back again.
  if (history.undoDepth > 0) {
    history.undoIndex = history.undoIndex == 0 ? UNDO_SLOTS - 1 : history.undoIndex - 1;
    history.undoDepth -= 1;
  }
  for (int k = 0; k < COLUMN_COUNT; ++k) {
    song.columns[k] = history.undoRings[k][history.undoIndex];
  }
}

}  // namespace song
