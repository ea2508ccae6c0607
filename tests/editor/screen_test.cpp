// The screen's text helpers, the coordinates of what the repaint and the
// overlay draw, the repaint rule and the level meters.
#include <gtest/gtest.h>

#include <vector>

#include "editor/screen_text.h"
#include "screen_fixture.h"
#include "text_printer.h"

namespace editor {
namespace {

// The 256 and -1 cases show that only the low eight bits are kept: 256 is 0x100, whose low byte is
// 0x00, and -1 has a low byte of 0xFF.
TEST(Hex2Test, ShowsTheLowEightBitsAsTwoUpperCaseDigits) {
  const struct {
    int value;
    const char* text;
  } cases[] = {{0, "00"}, {10, "0A"}, {31, "1F"}, {255, "FF"}, {256, "00"}, {-1, "FF"}};
  for (const auto& c : cases) EXPECT_EQ(Hex2(c.value), c.text) << c.value;
}

// The index picks one character from both the notes and the octaves string, so "xq" with "00" at
// index 1 reads the "q". An index outside either string (1 or -1 on one-character strings), an
// empty string, or an octave digit outside 0 to 3 ("4", "A") gives an empty name rather than a
// guess.
TEST(NoteNameTest, NamesEveryKindOfCell) {
  const struct {
    const char* notes;
    const char* octaves;
    int index;
    const char* name;
  } cases[] = {
      {"y", "0", 0, "C-0"}, {"p", "3", 0, "E-5"}, {"s", "0", 0, "C#0"},   {"q", "1", 0, "C-2"},
      {"m", "2", 0, "B-2"}, {"9", "2", 0, "C#4"}, {".", "0", 0, "---"},   {"<", "3", 0, "{|}"},
      {"+", "1", 0, "-dn"}, {"#", "2", 0, "-up"}, {"-", "0", 0, "End"},   {"Y", "2", 0, "???"},
      {"y", "4", 0, ""},    {"y", "A", 0, ""},    {".", "", 0, ""},       {"y", "0", 1, ""},
      {"y", "0", -1, ""},   {"", "0", 0, ""},     {"xq", "00", 1, "C-1"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NoteName(c.notes, c.index, c.octaves), c.name)
        << c.notes << " / " << c.octaves << " at " << c.index;
  }
}

// Key k names semitone k % 12, and its octave is the cell's digit plus k / 12. For example, key 13
// with octave cell "2" should give NOTE_NAMES[1] followed by the digit 3.
TEST(NoteNameTest, EveryKeyNamesItsSemitoneAtEveryOctave) {
  for (int octave = 0; octave <= 3; ++octave) {
    const String octaveCell = String(std::u16string(1, char16_t(u'0' + octave)));
    for (int k = 0; k < song::NOTE_KEY_COUNT; ++k) {
      const String name = NoteName(String(std::u16string(1, song::NOTE_KEYS[k])), 0, octaveCell);
      std::u16string expected = NOTE_NAMES[k % 12];
      expected.push_back(char16_t(u'0' + octave + k / 12));
      EXPECT_EQ(name, String(expected)) << "key " << k << " octave " << octave;
    }
  }
}

// Drawn gives the value that the canvas stores for a palette colour, so these two values pin how
// the derived colours are truncated. A change in rounding fails here before any golden image does.
TEST(PaletteTest, DerivedColoursAreTruncatedToTheLevelBelow) {
  EXPECT_EQ(Drawn(COLOR_BEAT), Rgb(113, 110, 126));
  EXPECT_EQ(Drawn(COLOR_STATUS), Rgb(171, 37, 104));
}

// ---- Coordinates of the repaint ----

TEST_F(ScreenTest, TheCursorBracketLandsOnTheFirstCharacterOfItsCell) {
  // The bracket steps 33 pixels per column from x 44: column 2 is at 44 + 33 = 77, column 3 at
  // 110, and column 8 at 44 + 7 * 33 = 275.
  const struct {
    int column;
    int bracketX;
  } cases[] = {{1, 44}, {2, 77}, {3, 110}, {8, 275}};
  for (const auto& c : cases) {
    engine.cursorColumn = c.column;
    engine.cursorRow = 3;
    RenderRepaint();
    // The mark lies under the text of page row 2; its bracket is an 11-pixel block.
    EXPECT_EQ(ColumnsOf(Drawn(COLOR_CURSOR), 0, 36, 640, 48),
              std::make_pair(c.bracketX, c.bracketX + CHAR_WIDTH - 1))
        << "column " << c.column;
  }
}

// The name box's mark sits one character past the 32nd letter: 363 = 11 + 32 * 11. The
// description's mark follows the 4 letters of "Lead" at 440 = 396 + 4 * 11. While either box is
// active, no pattern cursor is drawn in the pattern area.
TEST_F(ScreenTest, TextBoxMarksFollowTheTextLengthAndReplaceThePatternMark) {
  engine.song.songName = String::Repeat(u'a', 32);
  engine.song.descriptions[1] = "Lead";
  engine.textEntryActive = 1;
  engine.descriptionEntryActive = 1;
  RenderRepaint();
  EXPECT_EQ(ColumnsOf(Drawn(COLOR_CURSOR), 0, 441, 640, 453), std::make_pair(363, 373));
  EXPECT_EQ(ColumnsOf(Drawn(COLOR_CURSOR), 0, 123, 640, 135), std::make_pair(440, 450));
  EXPECT_EQ(ColumnsOf(Drawn(COLOR_CURSOR), 0, 12, 303, 400).first, -1);

  // With only the description box still active, the name mark goes away, the description mark
  // stays where it was, and the pattern mark is still absent.
  engine.textEntryActive = 0;
  RenderRepaint();
  EXPECT_EQ(ColumnsOf(Drawn(COLOR_CURSOR), 0, 441, 640, 453).first, -1);
  EXPECT_EQ(ColumnsOf(Drawn(COLOR_CURSOR), 0, 123, 640, 135), std::make_pair(440, 450));
  EXPECT_EQ(ColumnsOf(Drawn(COLOR_CURSOR), 0, 12, 303, 400).first, -1);
}

// Block rows 1 to 32 fill y 14 up to 398, which is 32 lines of 12 pixels. Each row's band starts
// at y 2 + 12 * row, and the highlight covers only x 33 to 104.
TEST_F(ScreenTest, TheWholeBlockHighlightCoversYFourteenToThreeNinetyEight) {
  engine.blockMarking = 1;
  engine.blockStart = 0;
  engine.cursorRow = 32;
  engine.cursorColumn = 2;
  RenderRepaint();
  // x 100 lies on the space after channel 1's group on every line.
  EXPECT_NE(Pixel(100, 13), Drawn(COLOR_BLOCK));
  for (int y = 14; y < 398; ++y) ASSERT_EQ(Pixel(100, y), Drawn(COLOR_BLOCK)) << y;
  EXPECT_EQ(Pixel(100, 398), Drawn(COLOR_PANEL));
  EXPECT_EQ(ColumnsOf(Drawn(COLOR_BLOCK), 0, 14, 640, 398), std::make_pair(33, 104));
}

// A block start equal to the cursor row draws no highlight anywhere, so the start must lie
// strictly before the cursor.
TEST_F(ScreenTest, TheBlockHighlightNeedsTheCursorBelowItsStart) {
  engine.blockMarking = 1;
  engine.blockStart = 4;
  engine.cursorRow = 4;
  RenderRepaint();
  EXPECT_EQ(ColumnsOf(Drawn(COLOR_BLOCK), 0, 0, 640, 475).first, -1);
}

// Cursor row 5 puts the bar at y 62 = 2 + 12 * 5, running from x 0 to 302. This is the same row
// rule that the block uses.
TEST_F(ScreenTest, TheRowBarShowsOnlyWhileEditing) {
  engine.cursorRow = 5;
  for (int mode : {MODE_EDITING, MODE_STANDBY, MODE_PLAYING}) {
    engine.mode = mode;
    engine.row = 0;
    RenderRepaint();  // while playing, at row 0 with follow on
    const bool bar = Pixel(300, 62) == Drawn(COLOR_ROW_BAR);
    EXPECT_EQ(bar, mode == MODE_EDITING) << "mode " << mode;
    if (bar) {
      EXPECT_EQ(ColumnsOf(Drawn(COLOR_ROW_BAR), 0, 62, 640, 74), std::make_pair(0, 302));
    }
  }
}

TEST_F(ScreenTest, BeatLinesAreDimmedAndThePositionViewIsNot) {
  RenderRepaint();
  // Line 0 (page row 0) and line 1, then the position view of line 0.
  EXPECT_NE(ColumnsOf(Drawn(COLOR_BEAT), 0, 12, 297, 24).first, -1);
  EXPECT_EQ(ColumnsOf(Drawn(COLOR_TEXT), 0, 12, 297, 24).first, -1);
  EXPECT_EQ(ColumnsOf(Drawn(COLOR_BEAT), 0, 24, 297, 36).first, -1);
  const int viewInk = ColumnsOf(Drawn(COLOR_TEXT), 297, 12, 382, 24).first;
  EXPECT_GE(viewInk, 308);
  EXPECT_LT(viewInk, 308 + CHAR_WIDTH);
}

TEST_F(ScreenTest, AnOctaveCellOutsideZeroToThreeShortensItsLine) {
  SetRow(3, 0, "q", "1", "2", "1");
  RenderRepaint();
  const auto full = ColumnsOf(Drawn(COLOR_BEAT), 0, 12, 297, 24);
  SetCell(song::OctaveColumnIndex(2), 0, "4");
  RenderRepaint();
  const auto shorter = ColumnsOf(Drawn(COLOR_BEAT), 0, 12, 297, 24);
  EXPECT_EQ(shorter.first, full.first);
  EXPECT_EQ(shorter.second, full.second - 3 * CHAR_WIDTH);
}

// Each line is 12 pixels tall from y 12. Text from x 305 onward counts as the position view.
TEST_F(ScreenTest, ThePositionViewEndsAtTheListsLastEntry) {
  engine.position = 250;
  RenderRepaint();
  // Lines 0 to 5 show entries 250 to 255; the lines below them stay empty.
  for (int line = 0; line < 32; ++line) {
    const int y = 12 + 12 * line;
    const bool text = ColumnsOf(Drawn(COLOR_TEXT), 305, y, 382, y + 12).first != -1;
    EXPECT_EQ(text, line <= 5) << "line " << line;
  }
}

TEST_F(ScreenTest, AMissingButtonSheetDrawsNothingInItsPlace) {
  // Inside the images' rounded corners.
  const auto spinnerFace = [&] { return ColumnsOf(Drawn(COLOR_BACKGROUND), 563, 146, 591, 154); };
  // With the sheets loaded, the spinner image covers these background pixels. With both sheets set
  // to null, the spinner face (563 to 590) and the navigation area (387 to 414) are left as plain
  // background.
  RenderRepaint();
  EXPECT_EQ(spinnerFace().first, -1) << "the spinner image covers its box";
  engine.buttonImage = nullptr;
  engine.navRowImage = nullptr;
  RenderRepaint();
  EXPECT_EQ(spinnerFace(), std::make_pair(563, 590));
  EXPECT_EQ(ColumnsOf(Drawn(COLOR_BACKGROUND), 387, 14, 415, 46), std::make_pair(387, 414));
}

// The whole 640 by 475 window is painted magenta first, so any pixel that the repaint skips would
// still read magenta.
TEST_F(ScreenTest, TheRepaintCoversTheWholeWindow) {
  headless.canvas.SetColor(255, 0, 255);
  headless.canvas.FillRect(0, 0, 640, 475);
  RenderRepaint();
  EXPECT_EQ(ColumnsOf(Rgb(255, 0, 255), 0, 0, 640, 475).first, -1);
}

// DrawEditor ends with white as the current colour, so a fill that sets no colour of its own after
// it comes out white.
TEST_F(ScreenTest, TheRepaintLeavesTheColourWhite) {
  engine.DrawEditor();
  headless.canvas.FillRect(0, 0, 1, 1);
  EXPECT_EQ(Pixel(0, 0), Rgb(255, 255, 255));
}

// The solid font has 96 glyphs whose RGBA bytes are all 255. With it, the 15 characters of the
// value line, spaces included, ink x 385 to 549: 549 - 385 + 1 = 165 = 15 * 11.
TEST_F(ScreenTest, LeadingSpacesAreDrawnWhenTheFontsSpaceHasInk) {
  // The value line "  INSTRUMENT:01" at (385, 144): its two spaces are blank
  // with the editor font, and solid with a font whose every glyph is solid.
  RenderRepaint();
  EXPECT_EQ(Pixel(386, 150), Drawn(COLOR_BACKGROUND));
  auto strip = std::make_shared<platform::ImageData>();
  strip->width = 96 * CHAR_WIDTH;
  strip->height = LINE_HEIGHT;
  strip->rgba.assign(static_cast<std::size_t>(strip->width) * strip->height * 4, 255);
  auto solid = std::make_shared<platform::FontData>();
  solid->strip = strip;
  solid->glyphWidth = CHAR_WIDTH;
  solid->glyphHeight = LINE_HEIGHT;
  headless.canvas.SetFont(solid);
  RenderRepaint();
  EXPECT_EQ(ColumnsOf(Drawn(COLOR_TEXT), 380, 150, 560, 151), std::make_pair(385, 549));
}

// ---- The overlay ----

TEST_F(ScreenTest, TheStatusTextStartsAtX473) {
  // Both a short and a 15-character status start within one glyph of x 473; the longer one ends by
  // 473 + 165 = 638, inside the 640-pixel width.
  for (const char* status : {"Standby...", "Loading Failed!"}) {
    engine.statusText = status;
    engine.RenderEditor();
    const auto columns = ColumnsOf(Drawn(COLOR_STATUS), 0, 0, 640, 14);
    EXPECT_GE(columns.first, 473) << status;
    EXPECT_LT(columns.first, 473 + CHAR_WIDTH) << status;
    EXPECT_LT(columns.second, 640) << status;
  }
}

// Each channel's text is four characters wide, padded with spaces. An enable of exactly 1.0 reads
// "on  ", and anything else, 0.5 included, reads "off ". The channel line is joined from these
// texts and followed by "FLW:" and followText.
TEST_F(ScreenTest, ChannelTextsAreRebuiltOnEveryFrame) {
  engine.channelEnable = {1.0f, 0.0f, 0.5f, 1.0f};
  engine.RenderEditor();
  EXPECT_EQ(engine.channelStateText[0], "on  ");
  EXPECT_EQ(engine.channelStateText[1], "off ");
  EXPECT_EQ(engine.channelStateText[2], "off ") << "only exactly 1.0 is on";
  EXPECT_EQ(engine.overlayLines.channelLine, "    on    off   off   on   FLW:On");
  // The second frame shows that both the state texts and the channel line are rebuilt from the
  // current enables and follow text, not kept from the last frame.
  engine.channelEnable[1] = 1.0f;
  engine.followText = "Off";
  engine.RenderEditor();
  EXPECT_EQ(engine.channelStateText[1], "on  ");
  EXPECT_EQ(engine.overlayLines.channelLine, "    on    on    off   on   FLW:Off");
}

// In standby, an update count of 2 leaves the picture alone and 3 repaints, while editing repaints
// at 7. Playing repaints at row 0 with follow on, whatever the count, but not at row 1 or with
// follow off. A repaint resets the count to 0; otherwise RenderEditor leaves the count as it was.
TEST_F(ScreenTest, TheRepaintRuns) {
  const struct {
    int mode;
    const char* follow;
    int row;
    int updateCount;
    bool repaint;
  } cases[] = {
      {MODE_STANDBY, "On", 0, 2, false}, {MODE_STANDBY, "On", 0, 3, true},
      {MODE_EDITING, "Off", 0, 7, true}, {MODE_PLAYING, "On", 0, 0, true},
      {MODE_PLAYING, "On", 1, 9, false}, {MODE_PLAYING, "Off", 0, 9, false},
  };
  for (const auto& c : cases) {
    engine.mode = c.mode;
    engine.followText = c.follow;
    engine.row = c.row;
    engine.updateCount = c.updateCount;
    // A pixel that only the repaint paints over.
    headless.canvas.SetColor(255, 0, 255);
    headless.canvas.FillRect(100, 200, 1, 1);
    engine.RenderEditor();
    const bool repainted = Pixel(100, 200) != Rgb(255, 0, 255);
    EXPECT_EQ(repainted, c.repaint) << c.mode << " " << c.follow << " " << c.row;
    EXPECT_EQ(engine.updateCount, c.repaint ? 0 : c.updateCount);
  }
}

// The play marker is a line from x 2 to 302 at y 2 + 12 * row: row 3 is at 38, row 2 at 26, row 5
// at 62. Each frame erases only the marker one row above the current one.
TEST_F(ScreenTest, ThePlayMarkerMovesWithTheRowAndErasesTheOneAbove) {
  engine.mode = MODE_PLAYING;
  for (int row = 0; row <= 3; ++row) {
    engine.row = row;
    engine.RenderEditor();
  }
  const std::uint32_t marker = Drawn(COLOR_STATUS);
  EXPECT_EQ(ColumnsOf(marker, 0, 38, 640, 39), std::make_pair(2, 302));
  EXPECT_EQ(ColumnsOf(marker, 0, 26, 640, 27).first, -1) << "the row-2 marker is erased";
  // Skipping a row leaves the older marker until the next repaint.
  engine.row = 5;
  engine.RenderEditor();
  EXPECT_EQ(ColumnsOf(marker, 0, 62, 640, 63), std::make_pair(2, 302));
  EXPECT_EQ(ColumnsOf(marker, 0, 38, 640, 39), std::make_pair(2, 302));

  // With follow off, no marker is drawn, here at row 6's y 74.
  engine.followText = "Off";
  engine.row = 6;
  engine.RenderEditor();
  EXPECT_EQ(ColumnsOf(marker, 0, 74, 640, 75).first, -1);
}

// ---- Level meters ----

class MeterTest : public ScreenTest {
 protected:
  // Playing with follow off never repaints (see TheRepaintRuns), so each Frame only updates the
  // meters and the overlay.
  MeterTest() {
    engine.mode = MODE_PLAYING;
    engine.followText = "Off";
  }
  // The levels of channels 1 to 4 after one more frame.
  std::vector<int> Frame() {
    engine.RenderEditor();
    return {engine.meterLevel.begin(), engine.meterLevel.end()};
  }
};

// The engine reads the cell on the row before the current one. Volume "8" sets 62, and "F", "9"
// and "a" set the top of 64, while "0" and a byte that is no hex digit give the rest level of 2.
// Special cells with "4" give 30. An empty "." cell, a disabled channel or standby lets a level of
// 40 fall to 38. An enable of 0.5 still counts as on here, unlike for the channel text. Editing
// lifts 0 to the rest level.
TEST_F(MeterTest, ACellSetsTheLevelFromItsVolumeDigit) {
  const struct {
    const char* note;
    const char* volume;
    float enable;
    int mode;
    int before;
    int after;
  } cases[] = {
      {"q", "8", 1.0f, MODE_PLAYING, 0, 62},  {"q", "F", 1.0f, MODE_PLAYING, 0, 64},
      {"q", "9", 1.0f, MODE_PLAYING, 0, 64},  {"q", "0", 1.0f, MODE_PLAYING, 40, 2},
      {"q", "a", 1.0f, MODE_PLAYING, 0, 64},  {"+", "4", 1.0f, MODE_PLAYING, 0, 30},
      {"#", "4", 1.0f, MODE_PLAYING, 0, 30},  {"-", "4", 1.0f, MODE_PLAYING, 0, 30},
      {"<", "4", 1.0f, MODE_PLAYING, 0, 30},  {"q", "\xFC", 1.0f, MODE_PLAYING, 40, 2},
      {".", "8", 1.0f, MODE_PLAYING, 40, 38}, {"q", "8", 0.0f, MODE_PLAYING, 40, 38},
      {"q", "8", 0.5f, MODE_PLAYING, 0, 62},  {"q", "8", 1.0f, MODE_STANDBY, 40, 38},
      {"q", "8", 1.0f, MODE_EDITING, 0, 2},
  };
  // Row 4 makes each frame read row 3, where SetRow puts the cell.
  engine.row = 4;
  for (const auto& c : cases) {
    SetRow(2, 3, c.note, c.volume);
    engine.channelEnable[1] = c.enable;
    engine.mode = c.mode;
    engine.meterLevel[1] = c.before;
    EXPECT_EQ(Frame()[1], c.after)
        << c.note << " " << c.volume << " " << c.enable << " mode " << c.mode;
  }
}

// A level of 0 is below the rest level, so the first frame lifts every meter to 2, even in
// standby.
TEST_F(MeterTest, TheFirstFrameLiftsTheMetersToTheirRest) {
  engine.mode = MODE_STANDBY;
  EXPECT_EQ(Frame(), (std::vector<int>{2, 2, 2, 2}));
}

// While the row stays at 4, the same cell is read again and the bar holds at 62. From row 5 it
// falls 2 per frame, through 29 steps from 60 down to 2, and then stays at 2.
TEST_F(MeterTest, ABarFallsTwoPixelsPerFrameAfterItsRow) {
  SetRow(1, 3, "q", "8");
  engine.row = 4;
  EXPECT_EQ(Frame()[0], 62);
  EXPECT_EQ(Frame()[0], 62) << "the bar stands while the row lasts";
  engine.row = 5;
  for (int expected = 60; expected >= 2; expected -= 2) EXPECT_EQ(Frame()[0], expected);
  EXPECT_EQ(Frame()[0], 2);
}

TEST_F(MeterTest, RowZeroReadsTheRowBeforeThePattern) {
  // Pattern 0, row 0: no cell before it, so an enabled channel's level is 0.
  engine.meterLevel = {50, 50, 50, 50};
  EXPECT_EQ(Frame(), (std::vector<int>{2, 2, 2, 2}));
  // Pattern 3, row 0: the last row of pattern 2.
  SetRow(4, 3 * 32 - 1, "e", "6");
  // A row base of 96 at row 0 reads song row 95, where volume "6" sets channel 4 to 46.
  engine.rowBase = 3 * 32;
  EXPECT_EQ(Frame()[3], 46);
}

// Channel 1's bar fills x 407 to 422 and rises 62 pixels up from y 348, to y 286. Channel 2, at
// its rest level of 2, fills only y 346 and 347 at x 429, in a colour of its own.
TEST_F(MeterTest, AMeterIsDrawnInItsColourUpFromY348) {
  SetRow(1, 3, "q", "8");
  engine.row = 4;
  Frame();
  // Channel 1 at 62 pixels, channel 2 at rest.
  const std::uint32_t bar = Rgb(141, 33, 89);
  EXPECT_EQ(Pixel(407, 284), Drawn(COLOR_BACKGROUND));
  EXPECT_EQ(Pixel(407, 285), Drawn(COLOR_BACKGROUND));
  for (int y = 286; y < 348; ++y) ASSERT_EQ(Pixel(407, y), bar) << y;
  EXPECT_EQ(ColumnsOf(bar, 400, 280, 640, 350), std::make_pair(407, 422));
  EXPECT_EQ(Pixel(429, 345), Drawn(COLOR_BACKGROUND));
  EXPECT_EQ(Pixel(429, 346), Rgb(81, 93, 149));
  EXPECT_EQ(Pixel(429, 347), Rgb(81, 93, 149));
}

}  // namespace
}  // namespace editor
