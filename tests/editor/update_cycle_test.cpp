// The update cycle: modes, playback start and stop, the editor's sequencer,
// the toggles, undo and the spinners.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <utility>
#include <vector>

#include "editor_fixture.h"
#include "file_helpers.h"
#include "song/note_codes.h"
#include "song/song_file.h"

namespace editor {
namespace {

namespace fs = std::filesystem;

using UpdateCycleTest = EditorTest;

// Each case resets the engine to the same state, fires one event and checks the result. The state
// is mode, status text "Before...", cursor row 7, row 9, position 3, no timer rates and a zeroed
// stop-all count. Every event sets the row to 0 and issues at least one stop-all. Only the
// playback controls put the cursor on row 1 and ask the timer for the single rate 50.
TEST_F(UpdateCycleTest, EveryModeTransitionWithItsStatusText) {
  enum Event { kSpaceKey, kEditWord, kF1Key, kF2Key, kPlayWord };
  const struct {
    int from;
    Event event;
    int to;
    const char* status;
    bool playbackControl;  // F1, F2, PLAY/STOP: cursor row 1, update rate again
  } cases[] = {
      {MODE_STANDBY, kSpaceKey, MODE_EDITING, "Editing...", false},
      {MODE_STANDBY, kEditWord, MODE_EDITING, "Editing...", false},
      {MODE_EDITING, kSpaceKey, MODE_STANDBY, "Standby...", false},
      {MODE_EDITING, kEditWord, MODE_STANDBY, "Standby...", false},
      {MODE_PLAYING, kSpaceKey, MODE_STANDBY, "Standby...", false},
      {MODE_PLAYING, kEditWord, MODE_STANDBY, "Standby...", false},
      // A start keeps the previous text in its own update.
      {MODE_STANDBY, kF1Key, MODE_PLAYING, "Before...", true},
      {MODE_STANDBY, kF2Key, MODE_PLAYING, "Before...", true},
      {MODE_EDITING, kPlayWord, MODE_PLAYING, "Before...", true},
      {MODE_PLAYING, kF1Key, MODE_STANDBY, "Standby...", true},
      {MODE_PLAYING, kF2Key, MODE_STANDBY, "Standby...", true},
      {MODE_PLAYING, kPlayWord, MODE_STANDBY, "Standby...", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "from " << c.from << " event " << c.event);
    engine.mode = c.from;
    engine.statusText = "Before...";
    engine.cursorRow = 7;
    engine.row = 9;
    engine.position = 3;
    headless.timer.rates.clear();
    // The result is thrown away, so the check after the event counts only the stop-alls that event
    // caused.
    StopAllsSinceLast();
    switch (c.event) {
      case kSpaceKey:
        Key(kSpace);
        break;
      case kEditWord:
        Click(RegionId::kEdit);
        break;
      case kF1Key:
        Key(kF1);
        break;
      case kF2Key:
        Key(kF2);
        break;
      case kPlayWord:
        Click(RegionId::kPlay);
        break;
    }
    EXPECT_EQ(engine.mode, c.to);
    EXPECT_EQ(engine.statusText, c.status);
    EXPECT_EQ(engine.row, 0);
    EXPECT_GE(StopAllsSinceLast(), 1);
    EXPECT_EQ(engine.cursorRow, c.playbackControl ? 1 : 7);
    EXPECT_EQ(headless.timer.rates, c.playbackControl ? std::vector<int>{50} : std::vector<int>{});
    // Only F1 moves the position back to 0; F2 and the PLAY word leave position 3 alone, whether
    // they start or stop playback.
    EXPECT_EQ(engine.position, c.event == kF1Key ? 0 : 3);
  }
  // From the next update on, playing shows its text.
  engine.mode = MODE_STANDBY;
  // The last case left "Standby...", which the starting update keeps; the text changes only in the
  // update after.
  Key(kF2);
  EXPECT_EQ(engine.statusText, "Standby...");
  Update();
  EXPECT_EQ(engine.statusText, "Playing...");
}

// F2 writes the song to songs/tmp.dat without a dialog and builds a new player from that file. The
// checks show that speed, length, the position list and a note cell reach the player, with the
// editor's channel 1 as the player's column 0.
TEST_F(UpdateCycleTest, PlaybackStartSavesTheSongAndHandsItToANewPlayer) {
  engine.song.speed = 3;
  engine.song.songLength = 3 * 32;
  engine.song.positionList[2] = 7;
  // The column is rebuilt as everything before pattern 7, one "q", then the rest up to 8192 cells.
  // So only row 0 of pattern 7 changes, at cell 7 * 32 = 224.
  engine.song.noteColumn(1) = engine.song.noteColumn(1).Slice(0, 7 * 32) + "q" +
                              engine.song.noteColumn(1).Slice(7 * 32 + 1, 8192);
  engine.position = 2;
  const player::nebbPlay* idle = engine.player.get();
  Key(kF2);
  ASSERT_NE(engine.player.get(), idle);
  const player::nebbPlay& p = *engine.player;
  EXPECT_EQ(p.speed, 3);
  EXPECT_EQ(p.songLength, 96);
  EXPECT_EQ(p.positionList[2], 7);
  EXPECT_EQ(p.noteColumn[0].At(7 * 32), u'q');
  EXPECT_EQ(p.position, 2) << "put at the editor's position";
  EXPECT_EQ(p.row, -1) << "reset";
  // The editor's tick starts at -1 too; the next test shows the first Update turning it into 0.
  EXPECT_EQ(engine.tick, -1);
  const fs::path tmp = headless.dataFolder() / "songs" / "tmp.dat";
  EXPECT_EQ(testfiles::FileBytes(tmp).size(), 1163u + 512u * 8u);
  EXPECT_TRUE(headless.dialogs.calls.empty()) << "saved without asking";
}

// A start whose temporary save fails keeps the player object from the earlier playback. It still
// switches to playing and leaves the status text as it was for that update.
TEST_F(UpdateCycleTest, AFailedTemporarySaveKeepsThePreviousPlayerGoing) {
  Key(kF2);  // a first playback
  Updates(20);
  Key(kF2);  // stop
  player::nebbPlay* previous = engine.player.get();
  const int stoppedAtTick = previous->tick;
  // songs/ cannot take the file.
  fs::remove_all(headless.dataFolder() / "songs");
  // A one-byte regular file now stands where the songs folder was, so nothing can be created
  // inside it.
  testfiles::WriteBytes(headless.dataFolder() / "songs", {1});
  engine.statusText = "Kept...";
  Key(kF2);
  EXPECT_EQ(engine.player.get(), previous);
  EXPECT_EQ(engine.mode, MODE_PLAYING);
  EXPECT_EQ(engine.statusText, "Kept...") << "the save's text is not shown";
  Update();
  // The kept player's tick is one past where it stopped, modulo 4, so it went on rather than
  // starting over.
  EXPECT_EQ(previous->tick, (stoppedAtTick + 1) % 4) << "goes on from its own state";
  EXPECT_EQ(engine.statusText, "Playing...");
}

// The temporary file is written, but the player cannot read it back.
class UnreadableTemporarySong : public EditorTest {
 protected:
  // A Files wrapper that passes every call through to the wrapped object, except ReadText.
  // ReadText returns an empty String for any path, so the temporary song is written but reads back
  // as nothing.
  class NoReads : public platform::Files {
   public:
    explicit NoReads(platform::Files& files) : files_(files) {}
    std::filesystem::path Resolve(const String& path) const override {
      return files_.Resolve(path);
    }
    String ReadText(const String&, std::uint64_t) override { return String(); }
    std::optional<std::vector<std::uint8_t>> ReadBytes(const String& path,
                                                       std::uint64_t maxBytes) override {
      return files_.ReadBytes(path, maxBytes);
    }
    std::unique_ptr<platform::FileStream> OpenWrite(const String& path) override {
      return files_.OpenWrite(path);
    }
    String NameInFolder(const String& folder, const String& picked) const override {
      return files_.NameInFolder(folder, picked);
    }
    void RemoveLeftoverTemporaries(const String& folder) override {
      files_.RemoveLeftoverTemporaries(folder);
    }

   private:
    // Held by reference, not owned: the wrapped object must outlive the wrapper, which holds in
    // the test because both are locals.
    platform::Files& files_;
  };
};

// A second engine runs over the fixture's services with only the file layer swapped. A start
// writes the song but cannot read it back, leaving a new player with empty columns. Over 40
// updates that player starts no sample and sets no gain other than 0.
TEST_F(UnreadableTemporarySong, AFailedLoadLeavesASilentNewPlayer) {
  NoReads files(headless.files);
  platform::Services services = headless.services();
  platform::Services failing{files,           services.dialogs, services.channels,
                             services.canvas, services.input,   services.timer};
  // This engine is not the fixture's, so each update is driven by hand: UpdateEditor, then ending
  // the input update.
  SoundEngine editor(failing);
  editor.StartEditor();
  editor.song.noteColumn(1) = "q" + editor.song.noteColumn(1).Slice(1, 8192);
  editor.song.volumeColumn(1) = "8" + editor.song.volumeColumn(1).Slice(1, 8192);
  const player::nebbPlay* idle = editor.player.get();
  input().PressKey(kF1);
  editor.UpdateEditor();
  input().EndUpdate();
  ASSERT_NE(editor.player.get(), idle);
  EXPECT_EQ(editor.mode, MODE_PLAYING);
  // Compare the row -1 that a successful start leaves in the test above.
  EXPECT_EQ(editor.player->row, 0) << "no StopPlayback";
  EXPECT_TRUE(editor.player->noteColumn[0].Empty());
  // Clearing the ops first means only the 40 updates below are checked.
  headless.channels.ops.clear();
  for (int i = 0; i < 40; ++i) {
    editor.UpdateEditor();
    input().EndUpdate();
  }
  for (const platform::ChannelOp& op : headless.channels.ops) {
    EXPECT_NE(op.kind, platform::ChannelOp::Kind::kPlay);
    if (op.kind == platform::ChannelOp::Kind::kGain) {
      EXPECT_EQ(op.value, 0.0f);
    }
  }
}

// At speed 2, row r is reached at update 1 + r * 2, with the start key as update 0. Update 65 then
// steps past row 31 into position 1, whose rowBase is 5 * 32 from positionList[1] = 5. Update 129
// would reach position 2, but the song is only 64 rows, or 2 positions, long, so it wraps to 0.
TEST_F(UpdateCycleTest, TheSequencerStepsRowsAndWrapsAtTheSongEndAndAtTheListEnd) {
  engine.song.speed = 2;
  engine.song.songLength = 2 * 32;
  engine.song.positionList[1] = 5;
  Key(kF1);  // update 0 of the playback
  Update();  // tick -1 becomes 0
  EXPECT_EQ(engine.tick, 0);
  EXPECT_EQ(engine.row, 0);
  Update();
  EXPECT_EQ(engine.row, 0);
  Update();  // row r at update 1 + r * speed
  EXPECT_EQ(engine.row, 1);
  Updates(2 * 31);
  EXPECT_EQ(engine.position, 1);
  EXPECT_EQ(engine.row, 0);
  EXPECT_EQ(engine.rowBase, 5 * 32);
  Updates(2 * 32);
  EXPECT_EQ(engine.position, 0) << "wraps at the song's end";

  // A start past the song's end plays on through the list, then goes on at 0.
  Key(kF2);
  // Position 254 lies past the song's two positions; it plays on through 255 and then wraps to 0
  // at the list's end.
  engine.position = 254;
  Key(kF2);
  Updates(1 + 2 * 32);
  EXPECT_EQ(engine.position, 255);
  Updates(2 * 32);
  EXPECT_EQ(engine.position, 0);
  EXPECT_EQ(engine.rowBase, 0);
}

// The marker, the followed page and the meters stay with the sound: the
// editor's counters step a row speed - 1 updates before the player reads it,
// and must name the same position and row as the player does then, over songs
// whose patterns end early, in several channels at once and on the last row.
TEST_F(UpdateCycleTest, TheSequencerLeavesAPatternWhereThePlayerDoes) {
  // The fixed seed gives the same 60 random songs on every run.
  std::mt19937 random(25);
  auto pick = [&random](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  for (int run = 0; run < 60; ++run) {
    SCOPED_TRACE(run);
    song::Song& song = engine.song;
    song.columns = song::NewSongColumns();
    song.speed = pick(1, 5);
    song.songLength = 32 * pick(1, 5);
    for (int& entry : song.positionList) entry = pick(0, 7);
    for (int pattern = 0; pattern < 8; ++pattern) {
      // Each of the 8 patterns gets up to three end rows, one time in five the last row, 31. The
      // channel variable only counts tries: the first always writes and each later one in three
      // does. Each write goes to a column picked at random, so one to four "-" marks land on the
      // same row.
      for (int ends = pick(0, 3); ends > 0; --ends) {
        const int row = pick(0, 4) == 0 ? 31 : pick(0, 31);
        for (int channel = 1; channel <= 4; ++channel) {
          if (channel == 1 || pick(0, 2) == 0) {
            String& column = song.noteColumn(pick(1, 4));
            column = song::ReplaceChar(column, pattern * 32 + row + 1, "-");
          }
        }
      }
    }
    // Now and then a start past the song's end, which plays on.
    engine.position = pick(0, song.songLength / 32 + 1);
    Key(kF2);
    ASSERT_EQ(engine.mode, MODE_PLAYING);
    // The editor reaches a row speed - 1 updates before the player does. So at speed 3, editor
    // update u is compared with player update u + 2.
    const int lag = song.speed - 1;
    std::vector<std::pair<int, int>> editorAt, playerAt;
    // Three times the longest song of 5 positions at 32 rows and speed updates per row.
    for (int u = 0; u < 3 * 32 * 5 * song.speed; ++u) {
      Update();
      editorAt.emplace_back(engine.position, engine.row);
      playerAt.emplace_back(engine.player->position, engine.player->row);
    }
    for (std::size_t u = 0; u + lag < editorAt.size(); ++u) {
      ASSERT_EQ(editorAt[u], playerAt[u + lag]) << "update " << u + 1 << " of the playback";
    }
    Key(kF2);
  }
}

// Space starts editing, then "q" goes into row 0 and "-" into row 1, ending the pattern there. The
// undo then removes the "-" from the song while it plays. The player keeps the song it loaded at
// the start, and the editor's row still stays within rows 0 and 1 with it.
TEST_F(UpdateCycleTest, AnUndoWhilePlayingLeavesTheSequencerWithTheSound) {
  Key(kSpace);
  Type({'q'});
  Type({'-'});  // row 1 ends the pattern
  Key(kF1);
  Click(RegionId::kUndo);
  ASSERT_EQ(song::KeyCode(engine.song.noteColumn(1), 1), song::CODE_EMPTY);
  int lowest = 0, highest = 0;
  for (int u = 0; u < 4 * 32 * engine.song.speed; ++u) {
    Update();
    lowest = std::min(lowest, engine.row);
    highest = std::max(highest, engine.row);
  }
  EXPECT_EQ(lowest, 0);
  EXPECT_EQ(highest, 1) << "the player still plays the end cell it loaded";
}

// An F2 stop leaves the position where playback had got to, so the page shown is the one being
// edited. An F1 stop goes back to position 0, row 0.
TEST_F(UpdateCycleTest, F1StopsHomeWhileF2StopsWherePlaybackWas) {
  engine.song.songLength = 3 * 32;
  Key(kF2);
  Updates(1 + 4 * 32);
  ASSERT_EQ(engine.position, 1);
  Key(kF2);
  EXPECT_EQ(engine.position, 1) << "the page being edited";
  Key(kF2);
  Updates(10);
  Key(kF1);
  EXPECT_EQ(engine.mode, MODE_STANDBY);
  EXPECT_EQ(engine.position, 0);
  EXPECT_EQ(engine.row, 0);
}

TEST_F(UpdateCycleTest, TogglesActOncePerUpdateInEveryMode) {
  for (int mode : {MODE_STANDBY, MODE_EDITING, MODE_PLAYING}) {
    SCOPED_TRACE(mode);
    engine.mode = mode;
    for (int c = 0; c < 4; ++c) {
      // F5 to F8 switch channels 1 to 4, each going from 1 to 0 here.
      Key(kF5 + c);
      EXPECT_EQ(engine.channelEnable[c], 0.0f);
      // Key and click in one update: still one toggle.
      const auto [x, y] = Inside(static_cast<RegionId>(static_cast<int>(RegionId::kChannel1) + c));
      input().MoveMouse(x, y);
      // The key and the click on the same channel word land in one update and count as one toggle,
      // back to 1.
      Keys({kF5 + c, kLeftButton});
      EXPECT_EQ(engine.channelEnable[c], 1.0f);
    }
    Click(RegionId::kFollow);
    EXPECT_EQ(engine.follow, 0);
    EXPECT_EQ(engine.followText, "Off");
    Click(RegionId::kFollow);
    EXPECT_EQ(engine.follow, 1);
    EXPECT_EQ(engine.followText, "On");
    // The layout arrows step the index from 0 (DE) to 1 (US) and back again.
    Click(RegionId::kLayoutLeft);
    EXPECT_EQ(engine.layoutIndex, 1);
    EXPECT_EQ(engine.layoutText, "US");
    Click(RegionId::kLayoutRight);
    EXPECT_EQ(engine.layoutIndex, 0);
    EXPECT_EQ(engine.layoutText, "DE");
    EXPECT_EQ(engine.mode, mode);
  }
  // Holding the button over a word acts once.
  const auto [x, y] = Inside(RegionId::kFollow);
  input().MoveMouse(x, y);
  input().PressKey(kLeftButton);
  Updates(5);
  EXPECT_EQ(engine.follow, 0);
}

// The engine's flag changes within the key's update; the player's copy only follows at the next
// Update.
TEST_F(UpdateCycleTest, AChannelSwitchReachesThePlayerAtTheNextUpdate) {
  Key(kF1);
  Key(kF5 + 1);
  EXPECT_EQ(engine.player->channelEnable[1], 1.0f);
  Update();
  EXPECT_EQ(engine.player->channelEnable[1], 0.0f);
}

TEST_F(UpdateCycleTest, UndoWorksInEveryModeAndTheSoundKeepsItsSnapshot) {
  const String fresh = engine.song.noteColumn(1);
  for (int mode : {MODE_STANDBY, MODE_EDITING, MODE_PLAYING}) {
    engine.mode = mode;
    // The change is made by plain assignment, not through an edit, so the undo brings back the
    // snapshot that was held before it.
    engine.song.noteColumn(1) = "q" + fresh.Slice(1, 8192);
    Click(RegionId::kUndo);
    EXPECT_EQ(engine.song.noteColumn(1), fresh) << mode;
    EXPECT_EQ(engine.mode, mode);
  }
}

// While playing, none of these clicks or keys takes effect. The octave, instrument and cursor keep
// the values that playback start leaves, with the cursor on row 1. No text entry begins, no dialog
// opens and the mode stays playing.
TEST_F(UpdateCycleTest, WhilePlayingNoEditingStepRuns) {
  Key(kF1);
  const auto before = engine.song.instrumentTable;
  for (RegionId id : {RegionId::kSpinOctave, RegionId::kSpinInstrument, RegionId::kHome,
                      RegionId::kSongName, RegionId::kInsertPosition}) {
    Click(id, true);
  }
  Keys({kF11, kF12, kTab, kDown, kPageDown});
  EXPECT_EQ(engine.currentOctave, 2);
  EXPECT_EQ(engine.currentInstrument, 1);
  EXPECT_EQ(engine.song.instrumentTable, before) << "no clamp while playing";
  EXPECT_EQ(engine.textEntryActive, 0);
  EXPECT_EQ(engine.cursorColumn, 1);
  EXPECT_EQ(engine.cursorRow, 1);
  EXPECT_TRUE(headless.dialogs.calls.empty());
  EXPECT_EQ(engine.mode, MODE_PLAYING);
}

// With the song name box taking text, Space leaves the mode at standby but still sets the status
// to "Editing...".
TEST_F(UpdateCycleTest, SpaceWithATextBoxActiveShowsEditingInStandby) {
  Click(RegionId::kSongName);
  Key(kSpace);
  EXPECT_EQ(engine.mode, MODE_STANDBY);
  EXPECT_EQ(engine.statusText, "Editing...");
}

// Instrument 3's eight entries start at index 24. Each spinner's up click adds scale to its field
// and the down click takes it away again. Sweep and repeat step the upper hex digit of t[3] and
// t[2] by 16, while arp amount and env-to-pitch step the lower digit of the same values.
TEST_F(UpdateCycleTest, EverySpinnerStepsItsValue) {
  engine.currentInstrument = 3;
  int* t = &engine.song.instrumentTable[8 * 3];
  t[0] = 4, t[1] = 4, t[2] = 0x05, t[3] = 0x45, t[4] = 4, t[5] = 4, t[6] = 4, t[7] = 4;
  engine.song.positionList[0] = 4;
  engine.song.speed = 4;
  engine.song.songLength = 4 * 32;
  engine.currentOctave = 1;
  const struct {
    RegionId id;
    int* field;
    int scale;  // the field holds the value times this
  } cases[] = {
      {RegionId::kSpinOctave, &engine.currentOctave, 1},
      {RegionId::kSpinSongSpeed, &engine.song.speed, 1},
      {RegionId::kSpinLength, &engine.song.songLength, 32},
      {RegionId::kSpinWav, &t[0], 1},
      {RegionId::kSpinPwm, &t[1], 1},
      {RegionId::kSpinEnv, &t[4], 1},
      {RegionId::kSpinArpStep1, &t[6], 1},
      {RegionId::kSpinArpStep2, &t[7], 1},
      {RegionId::kSpinArpSpeed, &t[5], 1},
      {RegionId::kSpinSweep, &t[3], 16},
      {RegionId::kSpinArpAmount, &t[3], 1},
      {RegionId::kSpinEnvToPitch, &t[2], 1},
      {RegionId::kSpinRepeat, &t[2], 16},
      {RegionId::kSpinPosition, &engine.song.positionList[0], 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.id));
    const int before = *c.field;
    Click(c.id, true);
    EXPECT_EQ(*c.field, before + c.scale);
    Click(c.id, false);
    EXPECT_EQ(*c.field, before);
  }
  // The instrument spinner: the rows below act on the new instrument at once.
  const auto [x, y] = Inside(RegionId::kSpinInstrument, true);
  input().MoveMouse(x, y);
  Key(kLeftButton);
  EXPECT_EQ(engine.currentInstrument, 4);
  EXPECT_EQ(engine.song.instrumentTable[8 * 4], 1) << "clamped in the same update";
}

// In each case only the current instrument, 1, and the current position, 0, are brought into
// range. The first case comes out as speed 1, length 32, sweep 252, repeat 0x15 and entry 255.
// Speeds above 16 become 16, and lengths above 99 positions become 99 * 32.
TEST_F(UpdateCycleTest, ALoadedSongComesIntoRangeInTheFirstEditingUpdate) {
  const struct {
    int speed, length, packedSweep, packedRepeat, entry;
    int wantSpeed, wantLength, wantSweep, wantRepeat, wantEntry;
  } cases[] = {
      {0, 0, 300, 0x25, 300, 1, 32, 252, 0x15, 255},
      {17, 100 * 32, 0xFF, 0x1F, 0, 16, 99 * 32, 0xFF, 0x1F, 0},
      {65535, 65535 * 32, 65535, 65535, 65535, 16, 99 * 32, 0xFF, 0x1F, 255},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.speed);
    engine.song.speed = c.speed;
    engine.song.songLength = c.length;
    engine.song.instrumentTable[8 * 1 + 3] = c.packedSweep;
    engine.song.instrumentTable[8 * 1 + 2] = c.packedRepeat;
    engine.song.instrumentTable[8 * 2 + 3] = 300;  // not current: kept
    engine.song.positionList[0] = c.entry;
    engine.song.positionList[1] = 300;  // not the current position: kept
    Update();
    EXPECT_EQ(engine.song.speed, c.wantSpeed);
    EXPECT_EQ(engine.song.songLength, c.wantLength);
    EXPECT_EQ(engine.song.instrumentTable[8 + 3], c.wantSweep);
    EXPECT_EQ(engine.song.instrumentTable[8 + 2], c.wantRepeat);
    EXPECT_EQ(engine.song.instrumentTable[8 * 2 + 3], 300);
    EXPECT_EQ(engine.song.positionList[0], c.wantEntry);
    EXPECT_EQ(engine.song.positionList[1], 300);
    // Instrument 1's WAV and ENV start at 0 and become 1.
    EXPECT_EQ(engine.song.instrumentTable[8], 1);
    EXPECT_EQ(engine.song.instrumentTable[12], 1);
  }
}

// A damaged song may hold a position entry above 255. The temporary file keeps
// it, with 256 patterns; the player finds that position's cells outside its
// columns, where every note cell reads as code 0 and every digit as 0.
TEST_F(UpdateCycleTest, APositionEntryAbove255PlaysAsCellsOutsideTheColumns) {
  // At speed 1 with two positions, position 1 maps to entry 300. Channel 1's row 0 holds note "q",
  // volume 8, instrument 1 and octave 2, so position 0 starts a sounding note.
  song::Song& s = engine.song;
  s.songLength = 2 * 32;
  s.speed = 1;
  s.positionList[1] = 300;
  s.instrumentTable[8 + 0] = 1;  // instrument 1: WAV 1, ENV 255, a slow fade
  s.instrumentTable[8 + 4] = 255;
  s.noteColumn(1) = "q" + s.noteColumn(1).Slice(1, 8192);
  s.volumeColumn(1) = "8" + s.volumeColumn(1).Slice(1, 8192);
  s.instrumentColumn(1) = "1" + s.instrumentColumn(1).Slice(1, 8192);
  s.octaveColumn(1) = "2" + s.octaveColumn(1).Slice(1, 8192);
  Key(kF1);
  const String saved =
      platform::DecodeText(testfiles::FileBytes(headless.dataFolder() / "songs" / "tmp.dat"));
  // 1163 + 512 * 256 = 132235 characters: 256 patterns are written because of the entry 300.
  EXPECT_EQ(saved.Length(), 1163 + 512 * 256);
  const player::nebbPlay& p = *engine.player;
  EXPECT_EQ(p.positionList[1], 300);
  EXPECT_EQ(p.noteColumn[0].Length(), 8192);
  Updates(2 + 31);  // the silent first row step, then rows 0 to 31 of position 0
  ASSERT_EQ(p.position, 1);
  // 300 * 32 = 9600, far past the 8192 cells of each column.
  EXPECT_EQ(p.rowBase, 300 * 32);
  EXPECT_EQ(p.note[0], 12.0f) << "the note of row 0 still sounds";
  // Cleared so the check below sees only what row 0 of position 1 did to the channels.
  headless.channels.ops.clear();
  Update();  // row 0 of position 1
  EXPECT_EQ(p.code[0], 0.0f);
  EXPECT_EQ(p.note[0], 0.0f) << "a note start on code 0: legato to \"y\"";
  EXPECT_EQ(p.envLevel[0], 0.125f * (1.0f / 255.0f)) << "the envelope started again";
  for (const platform::ChannelOp& op : headless.channels.ops) {
    EXPECT_NE(op.kind, platform::ChannelOp::Kind::kPlay) << "no sample restarts";
  }
}

}  // namespace
}  // namespace editor
