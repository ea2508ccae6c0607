// Block marking with Shift, copying with F9 or the COPYBLOCK word and pasting
// with F10 or the PASTE@POS word, on one channel of the page.
#include <gmock/gmock.h>

#include <array>

#include "editing_fixture.h"

namespace editor_test {
namespace {

using editor::MODE_EDITING;
using editor::MODE_STANDBY;

class BlocksTest : public EditingTest {
 protected:
  // Channel 1 of pattern 3 and the start of pattern 4 hold distinct rows;
  // position 0 shows pattern 3.
  BlocksTest() {
    engine.mode = MODE_EDITING;
    engine.song.positionList[0] = 3;
    engine.rowBase = 3 * 32;
    FillRows(1, 3 * 32, 64);
    FillRows(3, 3 * 32, 32, 11);
    for (int r = 0; r < 64; ++r) source[r] = Cells(1, 3 * 32 + r);
    for (int r = 0; r < 32; ++r) target[r] = Cells(3, 3 * 32 + r);
  }
  void At(int cursorColumn, int cursorRow) {
    engine.cursorColumn = cursorColumn;
    engine.cursorRow = cursorRow;
  }
  void State(int marking, int start, int end) const {
    EXPECT_EQ(engine.blockMarking, marking);
    EXPECT_EQ(engine.blockStart, start);
    EXPECT_EQ(engine.blockEnd, end);
  }
  // Channel 3's page: rows first..last (1-based) hold channel 1's rows from
  // sourceRow on, every other row what it held before.
  void ExpectPasted(int first, int last, int sourceRow) const {
    for (int r = 1; r <= 32; ++r) {
      const bool pasted = r >= first && r <= last;
      EXPECT_EQ(Cells(3, 3 * 32 + r - 1),
                pasted ? source[sourceRow - 1 + r - first] : target[r - 1])
          << "row " << r;
    }
  }

  std::array<std::u16string, 64> source;  // channel 1, page rows 1 to 64 (pattern 3 and 4)
  std::array<std::u16string, 32> target;  // channel 3, page rows 1 to 32
};

TEST_F(BlocksTest, MarkCopyAndPasteIntoAnotherChannel) {
  At(1, 5);
  Hit(KEY_SHIFT);
  EditSteps();
  State(1, 4, 5);
  At(2, 8);  // the end follows the cursor, in either column of the channel
  EditSteps();
  State(1, 4, 8);
  Hit(KEY_F9);
  EditSteps();
  State(0, 4, 8);
  for (int i = 0; i < 4; ++i) {
    ASSERT_EQ(engine.copyBuffer[i].Length(), 33);
    for (int j = 0; j < 33; ++j) EXPECT_EQ(engine.copyBuffer[i].At(j), source[4 + j][i]) << j;
  }

  At(5, 20);
  Hit(KEY_F10);
  const int undoIndex = engine.undo.undoIndex;
  EditSteps();
  ExpectPasted(20, 23, 5);
  State(0, 4, 8);
  EXPECT_EQ(engine.cursorRow, 20);
  EXPECT_EQ(engine.undo.undoIndex, undoIndex) << "no snapshot";
}

TEST_F(BlocksTest, ShiftAndF9InOneUpdateCopyOneRow) {
  At(1, 12);
  Hit(KEY_SHIFT);
  Hit(KEY_F9);
  EditSteps();
  State(0, 11, 12);
  At(6, 30);
  Hit(KEY_F10);
  EditSteps();
  ExpectPasted(30, 30, 12);
}

TEST_F(BlocksTest, PasteAfterACancelledBlockCountsItsEndAs31) {
  At(1, 1);
  Hit(KEY_F9);  // copies from block start 0 and starts marking there
  EditSteps();
  State(1, 0, 0);
  EditSteps();  // from the next update on the end follows the cursor
  State(1, 0, 1);
  Hit(KEY_SHIFT);  // cancels
  EditSteps();
  State(0, 0, 0);
  Hit(KEY_SHIFT);
  EditSteps();
  Hit(KEY_SHIFT);
  EditSteps();
  State(0, 0, 0);

  At(5, 10);
  Hit(KEY_F10);
  EditSteps();
  ExpectPasted(10, 32, 1);  // 23 rows from buffer cells 0 to 22
  State(0, 0, 31);
}

TEST_F(BlocksTest, APasteWithTheCursorAboveTheBlockStartWritesNothing) {
  engine.copyBuffer = {String("yyyyyyy"), String("1111111"), String("1111111"), String("1111111")};
  At(5, 9);
  Hit(KEY_SHIFT);
  EditSteps();
  At(5, 4);
  Hit(KEY_F10);
  EditSteps();
  State(1, 8, 4);
  ExpectPasted(0, -1, 1);
}

TEST_F(BlocksTest, APasteAtProgramStartWritesNothingAndSetsTheEnd) {
  const auto before = engine.song.columns;
  At(5, 1);
  Hit(KEY_F10);
  EditSteps();
  EXPECT_EQ(engine.song.columns, before);
  State(0, 0, 31);
}

// On the last pattern the copy holds only the cells up to the end of the
// columns, and a longer paste keeps the rows beyond them.
TEST_F(BlocksTest, ACopyOnPattern255HoldsWhatTheColumnsHave) {
  engine.rowBase = 255 * 32;
  FillRows(1, 255 * 32, 32, 3);
  std::array<std::u16string, 32> last;
  for (int r = 0; r < 32; ++r) last[r] = Cells(1, 255 * 32 + r);
  At(1, 21);
  Hit(KEY_SHIFT);
  EditSteps();
  Hit(KEY_F9);
  EditSteps();
  for (const String& cells : engine.copyBuffer) EXPECT_EQ(cells.Length(), 12);
  Hit(KEY_SHIFT);
  EditSteps();
  Hit(KEY_SHIFT);
  EditSteps();
  State(0, 0, 0);

  engine.rowBase = 3 * 32;
  At(5, 1);
  Hit(KEY_F10);
  EditSteps();
  for (int r = 1; r <= 32; ++r) {
    EXPECT_EQ(Cells(3, 3 * 32 + r - 1), r <= 12 ? last[20 + r - 1] : target[r - 1]) << r;
  }
  for (const String& column : engine.song.columns) ASSERT_EQ(column.Length(), 8192);
}

// The words act as the keys do, at both of their places, in editing and
// standby and with a text box active.
TEST_F(BlocksTest, TheWordsCopyAndPasteInEveryEditingState) {
  struct Case {
    float copyX, copyY, pasteX, pasteY;
    int mode, textEntry;
  };
  const Case cases[] = {
      {517, 362, 571, 382, MODE_EDITING, 0},
      {623, 376, 569, 396, MODE_STANDBY, 0},
      {540, 370, 600, 390, MODE_STANDBY, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.copyX << "," << c.copyY);
    for (int r = 0; r < 32; ++r) SetCells(3, 3 * 32 + r, target[r]);
    engine.mode = c.mode;
    engine.textEntryActive = c.textEntry;
    At(1, 7);
    Hit(KEY_SHIFT);
    EditSteps();
    At(1, 9);
    Click(c.copyX, c.copyY);
    EditSteps();
    State(0, 6, 9);
    At(5, 2);
    Click(c.pasteX, c.pasteY);
    EditSteps();
    ExpectPasted(2, 4, 7);
  }
  // On the words' edges nothing happens.
  const auto before = engine.song.columns;
  Click(516, 370);
  EditSteps();
  Click(600, 381);
  EditSteps();
  State(0, 6, 9);
  EXPECT_EQ(engine.song.columns, before);
}

}  // namespace
}  // namespace editor_test
