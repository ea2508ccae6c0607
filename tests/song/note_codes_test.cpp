/*
 * Checks the cell helpers that turn song-column characters into numbers and back. Each key of a
 * fixed 29-key string maps to its index as a note code, and a few punctuation marks map to the
 * special codes. KeyCode reads one unit at an index, with reads outside the text giving 0. The
 * semitone helpers step a code to its neighbouring key. HexDigit and HexValue convert the digit
 * cells, and ReplaceChar writes a unit by 1-based position and returns a new string. The last test
 * pins the default Song and the mapping from channel to column.
 */
#include "song/note_codes.h"

#include <gtest/gtest.h>

#include "song/song.h"
#include "text_printer.h"

namespace song {
namespace {

// A key's code is its index in this string. Any other character, including upper case and digits
// missing from it, reads 0, the same as 'y'.
TEST(NoteCodes, EveryKeyAndSpecialCharacterHasItsCode) {
  const char* keys = "ysxdcvgbhnjmq2w3er5t6z7ui9o0p";
  for (int n = 0; n < NOTE_KEY_COUNT; ++n) {
    EXPECT_EQ(NoteCode(static_cast<char16_t>(keys[n])), n) << keys[n];
  }
  const struct {
    char16_t cell;
    int code;
  } specials[] = {{u'+', CODE_SLIDE_DOWN},
                  {u'<', CODE_NOTE_OFF},
                  {u'#', CODE_SLIDE_UP},
                  {u'-', CODE_END},
                  {u'.', CODE_EMPTY},
                  {u'Y', 0},
                  {u'P', 0},
                  {u'a', 0},
                  {u'1', 0},
                  {u'\0', 0},
                  {0x0179, 0}};
  for (const auto& c : specials) EXPECT_EQ(NoteCode(c.cell), c.code) << int(c.cell);
}

// Reads before the text, past its end, or of empty text give 0, not CODE_EMPTY.
TEST(NoteCodes, FirstKeyCodeAndKeyCodeReadOutsideTheTextAsZero) {
  EXPECT_EQ(FirstKeyCode(""), 0);
  EXPECT_EQ(FirstKeyCode("p"), 28);
  EXPECT_EQ(FirstKeyCode("p.Q"), 28);
  EXPECT_EQ(FirstKeyCode("Q"), 0);

  const String column = NewSongColumns()[0];
  ASSERT_EQ(column.Length(), COLUMN_CELLS);
  EXPECT_EQ(KeyCode(column, -1), 0);
  EXPECT_EQ(KeyCode(column, COLUMN_CELLS), 0);
  EXPECT_EQ(KeyCode(column, 0), CODE_EMPTY);
  EXPECT_EQ(KeyCode(column, COLUMN_CELLS - 1), CODE_EMPTY);
  EXPECT_EQ(KeyCode("ab<", 2), CODE_NOTE_OFF);
}

// Note codes clamp at the ends: 0 ('y') stays 'y' going down, and 28 ('p') stays 'p' going up.
// Special codes return their own character. Any other code gives an empty string.
TEST(NoteCodes, SemitoneStepsClampAndPassSpecialsThrough) {
  const struct {
    int code;
    const char* down;
    const char* up;
  } cases[] = {
      {0, "y", "s"},   {1, "y", "x"},   {11, "j", "q"},  {12, "m", "2"},  {27, "o", "p"},
      {28, "0", "p"},  {127, "+", "+"}, {128, "<", "<"}, {129, "#", "#"}, {130, "-", "-"},
      {255, ".", "."}, {29, "", ""},    {-1, "", ""},    {126, "", ""},   {256, "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SemitoneDownKey(c.code), c.down) << c.code;
    EXPECT_EQ(SemitoneUpKey(c.code), c.up) << c.code;
  }
  // A semitone step crosses from the lower key row to the upper one and back.
  EXPECT_EQ(SemitoneUpKey(KeyCode("m", 0)), "q");
  EXPECT_EQ(SemitoneDownKey(KeyCode("q", 0)), "m");
}

// HexDigit writes one upper-case digit only for 0 to 15 and decimal text otherwise. HexValue reads
// a single unit as a hex digit of either case. Longer text reads as a leading signed decimal, so
// "7x" gives 7 and "ab" gives 0.
TEST(NoteCodes, HexDigitAndHexValue) {
  const struct {
    int value;
    const char* text;
  } digits[] = {{0, "0"}, {9, "9"}, {10, "A"}, {15, "F"}, {16, "16"}, {255, "255"}, {-1, "-1"}};
  for (const auto& d : digits) EXPECT_EQ(HexDigit(d.value), d.text) << d.value;

  const struct {
    const char* cell;
    int value;
  } cells[] = {{"0", 0},   {"9", 9},  {"a", 10}, {"A", 10}, {"f", 15}, {"F", 15},
               {"e", 14},  {".", 0},  {"g", 0},  {"G", 0},  {"", 0},   {"12", 12},
               {"-3", -3}, {"+7", 7}, {"7x", 7}, {"ab", 0}, {"x7", 0}, {"-", 0}};
  for (const auto& c : cells) EXPECT_EQ(HexValue(c.cell), c.value) << c.cell;
}

// Position p replaces unit p - 1. Anything past the end appends, and 0 or below prepends. An empty
// replacement leaves the text as it was.
TEST(NoteCodes, ReplaceCharKeepsTheLengthAndAppendsOnePastTheEnd) {
  struct Case {
    int position;
    const char* result;
  };
  // Before the first unit nothing precedes the position and the whole text follows it.
  const Case cases[] = {{1, "Xbc"},  {2, "aXc"},  {3, "abX"},   {4, "abcX"},
                        {9, "abcX"}, {0, "Xabc"}, {-1, "Xabc"}, {-70000, "Xabc"}};
  for (const Case& c : cases)
    EXPECT_EQ(ReplaceChar("abc", c.position, "X"), c.result) << c.position;
  EXPECT_EQ(ReplaceChar("", 0, "X"), "X");
  EXPECT_EQ(ReplaceChar("abc", 0, ""), "abc");

  const String column = NewSongColumns()[4];
  const String written = ReplaceChar(column, 100, "F");
  EXPECT_EQ(written.Length(), COLUMN_CELLS);
  EXPECT_EQ(written.At(99), u'F');
  EXPECT_EQ(column.At(99), u'0') << "the original text is never changed";
  EXPECT_EQ(CellAt(written, 99), "F");
  EXPECT_EQ(CellAt(written, COLUMN_CELLS), "");
}

// Columns 0 to 3 hold notes with '.' cells, and the others hold '0'. Channel n's note, volume,
// instrument and octave columns sit at n - 1, 3 + n, 7 + n and 11 + n.
TEST(SongModel, NewSongDefaults) {
  Song song;
  song.columns = NewSongColumns();
  for (int k = 0; k < COLUMN_COUNT; ++k) {
    ASSERT_EQ(song.columns[k].Length(), COLUMN_CELLS) << k;
    for (int i = 0; i < COLUMN_CELLS; ++i) {
      if (k < 4) {
        ASSERT_EQ(KeyCode(song.columns[k], i), CODE_EMPTY);
      } else {
        ASSERT_EQ(HexValue(CellAt(song.columns[k], i)), 0);
      }
    }
  }
  for (int entry : song.positionList) EXPECT_EQ(entry, 0);
  for (int entry : song.instrumentTable) EXPECT_EQ(entry, 0);
  for (const String& d : song.descriptions) EXPECT_TRUE(d.Empty());
  EXPECT_EQ(song.songLength, 32);
  EXPECT_EQ(song.speed, 4);
  EXPECT_TRUE(song.songName.Empty());
  EXPECT_EQ(&song.noteColumn(1), &song.columns[0]);
  EXPECT_EQ(&song.volumeColumn(2), &song.columns[5]);
  EXPECT_EQ(&song.instrumentColumn(3), &song.columns[10]);
  EXPECT_EQ(&song.octaveColumn(4), &song.columns[15]);
}

}  // namespace
}  // namespace song
