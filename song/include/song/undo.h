// Undo snapshots of the sixteen song columns: sixteen rings of 32 slots. A
// snapshot holds references to the immutable column texts, never copies.
// The snapshot in slot undoIndex is the current one; the undoDepth slots
// below it, counted down across the wrap, hold the older ones that an undo
// can still reach: at most 31, none past a load or the editor's start.
#pragma once

#include <array>

#include "song/song.h"

namespace song {

constexpr int UNDO_SLOTS = 32;

struct UndoHistory {
  std::array<std::array<String, UNDO_SLOTS>, COLUMN_COUNT> undoRings;
  int undoIndex = 0;  // slot of the current snapshot
  int undoDepth = 0;  // older snapshots still held below it, 0 to 31
};

// Fills slots 0 to 15 of every ring with the song's columns (the editor's
// start); slot 0 is the current snapshot, with nothing older.
void SeedUndo(UndoHistory& history, const Song& song);
// Snapshot of the current columns; reset != 0 (a load) restarts at slot 1
// with nothing older.
void PushUndo(UndoHistory& history, const Song& song, int reset);
// Puts back the snapshot taken before the current one, or the oldest held
// again when there is none.
void UndoEdit(UndoHistory& history, Song& song);

}  // namespace song
