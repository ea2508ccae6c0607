/*
 * Checks the sound engine after construction and after StartEditor on the headless platform.
 * ExpectStateShared holds the values that both leave alike, and each test then checks what
 * differs: the timer rate, cursor, status, player, the new song's columns with seeded undo rings,
 * and the font, images and waves. Further tests cover a start without the data folder or without
 * the editor font, two engines in one process, and the removal of dead processes' leftover save
 * temporaries at start and before a save.
 */
#include "editor/sound_engine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "editor_fixture.h"
#include "file_helpers.h"
#include "platform/canvas.h"
#include "platform/headless.h"
#include "process_helpers.h"
#include "text_printer.h"

namespace editor {
namespace {

using platform::String;

// Holds only the fields that StartEditor leaves at their constructed values, such as speed 4 and
// length 32. A field that a start changes belongs in the tests after this call instead.
void ExpectStateShared(const SoundEngine& e) {
  EXPECT_EQ(e.mode, MODE_STANDBY);
  EXPECT_EQ(e.song.speed, 4);
  EXPECT_EQ(e.song.songLength, 32);
  EXPECT_EQ(e.tick, 0);
  EXPECT_EQ(e.row, 0);
  EXPECT_EQ(e.position, 0);
  EXPECT_EQ(e.rowBase, 0);
  EXPECT_EQ(e.updateCount, 0);
  EXPECT_EQ(e.wheelDelta, 0.0f);
  for (float enable : e.channelEnable) EXPECT_EQ(enable, 1.0f);
  EXPECT_EQ(e.follow, 1);
  EXPECT_EQ(e.followText, "On");
  EXPECT_EQ(e.layoutIndex, 0);
  EXPECT_EQ(e.layoutText, "DE");
  EXPECT_EQ(e.undo.undoIndex, 0);
  EXPECT_EQ(e.textEntryActive, 0);
  EXPECT_EQ(e.descriptionEntryActive, 0);
  EXPECT_EQ(e.currentInstrument, 1);
  EXPECT_EQ(e.currentOctave, 2);
  EXPECT_TRUE(e.song.songName.Empty());
  for (int value : e.song.instrumentTable) EXPECT_EQ(value, 0);
  for (int value : e.song.positionList) EXPECT_EQ(value, 0);
  for (const String& text : e.song.descriptions) EXPECT_TRUE(text.Empty());
  EXPECT_FALSE(e.previewPrimary);
  EXPECT_FALSE(e.previewSecondary);
  EXPECT_EQ(e.previewPwm, 0.0f);
  EXPECT_EQ(e.upRepeatCount, 0);
  EXPECT_EQ(e.downRepeatCount, 0);
  EXPECT_EQ(e.blockMarking, 0);
  EXPECT_EQ(e.blockStart, 0);
  EXPECT_EQ(e.blockEnd, 0);
  for (const String& text : e.copyBuffer) EXPECT_TRUE(text.Empty());
  for (const String& text : e.insertBuffer) EXPECT_TRUE(text.Empty());
  EXPECT_TRUE(e.lastNoteKey.Empty());
  EXPECT_EQ(e.previewVoice.arpCounter, 0);
  EXPECT_EQ(e.previewVoice.lfoCounter, 0);
  EXPECT_EQ(e.previewVoice.envLevel, 0.0f);
  EXPECT_EQ(e.previewVoice.noteTicks, 0);
  EXPECT_EQ(e.previewVoice.e2pLevel, 0.0f);
  EXPECT_EQ(e.previewVoice.e2p, 0);
  EXPECT_EQ(e.previewVoice.arpOffset, 0.0f);
  EXPECT_EQ(e.previewVoice.lfoDirection, 0);
  for (const String& text : e.channelStateText) EXPECT_TRUE(text.Empty());
  for (int level : e.meterLevel) EXPECT_EQ(level, 0);
}

// Construction alone loads and builds nothing: it makes no player, font, images or waves, leaves
// the columns and undo rings empty, sets no timer rate and makes no channel calls.
TEST(SoundEngineTest, AfterConstructionNothingIsLoadedOrBuilt) {
  platform::HeadlessPlatform headless;
  SoundEngine engine(headless.services());
  ExpectStateShared(engine);
  EXPECT_EQ(engine.cursorColumn, 0);
  EXPECT_EQ(engine.cursorRow, 0);
  EXPECT_TRUE(engine.statusText.Empty());
  EXPECT_FALSE(engine.player);
  EXPECT_FALSE(engine.font);
  EXPECT_FALSE(engine.buttonImage);
  EXPECT_FALSE(engine.navRowImage);
  EXPECT_FALSE(engine.waves.rampWave);
  for (const String& column : engine.song.columns) EXPECT_TRUE(column.Empty());
  for (const auto& ring : engine.undo.undoRings)
    for (const String& slot : ring) EXPECT_TRUE(slot.Empty());
  EXPECT_TRUE(headless.timer.rates.empty());
  EXPECT_TRUE(headless.channels.ops.empty());
}

class StartedEngineTest : public ::testing::Test {
 protected:
  // The assets are installed before StartEditor because it loads them during the start. Without
  // them it starts with empty assets, as AMissingDataFolderStillStartsWithEmptyAssets shows.
  StartedEngineTest() : engine(headless.services()) {
    headless.InstallAssetsFrom(NEBB_DATA_DIR);
    engine.StartEditor();
  }
  // This member is declared before engine so that it is built first, since the engine's
  // initializer takes its services.
  platform::HeadlessPlatform headless;
  SoundEngine engine;
};

TEST_F(StartedEngineTest, StartSetsTheRateCursorStatusAndAnIdlePlayer) {
  ExpectStateShared(engine);
  // StartEditor sets the timer rate once, to 50.
  EXPECT_EQ(headless.timer.rates, (std::vector<int>{50}));
  EXPECT_EQ(engine.cursorColumn, 1);
  EXPECT_EQ(engine.cursorRow, 1);
  EXPECT_EQ(engine.statusText, "Standby...");
  EXPECT_TRUE(engine.player);
  EXPECT_TRUE(headless.channels.ops.empty()) << "an idle player touches no channel";
}

// Every column is 8192 characters long; the first four are filled with "." and the rest with "0".
// Undo slots 0 to 15 hold copies of their column, and slots 16 up to UNDO_SLOTS stay empty.
TEST_F(StartedEngineTest, StartBuildsTheNewSongAndSeedsUndoSlotsZeroToFifteen) {
  for (int k = 0; k < song::COLUMN_COUNT; ++k) {
    SCOPED_TRACE(k);
    const String& column = engine.song.columns[k];
    ASSERT_EQ(column.Length(), 8192);
    EXPECT_EQ(column, String::Repeat(k < 4 ? u'.' : u'0', 8192));
    const auto& ring = engine.undo.undoRings[k];
    for (int slot = 0; slot < 16; ++slot) EXPECT_EQ(ring[slot], column);
    for (int slot = 16; slot < song::UNDO_SLOTS; ++slot) EXPECT_TRUE(ring[slot].Empty());
  }
}

TEST_F(StartedEngineTest, StartLoadsTheAssetsAndMakesTheEditorFontCurrent) {
  ASSERT_TRUE(engine.font);
  EXPECT_EQ(engine.font->glyphWidth, 11);
  EXPECT_EQ(engine.font->glyphHeight, 12);
  EXPECT_EQ(headless.canvas.CurrentFont(), engine.font);
  ASSERT_TRUE(engine.buttonImage);
  EXPECT_EQ(engine.buttonImage->width, 32);
  EXPECT_EQ(engine.buttonImage->height, 12);
  ASSERT_TRUE(engine.navRowImage);
  EXPECT_EQ(engine.navRowImage->height, 36);
  // All eight waves must load, and each sound's name is the asset path it was loaded from.
  for (const platform::Sound* wave :
       {&engine.waves.rampWave, &engine.waves.rampBWave, &engine.waves.rampCWave,
        &engine.waves.sawWave, &engine.waves.fxWave, &engine.waves.triWave, &engine.waves.noiseWave,
        &engine.waves.zeroWave})
    EXPECT_TRUE(*wave);
  EXPECT_EQ(engine.waves.rampWave->name, "wav/ramp_64.wav");
  EXPECT_EQ(engine.waves.zeroWave->name, "wav/zero_64.wav");
}

// Without the data folder, StartEditor still returns 0, builds the song and the player and sets
// the status. Every asset stays null, and the canvas gets no font.
TEST(SoundEngineStartTest, AMissingDataFolderStillStartsWithEmptyAssets) {
  platform::HeadlessPlatform headless;
  std::filesystem::remove_all(headless.dataFolder());
  SoundEngine engine(headless.services());
  EXPECT_EQ(engine.StartEditor(), 0);
  EXPECT_FALSE(engine.font);
  EXPECT_FALSE(engine.buttonImage);
  EXPECT_FALSE(engine.navRowImage);
  EXPECT_FALSE(engine.waves.rampWave);
  EXPECT_FALSE(engine.waves.zeroWave);
  EXPECT_FALSE(headless.canvas.CurrentFont());
  EXPECT_EQ(engine.statusText, "Standby...");
  EXPECT_EQ(engine.song.columns[0].Length(), 8192);
  EXPECT_TRUE(engine.player);
}

// Only the editor font is removed, so the start must leave the font that was already current in
// place rather than set a null one.
TEST(SoundEngineStartTest, WithoutTheEditorFontThePlatformFontStaysCurrent) {
  platform::HeadlessPlatform headless;
  headless.InstallAssetsFrom(NEBB_DATA_DIR);
  std::filesystem::remove(headless.dataFolder() / "editorfont.png");
  const platform::Font platformFont = platform::LoadFont(headless.files, "platform_font.png");
  ASSERT_TRUE(platformFont);
  headless.canvas.SetFont(platformFont);
  SoundEngine engine(headless.services());
  engine.StartEditor();
  EXPECT_FALSE(engine.font);
  EXPECT_EQ(headless.canvas.CurrentFont(), platformFont);
}

// Two engines, each on its own headless platform, start side by side in one process.
TEST(SoundEngineStartTest, ManyEnginesCanBeBuiltInOneProcess) {
  platform::HeadlessPlatform first, second;
  SoundEngine a(first.services()), b(second.services());
  a.StartEditor();
  b.StartEditor();
  EXPECT_EQ(a.statusText, b.statusText);
}

// A save killed between the create and the rename leaves its hidden
// temporary; a second instance may be saving at the same time.
TEST(SoundEngineStartTest, LeftoverTemporariesOfEndedProcessesGoAtStartAndBeforeASave) {
  namespace fs = std::filesystem;
  using testfiles::FolderEntries;
  platform::HeadlessPlatform headless;
  const fs::path songs = headless.dataFolder() / "songs";
  fs::create_directories(songs / "sub");
  const testfiles::LiveProcess live;
  // Leftover names follow ".tune.dat.tmp-<pid>-3": one for a dead process, one for a live one, and
  // an unrelated ".hidden" file as a third.
  const auto leftover = [](pid_t pid) { return ".tune.dat.tmp-" + std::to_string(pid) + "-3"; };
  const std::string ofLive = leftover(live.pid());
  const auto plant = [&](const fs::path& folder) {
    for (const std::string& name : {leftover(testfiles::DeadPid()), ofLive, std::string(".hidden")})
      testfiles::WriteBytes(folder / name, {'K'});
  };
  plant(songs);
  plant(songs / "sub");

  SoundEngine engine(headless.services());
  engine.StartEditor();
  // The start removes only the dead process's temporary in the top songs folder. The live
  // process's temporary and ".hidden" stay, and "sub" keeps all three of its files.
  EXPECT_EQ(FolderEntries(songs), (std::vector<std::string>{".hidden", ofLive, "sub"}));
  EXPECT_EQ(FolderEntries(songs / "sub").size(), 3u) << "a sub-folder waits for a save into it";

  // Saving into "sub" through F11, with a queued confirmation answer of 1, clears the dead
  // temporaries of both "songs" and "sub" while keeping the live one. It leaves tune.dat beside
  // them.
  plant(songs);  // a save killed after the start
  engine.song.songName = "sub/tune.dat";
  headless.dialogs.confirmAnswers = {1};
  headless.input.PressKey(kF11);
  engine.UpdateEditor();
  ASSERT_EQ(engine.statusText, "File Saved...");
  EXPECT_EQ(FolderEntries(songs), (std::vector<std::string>{".hidden", ofLive, "sub"}));
  EXPECT_EQ(FolderEntries(songs / "sub"),
            (std::vector<std::string>{".hidden", ofLive, "tune.dat"}));
}

}  // namespace
}  // namespace editor
