// Undo snapshots of the sixteen song columns: sixteen rings of 32 slots. A
// snapshot holds references to the immutable column texts, never copies.
#pragma once

#include <array>

#include "song/song.h"

namespace song {

constexpr int UNDO_SLOTS = 32;

struct UndoHistory {
  std::array<std::array<String, UNDO_SLOTS>, COLUMN_COUNT> undoRings;
  int undoIndex = 0;
};

// Fills slots 0 to 15 of every ring with the song's columns (the editor's start).
void SeedUndo(UndoHistory& history, const Song& song);
// Snapshot of the current columns; reset != 0 restarts at slot 1.
void PushUndo(UndoHistory& history, const Song& song, int reset);
// Puts the previous snapshot back; slot 1 is the floor.
void UndoEdit(UndoHistory& history, Song& song);

}  // namespace song
