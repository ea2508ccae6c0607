// Volume digits, transposing, row delete and insert, and note entry on the
// page under the cursor, with the undo snapshots that note entry takes.
#include <gmock/gmock.h>

#include <array>

#include "editing_fixture.h"
#include "song/undo.h"

namespace editor_test {
namespace {

using editor::MODE_EDITING;
using editor::MODE_STANDBY;

class CellEditingTest : public EditingTest {
 protected:
  CellEditingTest() { engine.mode = MODE_EDITING; }
  // The whole song, to show that an operation changed nothing.
  std::array<String, song::COLUMN_COUNT> Columns() const { return engine.song.columns; }
};

TEST_F(CellEditingTest, VolumeDigits) {
  struct Case {
    int mode, textEntry, descriptionEntry, cursorColumn, typed;
    char16_t cell;  // the volume cell of channel 2 on row 5 afterwards
    int cursorRow;
  };
  const Case cases[] = {
      {MODE_EDITING, 0, 0, 4, 'a', u'A', 6}, {MODE_EDITING, 0, 0, 4, 'f', u'F', 6},
      {MODE_EDITING, 0, 0, 4, '7', u'7', 6}, {MODE_EDITING, 0, 0, 4, '0', u'0', 6},
      {MODE_EDITING, 0, 0, 4, 'A', u'5', 5}, {MODE_EDITING, 0, 0, 4, 'g', u'5', 5},
      {MODE_EDITING, 0, 0, 4, 0, u'5', 5},   {MODE_EDITING, 0, 0, 3, 'b', u'5', 5},
      {MODE_STANDBY, 0, 0, 4, 'b', u'5', 5}, {MODE_EDITING, 1, 0, 4, 'b', u'5', 5},
      {MODE_EDITING, 0, 1, 4, 'b', u'5', 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "mode " << c.mode << " char " << c.typed << " column " << c.cursorColumn
                 << " boxes " << c.textEntry << c.descriptionEntry);
    SetCells(2, 4, u"q5A2");
    engine.mode = c.mode;
    engine.textEntryActive = c.textEntry;
    engine.descriptionEntryActive = c.descriptionEntry;
    engine.cursorColumn = c.cursorColumn;
    engine.cursorRow = 5;
    Type(c.typed);
    engine.EnterVolumeDigit();
    EXPECT_EQ(Cells(2, 4), (std::u16string{u'q', c.cell, u'A', u'2'}));
    EXPECT_EQ(engine.cursorRow, c.cursorRow);
  }
}

// cursorRow 33 lives from a volume digit on row 32 to the cursor keys of the
// next update; the later steps of the same update see it.
TEST_F(CellEditingTest, AVolumeDigitOnRow32LeavesRow33ForTheRestOfTheUpdate) {
  FillRows(1, 0, 33);
  engine.cursorColumn = 2;
  engine.cursorRow = 32;
  Type('c');
  Hit(KEY_INSERT);
  Hit(KEY_F10);  // the paste writes nothing from row 33
  engine.copyBuffer = {String("yyyy"), String("1111"), String("1111"), String("1111")};
  auto expected = Columns();
  expected[song::VolumeColumnIndex(1)] =
      song::ReplaceChar(expected[song::VolumeColumnIndex(1)], 32, "C");
  EditSteps();
  EXPECT_EQ(engine.cursorRow, 33);
  EXPECT_EQ(Columns(), expected) << "Insert and the paste on row 33 write nothing";

  // The same update with Backspace and Shift: only row 32 is cleared, the block
  // row is taken as 33.
  const std::u16string row31 = Cells(1, 30), nextPattern = Cells(1, 32);
  engine.cursorRow = 32;
  Type('d');
  Hit(KEY_BACKSPACE);
  Hit(KEY_SHIFT);
  EditSteps();
  EXPECT_EQ(engine.cursorRow, 33);
  EXPECT_EQ(Cells(1, 31), u".000");
  EXPECT_EQ(Cells(1, 30), row31);
  EXPECT_EQ(Cells(1, 32), nextPattern);
  EXPECT_EQ(engine.blockStart, 32);
  EXPECT_EQ(engine.blockEnd, 33);
}

TEST_F(CellEditingTest, TransposeTables) {
  struct Case {
    char16_t cell, down, up, both;
  };
  const Case cases[] = {
      {u'y', u'y', u's', u's'}, {u's', u'y', u'x', u's'}, {u'p', u'0', u'p', u'p'},
      {u'm', u'j', u'q', u'm'}, {u'q', u'm', u'2', u'q'}, {u'a', u'y', u's', u's'},
      {u'Q', u'y', u's', u's'}, {u'+', u'+', u'+', u'+'}, {u'<', u'<', u'<', u'<'},
      {u'#', u'#', u'#', u'#'}, {u'-', u'-', u'-', u'-'}, {u'.', u'.', u'.', u'.'},
  };
  const int count = static_cast<int>(std::size(cases));
  engine.position = 3;
  engine.rowBase = 9 * 32;
  engine.cursorRow = 17;  // the page moves whatever the cursor row
  struct Run {
    int mode, cursorColumn, textEntry;
    std::vector<int> keys;
    char16_t Case::*result;
  };
  const Run runs[] = {
      {MODE_EDITING, 5, 0, {KEY_F3}, &Case::down},
      {MODE_STANDBY, 6, 0, {KEY_F4}, &Case::up},
      {MODE_STANDBY, 5, 1, {KEY_F3, KEY_F4}, &Case::both},
  };
  for (const Run& run : runs) {
    SCOPED_TRACE(testing::Message() << "mode " << run.mode << " column " << run.cursorColumn);
    for (int r = 0; r < 32; ++r) {
      SetCells(3, 9 * 32 + r, std::u16string{r < count ? cases[r].cell : u'.', u'4', u'5', u'2'});
    }
    FillRows(4, 9 * 32, 32);
    auto expected = Columns();
    for (int r = 0; r < count; ++r) {
      String& notes = expected[song::NoteColumnIndex(3)];
      notes = song::ReplaceChar(notes, 9 * 32 + r + 1, Unit(cases[r].*run.result));
    }
    engine.mode = run.mode;
    engine.cursorColumn = run.cursorColumn;
    engine.textEntryActive = run.textEntry;
    for (int key : run.keys) Hit(key);
    EditSteps();
    EXPECT_EQ(Columns(), expected);
    EXPECT_EQ(engine.cursorRow, 17);
  }
}

// Backspace and Insert on the first and last row of channel 2's page on
// pattern 4 (position 1); channel 1, pattern 5 and the other cells stay.
TEST_F(CellEditingTest, DeleteAndInsertRows) {
  struct Case {
    int mode;
    std::vector<int> keys;
    int cursorRow;
    std::vector<int> rows;  // page row r becomes the old page row rows[r]; -1: empty
  };
  std::vector<int> same(32);
  for (int r = 0; r < 32; ++r) same[r] = r;
  auto with = [&same](auto change) {
    std::vector<int> rows = same;
    change(rows);
    return rows;
  };
  const auto deleteFirst = with([](std::vector<int>& rows) {
    for (int r = 0; r < 31; ++r) rows[r] = r + 1;
    rows[31] = -1;
  });
  const auto insertFirst = with([](std::vector<int>& rows) {
    for (int r = 0; r < 32; ++r) rows[r] = r - 1;
  });
  const auto clearLast = with([](std::vector<int>& rows) { rows[31] = -1; });
  const auto clearTen = with([](std::vector<int>& rows) { rows[9] = -1; });
  const Case cases[] = {
      {MODE_EDITING, {KEY_BACKSPACE}, 1, deleteFirst},
      {MODE_EDITING, {KEY_BACKSPACE}, 32, clearLast},
      {MODE_EDITING, {KEY_INSERT}, 1, insertFirst},
      {MODE_EDITING, {KEY_INSERT}, 32, clearLast},
      {MODE_EDITING, {KEY_BACKSPACE, KEY_INSERT}, 10, clearTen},
      {MODE_STANDBY, {KEY_BACKSPACE}, 1, same},
      {MODE_STANDBY, {KEY_INSERT}, 1, same},
  };
  engine.position = 1;
  engine.song.positionList[1] = 4;
  engine.rowBase = 4 * 32;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " row " << c.cursorRow << " keys "
                                    << c.keys.size() << " first " << c.keys[0]);
    FillRows(2, 4 * 32, 33);
    FillRows(1, 4 * 32, 32, 5);
    auto before = Columns();
    engine.mode = c.mode;
    engine.cursorColumn = 3;
    engine.cursorRow = c.cursorRow;
    for (int key : c.keys) Hit(key);
    std::array<std::u16string, 32> old;
    for (int r = 0; r < 32; ++r) old[r] = Cells(2, 4 * 32 + r);
    const std::u16string nextPattern = Cells(2, 5 * 32);
    EditSteps();
    for (int r = 0; r < 32; ++r) {
      EXPECT_EQ(Cells(2, 4 * 32 + r), c.rows[r] < 0 ? u".000" : old[c.rows[r]]) << "row " << r + 1;
    }
    EXPECT_EQ(Cells(2, 5 * 32), nextPattern);
    EXPECT_EQ(engine.cursorRow, c.cursorRow);
    for (int k = 0; k < song::COLUMN_COUNT; ++k) {
      if (k % 4 == 1) continue;  // channel 2
      EXPECT_EQ(engine.song.columns[k], before[k]) << "column " << k;
    }
    for (const String& column : engine.song.columns) ASSERT_EQ(column.Length(), 8192);
  }
}

TEST_F(CellEditingTest, NoteEntryWritesTheRowTakesASnapshotAndMovesDown) {
  struct Case {
    int typed;
    const char16_t* before;  // the row's four cells before the entry
    const char16_t* after;
    const char* lastNoteKey;
  };
  engine.currentInstrument = 12;
  engine.currentOctave = 3;
  const char16_t deleteRow[] = {127, u'8', u'C', u'3', 0};
  const Case cases[] = {
      {'q', u".000", u"q8C3", "q"}, {'q', u".500", u"q5C3", "q"},
      {'.', u"q5A2", u".500", "q"}, {'+', u"q0A2", u"+000", "q"},
      {'#', u"q5A2", u"#500", "q"}, {'-', u"q5A2", u"-500", "q"},
      {'<', u".000", u"<8C3", "<"}, {'a', u".300", u"a3C3", "a"},
      {'/', u".000", u"/8C3", "/"}, {KEY_DELETE_CHAR, u".000", deleteRow, "\x7f"},
      {'p', u".F00", u"pFC3", "p"},
  };
  engine.lastNoteKey = "q";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    SetCells(4, 20, c.before);
    engine.cursorColumn = 7;
    engine.cursorRow = 21;
    const int undoIndex = engine.undo.undoIndex;
    Type(c.typed);
    EditSteps();
    EXPECT_EQ(Cells(4, 20), c.after);
    EXPECT_EQ(engine.lastNoteKey, c.lastNoteKey);
    EXPECT_EQ(engine.cursorRow, 22);
    ASSERT_EQ(engine.undo.undoIndex, undoIndex + 1);
    for (int k = 0; k < song::COLUMN_COUNT; ++k) {
      EXPECT_TRUE(engine.undo.undoRings[k][undoIndex + 1].SharesBufferWith(engine.song.columns[k]));
    }
  }
}

TEST_F(CellEditingTest, NoteEntryIgnoresUpperCaseVolumeColumnsAndStandby) {
  struct Case {
    int mode, cursorColumn, typed;
    const char* lastNoteKey;
  };
  const Case cases[] = {
      {MODE_EDITING, 1, 'Q', ""}, {MODE_EDITING, 1, '!', ""},        {MODE_EDITING, 1, '=', ""},
      {MODE_EDITING, 2, 'x', ""}, {MODE_EDITING, 1, 0, ""},          {MODE_STANDBY, 1, 'q', "q"},
      {MODE_STANDBY, 1, '.', ""}, {MODE_EDITING, 1, 65536 + 45, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "mode " << c.mode << " column " << c.cursorColumn << " char " << c.typed);
    engine.lastNoteKey = String();
    const auto before = Columns();
    engine.mode = c.mode;
    engine.cursorColumn = c.cursorColumn;
    engine.cursorRow = 3;
    Type(c.typed);
    EditSteps();
    EXPECT_EQ(Columns(), before);
    EXPECT_EQ(engine.undo.undoIndex, 0);
    EXPECT_EQ(engine.cursorRow, 3);
    EXPECT_EQ(engine.lastNoteKey, c.lastNoteKey);
  }
}

TEST_F(CellEditingTest, NotesOnRow32AndTheNextOnRow1OfTheSamePage) {
  engine.rowBase = 2 * 32;
  engine.cursorRow = 32;
  Type('w');
  EditSteps();
  EXPECT_EQ(Cells(1, 2 * 32 + 31), u"w812");
  EXPECT_EQ(engine.cursorRow, 33);
  engine.cursorRow = 1;  // the cursor keys' wrap at the start of the next update
  Type('e');
  EditSteps();
  EXPECT_EQ(Cells(1, 2 * 32), u"e812");
  EXPECT_EQ(Cells(1, 3 * 32), u".000");
}

// A damaged file can bring a position entry above 255; Page Down to it points
// rowBase past the columns for the rest of that update. Nothing is written
// there, and no column grows or shifts.
TEST_F(CellEditingTest, APageOutsideTheColumnsIsNeverWritten) {
  engine.rowBase = 300 * 32;
  engine.copyBuffer = {String("qqq"), String("111"), String("111"), String("111")};
  const auto before = Columns();
  engine.cursorColumn = 2;
  Type('5');
  EditSteps();
  engine.cursorColumn = 1;
  engine.cursorRow = 1;
  for (int key : {KEY_F3, KEY_F4, KEY_F10, KEY_BACKSPACE, KEY_INSERT}) Hit(key);
  Type('q');
  EditSteps();
  EXPECT_EQ(Columns(), before);
  EXPECT_EQ(engine.lastNoteKey, "q");
}

// Only note entry takes a snapshot: cell changes between two entries are
// covered by the second one and undone with the first one's undo.
TEST_F(CellEditingTest, UndoInterplay) {
  auto after = [&](auto step) {
    step();
    EditSteps();
    return Columns();
  };
  const auto start = Columns();
  const auto first = after([&] { Type('q'); });
  after([&] {
    engine.cursorColumn = 2;
    Type('9');
  });
  after([&] { Hit(KEY_F4); });
  after([&] {
    engine.cursorColumn = 1;
    Hit(KEY_BACKSPACE);
  });
  const auto second = after([&] { Type('w'); });
  EXPECT_EQ(engine.undo.undoIndex, 2);

  song::UndoEdit(engine.undo, engine.song);
  EXPECT_EQ(Columns(), first) << "without the volume digit, the transpose and the delete";

  // A new entry after the undo goes on from the snapshot put back.
  engine.cursorRow = 10;
  const auto third = after([&] { Type('e'); });
  EXPECT_EQ(engine.undo.undoIndex, 2);
  EXPECT_NE(third, second);
  song::UndoEdit(engine.undo, engine.song);
  EXPECT_EQ(Columns(), first);
  song::UndoEdit(engine.undo, engine.song);
  EXPECT_EQ(Columns(), start) << "the first entry after the start is undone too";
  song::UndoEdit(engine.undo, engine.song);
  EXPECT_EQ(Columns(), start) << "the new song is the oldest snapshot";
  EXPECT_NE(first, start);
}

}  // namespace
}  // namespace editor_test
