// The editing update's first steps: the two text boxes, HOME, SAVE and LOAD,
// the position buttons and keys, the cursor keys and the typed character.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "editor_fixture.h"
#include "file_helpers.h"

namespace editor {
namespace {

namespace fs = std::filesystem;

using EditInputTest = EditorTest;

// Builds a String from raw UTF-16 units, so expected values can hold non-ASCII units and NUL.
String Units(std::u16string units) { return String(std::move(units)); }

// AllowedChar returns "1" for an accepted code and an empty String otherwise. A scan of every
// 16-bit code finds exactly the 51 members of ALLOWED_CHARACTERS, and codes outside that range,
// such as 65536 + 'a' or -1, are refused as well.
TEST(AllowedCharTest, TheFiftyOneCharactersAndNothingElse) {
  ASSERT_EQ(ALLOWED_CHARACTERS.Length(), 51);
  EXPECT_EQ(ALLOWED_CHARACTERS,
            Units(u"\u00fc\u00e4\u00f6 abcdefghijklmnopqrstuvwxyz!-._()&+[]/1234567890"));
  int allowed = 0;
  for (int code = 0; code < 0x10000; ++code) allowed += AllowedChar(code) == "1" ? 1 : 0;
  EXPECT_EQ(allowed, 51);
  for (int code : {int{'A'}, int{'Z'}, 0xC3, 0xBC, 0xDC, int{'\\'}, 65536 + 'a', -1}) {
    EXPECT_TRUE(AllowedChar(code).Empty()) << code;
  }
}

// Pressing the song name sets textEntryActive. Upper-case letters are dropped, so typing "Abc"
// leaves "bc".
TEST_F(EditInputTest, TheInputLineTakesAllowedCharactersUpToThirtyTwo) {
  Click(RegionId::kSongName);
  EXPECT_EQ(engine.textEntryActive, 1);
  for (int c : {'A', 'b', 'c'}) Type({c});
  EXPECT_EQ(engine.song.songName, "bc") << "no upper case";
  Type({0xFC});  // a typed "ü"
  // Typed one at a time, these bytes are each refused, so only the single unit typed before them
  // is kept.
  Type({0xC3});  // the two bytes of its UTF-8 form are no characters of their own
  Type({0xBC});
  // 65536 plus a key code is how a special key arrives as a typed entry; it and the tab character
  // 9 are both refused.
  Type({65536 + kPageUp});  // a special key's entry
  Type({9});
  EXPECT_EQ(engine.song.songName, Units(u"bc\u00fc"));
  for (int i = 0; i < 40; ++i) Type({'x'});
  // Forty 'x' after "bc" plus one unit fill the name to 32; every later character is dropped.
  EXPECT_EQ(engine.song.songName.Length(), 32) << "the 33rd character is refused";
  Key(kBackspace);
  Key(kDelete);
  // Backspace and Delete each remove one character: 32 becomes 30.
  EXPECT_EQ(engine.song.songName.Length(), 30);
  // A character and Enter in one update: appended, then the entry ends.
  input().TypeChar('z');
  Key(kEnter);
  EXPECT_EQ(engine.textEntryActive, 0);
  EXPECT_EQ(engine.song.songName.At(30), u'z');
  Type({'q'});
  EXPECT_EQ(engine.song.songName.Length(), 31);
}

// Backspace on an empty name does nothing. A second press on the active song name keeps its text,
// unlike the description box.
TEST_F(EditInputTest, BackspaceOnAnEmptyNameAndAPressOnTheActiveLineChangeNothing) {
  Click(RegionId::kSongName);
  Key(kBackspace);
  EXPECT_TRUE(engine.song.songName.Empty());
  Type({'a'});
  Click(RegionId::kSongName);
  EXPECT_EQ(engine.song.songName, "a");
  EXPECT_EQ(engine.textEntryActive, 1);
}

// Space switches to editing. Activating a box drops the mode to standby without touching the
// status text, and stops all channels once per update for each active box.
TEST_F(EditInputTest, AnActiveBoxHoldsStandbyAndStopsTheChannelsEveryUpdate) {
  Key(kSpace);
  ASSERT_EQ(engine.mode, MODE_EDITING);
  StopAllsSinceLast();
  Click(RegionId::kSongName);
  EXPECT_EQ(engine.mode, MODE_STANDBY);
  EXPECT_EQ(engine.statusText, "Editing...") << "the status text is left";
  EXPECT_EQ(StopAllsSinceLast(), 1);
  Click(RegionId::kDescription);
  Updates(2);
  // The press plus two updates make three updates, each with two active boxes: 2 * 3 stops.
  EXPECT_EQ(StopAllsSinceLast(), 2 * 3) << "once per active box";
  // A press elsewhere and playback leave the box active.
  Click(RegionId::kHome);
  Key(kF2);
  Key(kF2);
  EXPECT_EQ(engine.textEntryActive, 1);
  EXPECT_EQ(engine.descriptionEntryActive, 1);
}

// The box edits descriptions[1]. A press, even on the active box, empties it, and Backspace clears
// all of it at once. Enter pads the text with spaces to 21 characters, and more than 21 are never
// taken.
TEST_F(EditInputTest, TheDescriptionBoxEmptiesPadsAndClears) {
  engine.song.descriptions[1] = "old";
  Click(RegionId::kDescription);
  EXPECT_TRUE(engine.song.descriptions[1].Empty()) << "a press empties it";
  for (int c : {'b', 'a', 's', 's', 'Q', '1'}) Type({c});
  EXPECT_EQ(engine.song.descriptions[1], "bass1");
  Click(RegionId::kDescription);
  EXPECT_TRUE(engine.song.descriptions[1].Empty()) << "again on the active box";
  for (int c : {'l', 'e', 'a', 'd', 'x'}) Type({c});
  Key(kBackspace);
  EXPECT_TRUE(engine.song.descriptions[1].Empty()) << "all of it";
  for (int c : {'l', 'e', 'a', 'd', 'x'}) Type({c});
  Key(kEnter);
  EXPECT_EQ(engine.descriptionEntryActive, 0);
  // Five letters plus 16 spaces make 21.
  EXPECT_EQ(engine.song.descriptions[1], "leadx                ");
  // Enter right after the press: 21 spaces.
  Click(RegionId::kDescription);
  Key(kEnter);
  EXPECT_EQ(engine.song.descriptions[1], String::Repeat(u' ', 21));
  // No more than 21.
  Click(RegionId::kDescription);
  for (int i = 0; i < 30; ++i) Type({'y'});
  EXPECT_EQ(engine.song.descriptions[1], String::Repeat(u'y', 21));
}

// With three characters in one update, the song name takes the first, the description the second,
// and the third stays in typedChar for the later steps.
TEST_F(EditInputTest, WithBothBoxesActiveEachTakesOneCharacterPerUpdate) {
  Click(RegionId::kDescription);
  Click(RegionId::kSongName);
  EXPECT_EQ(engine.descriptionEntryActive, 1);
  Type({'a', 'b', 'y'});
  EXPECT_EQ(engine.song.songName, "a");
  EXPECT_EQ(engine.song.descriptions[1], "b");
  EXPECT_EQ(engine.typedChar, 'y') << "a third reaches the later steps";
  // The instrument spinner moves the box to another description.
  Click(RegionId::kSpinInstrument, true);
  Type({'c', 'd'});
  Key(kEnter);
  EXPECT_EQ(engine.song.descriptions[1], "b") << "kept, without padding";
  EXPECT_EQ(engine.song.descriptions[2], "d                    ");
  EXPECT_EQ(engine.song.songName, "ac");
  EXPECT_EQ(engine.textEntryActive, 0);
}

// While a box is active, the insert and delete position buttons change nothing, but Tab, Page Down
// and HOME still act. F11 with an empty name opens no dialog and only sets "Enter a Name...".
TEST_F(EditInputTest, WhileABoxIsActiveThePositionButtonsDoNothingButTheKeysWork) {
  engine.song.positionList[0] = 9;
  Click(RegionId::kSongName);
  Click(RegionId::kInsertPosition);
  Click(RegionId::kDeletePosition);
  EXPECT_EQ(engine.song.positionList[0], 9);
  EXPECT_EQ(engine.song.positionList[1], 0);
  Keys({kTab, kPageDown});
  EXPECT_EQ(engine.cursorColumn, 3);
  EXPECT_EQ(engine.position, 1);
  Click(RegionId::kHome);
  EXPECT_EQ(engine.position, 0);
  Key(kF11);
  EXPECT_EQ(headless.dialogs.calls.size(), 0u) << "an empty name asks nothing";
  EXPECT_EQ(engine.statusText, "Enter a Name...");
}

// A confirm answer of 0 gives "Save Failed..." and writes no file; an answer of 1 writes a file of
// 1675 bytes. With the songs folder removed, saving reports "Saving Failed!", and a load reports
// "Loading Failed!" and leaves the mode at standby.
TEST_F(EditInputTest, FileCommandsGiveOnlyTheSongFileStatusTexts) {
  Key(kF11);
  EXPECT_EQ(engine.statusText, "Enter a Name...");
  engine.song.songName = "tune.dat";
  headless.dialogs.confirmAnswers = {0};
  Click(RegionId::kSave);
  EXPECT_EQ(engine.statusText, "Save Failed...");
  EXPECT_FALSE(fs::exists(headless.dataFolder() / "songs" / "tune.dat"));
  headless.dialogs.confirmAnswers = {1};
  Key(kF11);
  EXPECT_EQ(engine.statusText, "File Saved...");
  EXPECT_EQ(testfiles::FileBytes(headless.dataFolder() / "songs" / "tune.dat").size(), 1675u);
  // An unwritable songs folder.
  fs::remove_all(headless.dataFolder() / "songs");
  headless.dialogs.confirmAnswers = {1};
  Key(kF11);
  EXPECT_EQ(engine.statusText, "Saving Failed!");
  headless.dialogs.openAnswers = {"\\data\\songs\\tune.dat"};
  Key(kF12);
  EXPECT_EQ(engine.statusText, "Loading Failed!");
  EXPECT_EQ(engine.mode, MODE_STANDBY);
}

// No open answer is queued here, so the chooser is cancelled, yet the position still returns to 0.
TEST_F(EditInputTest, LoadGoesHomeWhateverItsResult) {
  engine.position = 7;
  Key(kF12);
  EXPECT_EQ(engine.statusText, "Loading Failed!") << "cancelled";
  EXPECT_EQ(engine.position, 0);

  engine.song.songName = "a.dat";
  engine.song.speed = 9;
  headless.dialogs.confirmAnswers = {1};
  Key(kF11);
  engine.song.speed = 3;
  engine.position = 7;
  headless.dialogs.openAnswers = {"\\data\\songs\\a.dat"};
  Click(RegionId::kLoad);
  EXPECT_EQ(engine.statusText, "File Loaded...");
  // The load replaces the song with the saved one, so speed 9 comes back over the 3 set after
  // saving, and position and row are reset.
  EXPECT_EQ(engine.song.speed, 9);
  EXPECT_EQ(engine.position, 0);
  EXPECT_EQ(engine.row, 0);

  // SAVE comes before LOAD in one update.
  headless.dialogs.calls.clear();
  headless.dialogs.confirmAnswers = {1};
  // The keys are pressed F12 first, but within the update the save's confirm runs before the
  // load's chooser.
  Keys({kF12, kF11});
  ASSERT_EQ(headless.dialogs.calls.size(), 2u);
  EXPECT_EQ(headless.dialogs.calls[0].kind, "confirm");
  EXPECT_EQ(headless.dialogs.calls[1].kind, "open");
}

// Insert at position p shifts entries p to 254 up by one and puts 0 at p; entry 255 is lost.
// Delete at p shifts entries p+1 to 255 down and keeps 255 in the last slot. For example, insert
// at 3 gives [3]=0, [4]=3, [255]=254, and delete at 3 gives [3]=4, [254]=255, [255]=255.
TEST_F(EditInputTest, PositionButtonsShiftTheListWithinItsEntries) {
  const auto numbered = [] {
    std::array<int, 256> list{};
    for (int i = 0; i < 256; ++i) list[i] = i;
    return list;
  }();
  const struct {
    RegionId button;
    int position;
    std::vector<std::pair<int, int>> expected;  // (index, entry) samples
  } cases[] = {
      {RegionId::kInsertPosition, 3, {{2, 2}, {3, 0}, {4, 3}, {255, 254}}},
      {RegionId::kInsertPosition, 255, {{254, 254}, {255, 0}}},
      {RegionId::kInsertPosition, 0, {{0, 0}, {1, 0}, {2, 1}, {255, 254}}},
      {RegionId::kDeletePosition, 3, {{2, 2}, {3, 4}, {253, 254}, {254, 255}, {255, 255}}},
      {RegionId::kDeletePosition, 255, {{254, 254}, {255, 255}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << static_cast<int>(c.button) << " at " << c.position);
    engine.song.positionList = numbered;
    engine.position = c.position;
    // The position's own entry is clamped by its spinner in every update.
    Click(c.button);
    for (const auto& [index, entry] : c.expected) {
      EXPECT_EQ(engine.song.positionList[index], entry) << index;
    }
    EXPECT_EQ(engine.position, c.position);
  }
}

// Page Up at 0 and Page Down at 255 stay put. Moving to position 1 sets rowBase to its entry times
// 32, here 6 * 32. The wheel acts only at exactly 1.0 (back one) or -1.0 (forward one), and only
// once per movement; Page Up and Page Down in one update cancel each other.
TEST_F(EditInputTest, PositionKeysAndTheWheelStopAtTheEnds) {
  engine.song.positionList[1] = 6;
  Key(kPageUp);
  EXPECT_EQ(engine.position, 0);
  Key(kPageDown);
  EXPECT_EQ(engine.position, 1);
  EXPECT_EQ(engine.rowBase, 6 * 32);
  for (float wheel : {2.0f, 0.5f, -0.5f, -2.0f}) {
    input().Scroll(wheel);
    Update();
    EXPECT_EQ(engine.position, 1) << wheel;
  }
  input().Scroll(1.0f);
  Update();
  EXPECT_EQ(engine.position, 0);
  input().Scroll(-1.0f);
  Update();
  EXPECT_EQ(engine.position, 1);
  Update();
  EXPECT_EQ(engine.position, 1) << "a wheel movement acts once";
  Keys({kPageUp, kPageDown});
  EXPECT_EQ(engine.position, 1) << "both in one update";
  engine.position = 255;
  Key(kPageDown);
  EXPECT_EQ(engine.position, 255);
}

// Tab jumps to the next channel's first column (1→3, 2→4) and wraps from 7 or 8 to 1. Left and
// Right step by one and wrap between 1 and 8. Each column change stops all channels exactly once.
TEST_F(EditInputTest, CursorColumnKeysWrapAndStopTheChannels) {
  const struct {
    int from, key, to;
  } cases[] = {
      {1, kTab, 3},   {7, kTab, 1},  {8, kTab, 1},   {2, kTab, 4},
      {8, kRight, 1}, {1, kLeft, 8}, {4, kRight, 5}, {4, kLeft, 3},
  };
  for (const auto& c : cases) {
    engine.cursorColumn = c.from;
    StopAllsSinceLast();
    Key(c.key);
    EXPECT_EQ(engine.cursorColumn, c.to) << c.from << " " << c.key;
    EXPECT_EQ(StopAllsSinceLast(), 1);
  }
  Key(kDown);
  Key(kPageDown);
  EXPECT_EQ(StopAllsSinceLast(), 0) << "row and position keys stop nothing";
}

// The press of Down moves at once (31 to 32). After 11 quiet updates it repeats every update,
// wrapping 32 to 1. Up's press cancels Down's repeat for one update, Down alone then takes 4 to 15
// over 11 updates, and once both repeat they cancel. Releasing the keys resets downRepeatCount,
// and Up on row 1 wraps to 32.
TEST_F(EditInputTest, HoldingDownRepeatsFromTheThirteenthUpdate) {
  engine.cursorRow = 31;
  input().PressKey(kDown);
  Update();
  EXPECT_EQ(engine.cursorRow, 32) << "the press";
  Updates(11);
  EXPECT_EQ(engine.cursorRow, 32);
  Update();
  EXPECT_EQ(engine.cursorRow, 1) << "12 updates later, wrapped";
  Updates(3);
  EXPECT_EQ(engine.cursorRow, 4);
  input().PressKey(kUp);
  Update();
  EXPECT_EQ(engine.cursorRow, 4) << "the press of Up against the repeat of Down";
  Updates(11);
  EXPECT_EQ(engine.cursorRow, 15);
  Updates(10);
  EXPECT_EQ(engine.cursorRow, 15) << "both repeating: they cancel";
  input().ReleaseKey(kDown);
  input().ReleaseKey(kUp);
  Update();
  EXPECT_EQ(engine.downRepeatCount, 0);
  engine.cursorRow = 1;
  Key(kUp);
  EXPECT_EQ(engine.cursorRow, 32);
}

// Layout 1 swaps y and z and maps upper-case Y and Z to the swapped lower-case letter; layout 0
// leaves them as typed. typedText holds the low 16 bits, so 65536 + kUp is stored as kUp.
TEST_F(EditInputTest, TheTypedCharacterWithTheLayoutSwap) {
  const struct {
    int layout, typed, expected;
  } cases[] = {
      {0, 'y', 'y'}, {0, 'z', 'z'}, {0, 'Y', 'Y'}, {1, 'y', 'z'},   {1, 'Y', 'z'},
      {1, 'z', 'y'}, {1, 'Z', 'y'}, {1, 'q', 'q'}, {1, 0xFC, 0xFC}, {0, 65536 + kUp, 65536 + kUp},
  };
  for (const auto& c : cases) {
    engine.layoutIndex = c.layout;
    Type({c.typed});
    EXPECT_EQ(engine.typedChar, c.expected) << c.layout << " " << c.typed;
    EXPECT_EQ(engine.typedText.Length(), 1);
    EXPECT_EQ(engine.typedText.At(0), static_cast<char16_t>(c.expected & 0xFFFF));
  }
  // An update with nothing typed resets typedChar to 0 and typedText to a single NUL unit.
  Update();
  EXPECT_EQ(engine.typedChar, 0);
  EXPECT_EQ(engine.typedText, Units(std::u16string(1, u'\0')));
  // The boxes take theirs unswapped.
  engine.layoutIndex = 1;
  Click(RegionId::kSongName);
  Type({'y'});
  EXPECT_EQ(engine.song.songName, "y");
}

// Playback is started with F2 and runs until position 1. While it plays, HOME, SAVE and LOAD
// change nothing and open no dialog.
TEST_F(EditInputTest, HomeAndTheCommandsDoNothingWhilePlaying) {
  engine.song.songLength = 3 * 32;
  Key(kF2);
  Updates(1 + 4 * 32);
  ASSERT_EQ(engine.position, 1);
  Click(RegionId::kHome);
  Keys({kF11, kF12});
  EXPECT_EQ(engine.position, 1);
  EXPECT_TRUE(headless.dialogs.calls.empty());
}

// Whatever is typed or clicked, the columns keep their 8192 cells and the
// position and the cursor stay within their ranges.
TEST_F(EditInputTest, RandomInputKeepsTheSongInShape) {
  // The fixed seed makes every run replay the same 3000 updates. Per update there is a 30% chance
  // of a key from the list, 30% of a click in a random region, 30% of a character below 0x110, 5%
  // of a wheel step and 5% of nothing.
  std::mt19937 random(7);
  const int keys[] = {kBackspace, kTab,   kEnter, kSpace,  kPageUp, kPageDown, kLeft,
                      kUp,        kRight, kDown,  kDelete, kF2,     kF11,      kF12,
                      45,         kF1,    114,    115,     16};
  for (int update = 0; update < 3000; ++update) {
    const int pick = static_cast<int>(random() % 100);
    if (pick < 30) {
      const int key = keys[random() % std::size(keys)];
      input().PressKey(key);
      // A queued confirm answer of 1 lets an F11 save actually write.
      if (key == kF11) headless.dialogs.confirmAnswers = {1};
    } else if (pick < 60) {
      const Region& r = MOUSE_REGIONS[random() % REGION_COUNT];
      const auto [x, y] = Inside(r.id, random() % 2 == 0);
      input().MoveMouse(x, y);
      input().PressKey(kLeftButton);
    } else if (pick < 90) {
      input().TypeChar(static_cast<int>(random() % 0x110));
    } else if (pick < 95) {
      input().Scroll(random() % 2 == 0 ? 1.0f : -1.0f);
    }
    // An empty name would stop every save at "Enter a Name...", so one is put back before each
    // update.
    if (engine.song.songName.Empty()) engine.song.songName = "fuzz.dat";
    Update();
    // Every key and the button are released after each update, so the next update sees a fresh
    // press.
    for (int key : keys) input().ReleaseKey(key);
    input().ReleaseKey(kLeftButton);
    for (const String& column : engine.song.columns) ASSERT_EQ(column.Length(), 8192) << update;
    ASSERT_GE(engine.position, 0);
    ASSERT_LE(engine.position, 255);
    for (int entry : engine.song.positionList) ASSERT_TRUE(entry >= 0 && entry <= 255);
    // The cursor checks are skipped while playing.
    if (engine.mode != MODE_PLAYING) {
      // An entry on row 32 leaves row 33 until the next update's cursor keys.
      ASSERT_TRUE(engine.cursorRow >= 1 && engine.cursorRow <= 33) << engine.cursorRow;
      ASSERT_TRUE(engine.cursorColumn >= 1 && engine.cursorColumn <= 8);
    }
  }
}

}  // namespace
}  // namespace editor
