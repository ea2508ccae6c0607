// Whole-screen renders compared pixel for pixel with the PNGs in golden/.
//
// To regenerate them after an intended change of the picture, run
//   NEBB_UPDATE_GOLDEN=1 build/tests/editor_tests --gtest_filter='ScreenGolden*'
// which writes only the PNGs whose pixels differ (or are missing); look at
// each of those before committing it.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "file_helpers.h"
#include "platform/media.h"
#include "screen_fixture.h"

namespace editor {
namespace {

namespace fs = std::filesystem;

class ScreenGoldenTest : public ScreenTest {
 protected:
  void ExpectMatchesGolden(const std::string& name) {
    const fs::path golden = fs::path(NEBB_TEST_SOURCE_DIR) / "editor" / "golden" / (name + ".png");
    const platform::Canvas& canvas = headless.canvas;
    const platform::Image expected = platform::DecodeImage(testfiles::FileBytes(golden));
    const bool sameSize = expected && expected->width == platform::Canvas::kWidth &&
                          expected->height == platform::Canvas::kHeight;
    int differing = 0;
    int firstX = -1, firstY = -1;
    for (int y = 0; sameSize && y < expected->height; ++y) {
      for (int x = 0; x < expected->width; ++x) {
        const std::size_t i = (static_cast<std::size_t>(y) * expected->width + x) * 4;
        if (std::equal(&expected->rgba[i], &expected->rgba[i] + 4, &canvas.Rgba()[i])) continue;
        if (differing++ == 0) firstX = x, firstY = y;
      }
    }
    // Only a picture that changed is written: the encoder need not give the
    // committed bytes back, and a rewrite of an unchanged one would show up as
    // a change to review.
    if (const char* update = std::getenv("NEBB_UPDATE_GOLDEN"); update && *update) {
      if (!sameSize || differing != 0) {
        ASSERT_TRUE(canvas.WritePng(golden.string())) << golden;
      }
      return;
    }
    ASSERT_TRUE(expected) << "no golden image " << golden;
    ASSERT_TRUE(sameSize) << golden << " is " << expected->width << "x" << expected->height;
    if (differing == 0) return;
    const fs::path actual = fs::temp_directory_path() / ("nebb-screen-" + name + ".png");
    canvas.WritePng(actual.string());
    ADD_FAILURE() << differing << " pixels differ from " << golden << ", the first at (" << firstX
                  << ", " << firstY << "); this render is in " << actual;
  }
};

TEST_F(ScreenGoldenTest, NewSongInStandby) {
  RenderRepaint();
  ExpectMatchesGolden("standby_new_song");
}

TEST_F(ScreenGoldenTest, EditingWithRowBarBlockAndEveryKindOfCell) {
  engine.mode = MODE_EDITING;
  engine.statusText = "Editing...";
  engine.cursorColumn = 3;
  engine.cursorRow = 9;
  engine.blockMarking = 1;
  engine.blockStart = 5;
  // Page 1 of the song, shown from position 1.
  engine.position = 1;
  engine.rowBase = 32;
  engine.song.positionList[1] = 1;
  engine.song.positionList[2] = 0x1F;
  engine.song.songLength = 3 * 32;
  engine.song.speed = 6;
  engine.song.songName = "demo.dat";
  engine.currentInstrument = 3;
  engine.currentOctave = 1;
  engine.song.descriptions[3] = "Square bass";
  const int t = 8 * 3;
  engine.song.instrumentTable[t] = 2;            // waveform
  engine.song.instrumentTable[t + 1] = 0x1A;     // pulse-width depth
  engine.song.instrumentTable[t + 2] = 16 + 5;   // repeat, envelope-to-pitch
  engine.song.instrumentTable[t + 3] = 48 + 12;  // sweep, arpeggio amount
  engine.song.instrumentTable[t + 4] = 0x40;     // envelope length
  engine.song.instrumentTable[t + 5] = 3;        // arpeggio speed
  engine.song.instrumentTable[t + 6] = 4;        // arpeggio steps
  engine.song.instrumentTable[t + 7] = 7;
  const int r = 32;
  SetRow(1, r + 0, "q", "F", "3", "2");
  SetRow(2, r + 0, "e", "8", "1", "0");
  SetRow(3, r + 1, "p", "A", "2", "3");
  SetRow(1, r + 2, "<", "0", "0", "2");
  SetRow(2, r + 3, "+", "4", "0", "1");
  SetRow(3, r + 4, "#", "4", "0", "1");
  SetRow(4, r + 6, "-", "0", "0", "0");
  SetRow(1, r + 7, "Y", "5", "1", "2");
  // Channel 2's octave digit "4": an empty group, the rest of the line moves left.
  SetRow(2, r + 10, "y", "7", "2", "4");
  SetRow(3, r + 10, "y", "7", "2", "0");
  SetRow(4, r + 10, "s", "7", "2", "1");
  RenderRepaint();
  ExpectMatchesGolden("editing_cells");
}

TEST_F(ScreenGoldenTest, BothTextBoxesActive) {
  engine.textEntryActive = 1;
  engine.descriptionEntryActive = 1;
  engine.song.songName = "my song";
  engine.song.descriptions[1] = "Lead";
  engine.statusText = "Enter a Name...";
  RenderRepaint();
  ExpectMatchesGolden("text_boxes_active");
}

TEST_F(ScreenGoldenTest, PlayingWithFollowOnAndTheMetersUp) {
  engine.mode = MODE_PLAYING;
  engine.statusText = "Playing...";
  engine.channelEnable[2] = 0.0f;
  SetRow(1, 3, "q", "8", "1", "2");
  SetRow(2, 3, "e", "F", "1", "2");
  SetRow(3, 3, "w", "8", "1", "2");  // channel off: its meter stays at rest
  SetRow(4, 1, "r", "4", "1", "1");  // two rows back: falling
  // The editor's sequencer moving from row 0 to 4, one frame per row, then
  // two more frames on row 4.
  for (int row : {0, 1, 2, 3, 4, 4, 4}) {
    engine.row = row;
    engine.RenderEditor();
  }
  ExpectMatchesGolden("playing_follow_meters");
}

}  // namespace
}  // namespace editor
