#include "song/undo.h"

#include <gtest/gtest.h>

#include "song/note_codes.h"
#include "text_printer.h"

namespace song {
namespace {

// An editor's song and undo rings right after its start.
class UndoWalk : public ::testing::Test {
 protected:
  void SetUp() override {
    song.columns = NewSongColumns();
    SeedUndo(history, song);
    newSong = song.columns;
  }

  // A note entry in editing mode: the cells are written, then the snapshot.
  void NoteEntry(int row, char16_t key) {
    Write(NoteColumnIndex(1), row, key);
    Write(InstrumentColumnIndex(1), row, u'1');
    PushUndo(history, song, 0);
  }
  // A change that takes no snapshot (volume digit, transpose, paste).
  void Write(int column, int row, char16_t unit) {
    song.columns[column] =
        ReplaceChar(song.columns[column], row + 1, String(std::u16string(1, unit)));
  }

  Song song;
  UndoHistory history;
  std::array<String, COLUMN_COUNT> newSong;
};

TEST_F(UndoWalk, SeedFillsSlotsZeroToFifteenWithTheNewSong) {
  EXPECT_EQ(history.undoIndex, 0);
  for (int k = 0; k < COLUMN_COUNT; ++k) {
    for (int s = 0; s < UNDO_SLOTS; ++s) {
      if (s < 16) {
        EXPECT_TRUE(history.undoRings[k][s].SharesBufferWith(song.columns[k])) << k << "/" << s;
      } else {
        EXPECT_TRUE(history.undoRings[k][s].Empty()) << k << "/" << s;
      }
    }
  }
}

TEST_F(UndoWalk, UndoRightAfterTheStartPutsBackTheNewSong) {
  Write(VolumeColumnIndex(2), 5, u'9');  // a volume digit takes no snapshot
  UndoEdit(history, song);
  EXPECT_EQ(history.undoIndex, 1);
  EXPECT_EQ(song.columns, newSong);
}

TEST_F(UndoWalk, ThreeEntriesWalkDownToSlotOneAndStop) {
  NoteEntry(0, u'q');
  const auto afterFirst = song.columns;
  Write(VolumeColumnIndex(1), 3, u'F');  // lost with the entry that follows it
  NoteEntry(1, u'w');
  const auto afterSecond = song.columns;
  NoteEntry(2, u'e');
  EXPECT_EQ(history.undoIndex, 3);

  UndoEdit(history, song);
  EXPECT_EQ(history.undoIndex, 2);
  EXPECT_EQ(song.columns, afterSecond);
  UndoEdit(history, song);
  EXPECT_EQ(history.undoIndex, 1);
  EXPECT_EQ(song.columns, afterFirst);
  EXPECT_EQ(CellAt(song.columns[VolumeColumnIndex(1)], 3), "0");
  UndoEdit(history, song);
  EXPECT_EQ(history.undoIndex, 1);
  EXPECT_EQ(song.columns, afterFirst);
}

TEST_F(UndoWalk, LoadIsTheFloor) {
  NoteEntry(0, u'q');
  Write(NoteColumnIndex(3), 7, u'<');  // the "loaded" song
  PushUndo(history, song, 1);
  const auto loaded = song.columns;
  NoteEntry(1, u'w');
  const auto afterFirst = song.columns;
  NoteEntry(2, u'e');

  UndoEdit(history, song);
  EXPECT_EQ(song.columns, afterFirst);
  UndoEdit(history, song);
  EXPECT_EQ(song.columns, loaded);
  UndoEdit(history, song);
  EXPECT_EQ(song.columns, loaded);
  EXPECT_EQ(history.undoIndex, 1);
}

TEST_F(UndoWalk, WrapPastSlotThirtyOneStepsBackToSlotOne) {
  PushUndo(history, song, 1);
  const auto loaded = song.columns;
  for (int i = 0; i < 30; ++i) NoteEntry(i, NOTE_KEYS[i % NOTE_KEY_COUNT]);
  EXPECT_EQ(history.undoIndex, 31);
  NoteEntry(30, u'p');
  EXPECT_EQ(history.undoIndex, 0);

  UndoEdit(history, song);
  EXPECT_EQ(history.undoIndex, 1);
  EXPECT_EQ(song.columns, loaded);
}

TEST_F(UndoWalk, EntryAfterAnUndoWritesTheSlotAbove) {
  NoteEntry(0, u'q');
  NoteEntry(1, u'w');
  NoteEntry(2, u'e');
  UndoEdit(history, song);
  UndoEdit(history, song);  // back at slot 1
  NoteEntry(5, u'r');
  EXPECT_EQ(history.undoIndex, 2);
  const auto afterNew = song.columns;
  NoteEntry(6, u't');
  UndoEdit(history, song);
  EXPECT_EQ(song.columns, afterNew);
}

TEST_F(UndoWalk, SnapshotsShareTheColumnTextsAndTouchNothingElse) {
  song.positionList[3] = 7;
  song.instrumentTable[9] = 5;
  song.descriptions[2] = "bass";
  song.songLength = 96;
  song.speed = 6;
  song.songName = "x.dat";
  NoteEntry(0, u'q');
  for (int k = 0; k < COLUMN_COUNT; ++k) {
    EXPECT_TRUE(history.undoRings[k][1].SharesBufferWith(song.columns[k])) << k;
  }
  const Song before = song;
  NoteEntry(1, u'w');
  UndoEdit(history, song);
  for (int k = 0; k < COLUMN_COUNT; ++k) {
    EXPECT_TRUE(song.columns[k].SharesBufferWith(history.undoRings[k][1])) << k;
  }
  EXPECT_EQ(song.positionList, before.positionList);
  EXPECT_EQ(song.instrumentTable, before.instrumentTable);
  EXPECT_EQ(song.descriptions, before.descriptions);
  EXPECT_EQ(song.songLength, 96);
  EXPECT_EQ(song.speed, 6);
  EXPECT_EQ(song.songName, "x.dat");
}

}  // namespace
}  // namespace song
