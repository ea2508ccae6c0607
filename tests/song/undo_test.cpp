#include "song/undo.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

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
  EXPECT_EQ(history.undoIndex, 0);
  EXPECT_EQ(song.columns, newSong);
}

// The name of the song right after the k-th note entry of a walk.
std::string AfterEntry(int k) { return std::string(1, 'e').append(std::to_string(k)); }

TEST_F(UndoWalk, EachUndoTakesBackOneEntryAndStopsAtTheOldestSnapshotHeld) {
  // Actions: "load", "entries N" (note entries), "undo N". After each undo
  // the song must be the named state: "new", "loaded" or "eK", the song
  // right after the K-th note entry of the walk.
  struct Walk {
    const char* name;
    std::vector<std::string> actions;
    std::vector<std::string> expected;
  };
  const Walk walks[] = {
      {"start, undo", {"undo 1"}, {"new"}},
      {"start, 1 entry, undo", {"entries 1", "undo 1"}, {"new"}},
      {"3 entries, 4 undos", {"entries 3", "undo 4"}, {"e2", "e1", "new", "new"}},
      {"32 entries, undo", {"entries 32", "undo 1"}, {"e31"}},
      {"33 entries, undo", {"entries 33", "undo 1"}, {"e32"}},
      {"40 entries, 40 undos", {"entries 40", "undo 40"}, {}},
      {"load, 31 entries, undo", {"load", "entries 31", "undo 1"}, {"e30"}},
      {"load, 2 entries, 3 undos", {"load", "entries 2", "undo 3"}, {"e1", "loaded", "loaded"}},
      {"load, 40 entries, 40 undos", {"load", "entries 40", "undo 40"}, {}},
      {"entry after undos, undo",
       {"entries 3", "undo 2", "entries 1", "undo 2"},
       {"e2", "e1", "e1", "new"}},
      {"entries, load, undos", {"entries 5", "load", "entries 1", "undo 2"}, {"loaded", "loaded"}},
  };
  // The 40-entry walks end where the ring's 32 snapshots begin: after the
  // 9th entry, reached by the 31st undo and kept by the nine after it.
  std::vector<std::string> fortyUndos;
  for (int i = 39; i >= 9; --i) fortyUndos.push_back(AfterEntry(i));
  fortyUndos.resize(40, AfterEntry(9));

  for (const Walk& walk : walks) {
    SCOPED_TRACE(walk.name);
    history = UndoHistory{};
    SetUp();
    std::map<std::string, std::array<String, COLUMN_COUNT>> states{{"new", song.columns}};
    std::vector<std::string> expected = walk.expected.empty() ? fortyUndos : walk.expected;
    std::size_t undone = 0;
    int entries = 0;
    for (const std::string& action : walk.actions) {
      const std::size_t space = action.find(' ');
      const std::string verb = action.substr(0, space);
      const int count = space == std::string::npos ? 1 : std::stoi(action.substr(space + 1));
      for (int i = 0; i < count; ++i) {
        if (verb == "load") {
          Write(NoteColumnIndex(4), 100, u'<');
          PushUndo(history, song, 1);
          states["loaded"] = song.columns;
        } else if (verb == "entries") {
          entries += 1;
          NoteEntry(entries, NOTE_KEYS[entries % NOTE_KEY_COUNT]);
          states[AfterEntry(entries)] = song.columns;
        } else {
          UndoEdit(history, song);
          ASSERT_LT(undone, expected.size());
          const std::string& want = expected[undone++];
          ASSERT_TRUE(states.count(want)) << want;
          EXPECT_EQ(song.columns, states[want]) << "undo " << undone << ": expected " << want;
        }
      }
    }
    EXPECT_EQ(undone, expected.size());
  }
}

TEST_F(UndoWalk, CellsChangedWithoutASnapshotGoWithTheEntryThatFollowsThem) {
  NoteEntry(0, u'q');
  const auto afterFirst = song.columns;
  Write(VolumeColumnIndex(1), 3, u'F');  // a volume digit takes no snapshot
  NoteEntry(1, u'w');
  UndoEdit(history, song);
  EXPECT_EQ(song.columns, afterFirst);
  EXPECT_EQ(CellAt(song.columns[VolumeColumnIndex(1)], 3), "0");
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
