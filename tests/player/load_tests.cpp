// The player object: defaults, song-file loading, the controls the editor
// calls, the waveform selection and PlayNote.
#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>

#include "file_helpers.h"
#include "player_fixture.h"

namespace player_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Adds writers for raw song texts, so the player's load can be fed units that no editor save
// produces.
class PlayerLoadTest : public PlayerTest {
 protected:
  // Writes a song text of raw units as songs/<name>.
  void WriteUnits(const std::string& name, const std::u16string& units) {
    std::vector<std::uint8_t> bytes;
    // The units pass through the platform's text encoder, so the load reads back exactly these
    // units.
    platform::EncodeText(String(units), bytes);
    std::ofstream(hp.dataFolder() / "songs" / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }

  // A complete song text: header, P patterns whose cells are all `cell`,
  // position entries and table entries numbered from 1.
  static std::u16string SongUnits(char16_t length, char16_t speed, int patterns, char16_t cell) {
    // Layout: "KOV1", then units 4, 5 and 6 for length, speed and pattern count. These are
    // followed by 512 cells per pattern, 256 position entries, 249 table entries and 31 * 21
    // spaces.
    std::u16string units = u"KOV1";
    units += length;
    units += speed;
    units += static_cast<char16_t>(patterns);
    // 512 units per pattern: the checks below read a 32-row pattern in each of four columns, with
    // four fields per cell, and 32 * 4 * 4 = 512.
    units.append(static_cast<std::size_t>(512 * patterns), cell);
    // Position entries cycle 0, 1, 2, so entry 2 reads 2. Table entries are j + 1, so entry 0
    // reads 1 and entry 248 reads 249.
    for (int j = 0; j < 256; ++j) units += static_cast<char16_t>(j % 3);
    for (int j = 0; j < 249; ++j) units += static_cast<char16_t>(j + 1);
    units.append(31 * 21, u' ');
    return units;
  }
};

TEST_F(PlayerLoadTest, NewPlayerHasItsDefaultsAndTouchesNothing) {
  // Constructing the player alone loads no waveform and issues no channel operation.
  player::nebbPlay p(hp.services());
  EXPECT_EQ(p.speed, 4);
  EXPECT_EQ(p.songLength, 32);
  EXPECT_EQ(p.tick, 0);
  EXPECT_EQ(p.row, 0);
  EXPECT_EQ(p.rowBase, 0);
  EXPECT_EQ(p.position, 0);
  EXPECT_TRUE(p.noteColumn[0].Empty());
  EXPECT_EQ(p.instrumentTable.size(), 255u);
  EXPECT_EQ(p.channelEnable, (player::nebbPlay::PerChannel<float>{1.0f, 1.0f, 1.0f, 1.0f}));
  EXPECT_EQ(p.lfoDirection, (player::nebbPlay::PerChannel<int>{}));
  EXPECT_EQ(p.waveforms.rampWave, nullptr);
  EXPECT_EQ(p.primarySample[0], nullptr);
  EXPECT_THAT(hp.channels.ops, IsEmpty());
}

TEST_F(PlayerLoadTest, LoadsTheSavedSongAndTheWaveformSet) {
  tune.speed = 6;
  tune.songLength = 3 * 32;
  tune.positionList[1] = 2;
  tune.instrumentTable[5] = 200;
  tune.instrumentTable[248] = 77;
  // Channel 3 is column index 2 below, and row 2 * 32 + 4 is cell 68.
  Cells(3, 2 * 32 + 4, u'q', u'A', u'f', u'2');
  player::nebbPlay p(hp.services());
  p.instrumentTable[250] = 9;  // beyond what a file carries: kept
  ASSERT_EQ(SaveSong(tune, "tmp.dat", 0, hp.services()), song::STATUS_FILE_SAVED);
  // The load answers with a display string: "1" on success, "Loading Failed!" otherwise.
  EXPECT_EQ(p.LoadSongFile("songs/tmp.dat"), "1");

  EXPECT_EQ(p.speed, 6);
  EXPECT_EQ(p.songLength, 96);
  EXPECT_EQ(p.positionList[1], 2);
  EXPECT_EQ(p.instrumentTable[5], 200);
  EXPECT_EQ(p.instrumentTable[248], 77);
  EXPECT_EQ(p.instrumentTable[250], 9);
  for (int c = 0; c < 4; ++c) {
    // Each column is filled out to 8192 cells, 256 patterns of 32 rows, whatever the file carries.
    EXPECT_EQ(p.noteColumn[c].Length(), 8192);
    EXPECT_EQ(p.octaveColumn[c].Length(), 8192);
  }
  EXPECT_EQ(p.noteColumn[2].At(68), u'q');
  EXPECT_EQ(p.volumeColumn[2].At(68), u'A');
  EXPECT_EQ(p.instrumentColumn[2].At(68), u'f');
  EXPECT_EQ(p.octaveColumn[2].At(68), u'2');
  EXPECT_EQ(p.noteColumn[2].At(3 * 32), u'.');  // patterns past P come back empty
  // Cells the file leaves empty read '.' in the note column and '0' in the volume column.
  EXPECT_EQ(p.volumeColumn[2].At(8191), u'0');

  const player::WaveformSet& w = p.waveforms;
  const std::vector<std::pair<platform::Sound, std::string>> slots = {
      {w.rampWave, "wav/ramp_64.wav"},    {w.rampBWave, "wav/ramp_b_64.wav"},
      {w.rampCWave, "wav/ramp_c_64.wav"}, {w.sawWave, "wav/saw_64.wav"},
      {w.fxWave, "wav/fx2b.wav"},         {w.triWave, "wav/tri_64.wav"},
      {w.noiseWave, "wav/hnoise.wav"},    {w.zeroWave, "wav/zero_64.wav"}};
  // Each load fetches all eight waveforms from wav/, and each keeps its path as its name.
  for (const auto& [sound, name] : slots) {
    ASSERT_NE(sound, nullptr) << name;
    EXPECT_EQ(sound->name, name);
  }
  // Loading changes no counter, voice or channel state.
  EXPECT_EQ(p.row, 0);
  EXPECT_EQ(p.primarySample[0], nullptr);
  EXPECT_THAT(hp.channels.ops, IsEmpty());
}

TEST_F(PlayerLoadTest, HeaderUnitsAndPatternCounts) {
  struct Case {
    const char* what;
    char16_t speedUnit;
    int patterns;
    int expectedSpeed;
  };
  const Case cases[] = {
      {"speed unit 0 reads as 5", 0, 1, 5},
      {"speed 1", 1, 1, 1},
      {"a speed no editor writes is taken as it is", 300, 1, 300},
      {"P = 0: every column is empty", 4, 0, 4},
      {"P = 256: nothing appended", 4, 256, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A length unit of 2 gives songLength 64 in every case, at 32 rows per unit.
    WriteUnits("raw.dat", SongUnits(2, c.speedUnit, c.patterns, u'w'));
    player::nebbPlay p(hp.services());
    ASSERT_EQ(p.LoadSongFile("songs/raw.dat"), "1");
    EXPECT_EQ(p.speed, c.expectedSpeed);
    EXPECT_EQ(p.songLength, 64);
    for (int c2 = 0; c2 < 4; ++c2) EXPECT_EQ(p.noteColumn[c2].Length(), 8192);
    // Cell 0 lies in pattern 0, filled only when P > 0. Cell 8191 lies in pattern 255, filled only
    // when P = 256.
    EXPECT_EQ(p.noteColumn[0].At(0), c.patterns == 0 ? u'.' : u'w');
    EXPECT_EQ(p.noteColumn[0].At(8191), c.patterns == 256 ? u'w' : u'.');
    EXPECT_EQ(p.positionList[2], 2);
    EXPECT_EQ(p.instrumentTable[0], 1);
    EXPECT_EQ(p.instrumentTable[248], 249);
  }
}

TEST_F(PlayerLoadTest, MissingOrEmptyFileFailsButLoadsTheWaveforms) {
  // A file of zero bytes.
  std::ofstream(hp.dataFolder() / "songs" / "empty.dat").close();
  for (const char* path : {"songs/none.dat", "songs/empty.dat"}) {
    SCOPED_TRACE(path);
    player::nebbPlay p(hp.services());
    EXPECT_EQ(p.LoadSongFile(path), "Loading Failed!");
    // The waveforms load even though the song does not, since every load reads them first.
    EXPECT_NE(p.waveforms.rampWave, nullptr);
    EXPECT_NE(p.waveforms.zeroWave, nullptr);
    EXPECT_EQ(p.speed, 4);
    EXPECT_EQ(p.songLength, 32);
    EXPECT_TRUE(p.noteColumn[0].Empty());

    // Ticked, it reads empty cells, starts nothing and keeps its song copy.
    std::vector<std::string> starts;
    // Forty ticks over empty columns must start no sound.
    for (int i = 0; i < 40; ++i) {
      for (const std::string& s : Starts(Tick(p))) starts.push_back(s);
    }
    EXPECT_THAT(starts, IsEmpty());
    EXPECT_EQ(p.songLength, 32);
    EXPECT_TRUE(p.volumeColumn[3].Empty());
  }
}

// The song file is read as the editor's load reads one: a file over the
// bound is refused without a byte read and leaves a silent player, as a
// damaged one does; one at the bound is read whole and plays.
TEST_F(PlayerLoadTest, ASongFileOverItsBoundIsRefusedUnreadAndOneAtItPlays) {
  SetInstrument(1, {});
  // A note in the first cell, so a song that loads is heard on the first ticks.
  Cells(1, 0, u'i', u'8', u'1');
  ASSERT_EQ(SaveSong(tune, "tmp.dat", 0, hp.services()), song::STATUS_FILE_SAVED);
  const std::filesystem::path file = hp.dataFolder() / "songs" / "tmp.dat";
  // The waveforms, which every load reads first, are far below this.
  constexpr std::uint64_t kUnread = 1 << 20;
  for (const bool over : {true, false}) {
    SCOPED_TRACE(over ? "over the bound" : "at the bound");
    // resize_file pads the saved song with zeros up to the bound, or one byte past it. The zeros
    // add no note.
    std::filesystem::resize_file(file, song::MAX_SONG_FILE_BYTES + (over ? 1 : 0));
    player::nebbPlay p(hp.services());
    String loaded;
    const std::uint64_t read =
        testfiles::BytesReadBy([&] { loaded = p.LoadSongFile("songs/tmp.dat"); });
    EXPECT_EQ(loaded, over ? "Loading Failed!" : "1");
    // Refused: less than 1 MiB read, which is the waveforms alone. Accepted: at least the whole
    // file read.
    if (over) {
      EXPECT_LT(read, kUnread);
    } else {
      EXPECT_GE(read, song::MAX_SONG_FILE_BYTES);
    }
    // Stopping and clearing the record leaves only the ticks below to produce channel operations.
    p.StopPlayback();
    hp.channels.ops.clear();
    std::vector<std::string> starts;
    for (int i = 0; i < 4; ++i) {
      for (const std::string& s : Starts(Tick(p))) starts.push_back(s);
    }
    // Over the bound the player stays silent. At the bound the note in the first cell starts.
    EXPECT_EQ(starts.empty(), over);
  }
}

TEST_F(PlayerLoadTest, DamagedShortFilesReadMissingUnitsAsZero) {
  for (std::size_t length : {1u, 5u, 7u, 100u, 700u}) {
    SCOPED_TRACE(length);
    // Cut-short prefixes of a one-pattern song whose speed unit is 3.
    WriteUnits("short.dat", SongUnits(1, 3, 1, u'q').substr(0, length));
    player::nebbPlay p(hp.services());
    ASSERT_EQ(p.LoadSongFile("songs/short.dat"), "1");
    // The speed is unit 5, present only when length > 5. A missing unit reads 0, and a speed of 0
    // reads as 5.
    EXPECT_EQ(p.speed, length > 5 ? 3 : 5);
    EXPECT_EQ(p.positionList[1], length > 520 ? 1 : 0);  // unit 7 + 512 + 1
    for (int i = 0; i < 80; ++i) p.PlayTick();           // reads only what is there
  }
}

TEST_F(PlayerLoadTest, MissingWaveformLeavesItsSlotEmptyAndItsChannelSilent) {
  std::filesystem::remove(hp.dataFolder() / "wav" / "saw_64.wav");
  // Waveform value 3 pairs ramp with saw. With saw missing, channel 1 plays ramp and its secondary
  // channel 5 starts nothing.
  SetInstrument(1, {.wav = 3, .env = 8});
  Cells(1, 0, u'i', u'8', u'1');
  auto p = Start();
  EXPECT_EQ(p->waveforms.sawWave, nullptr);
  const std::vector<Ops> calls = Ticks(*p, 2);
  EXPECT_THAT(Starts(calls[1]), ElementsAre("play 1 wav/ramp_64.wav"));
  EXPECT_FLOAT_EQ(Gain(calls[1], 5), Gain(calls[1], 1));  // still written to the silent one
}

TEST_F(PlayerLoadTest, ControlsTheEditorCalls) {
  player::nebbPlay p(hp.services());
  p.tick = 2;
  p.row = 7;
  p.rowBase = 64;
  p.position = 9;
  // Stop clears the counters, sets row to -1, and stops every channel in the order 1 to 4, then 6,
  // 5, 8, 7.
  p.StopPlayback();
  EXPECT_EQ(p.tick, 0);
  EXPECT_EQ(p.position, 0);
  EXPECT_EQ(p.rowBase, 0);
  EXPECT_EQ(p.row, -1);
  EXPECT_THAT(Starts(hp.channels.ops), ElementsAre("stop 1", "stop 2", "stop 3", "stop 4", "stop 6",
                                                   "stop 5", "stop 8", "stop 7"));

  // Only position moves; rowBase and row keep what StopPlayback left.
  p.SetStartPosition(5);
  EXPECT_EQ(p.position, 5);
  EXPECT_EQ(p.rowBase, 0);
  EXPECT_EQ(p.row, -1);

  // Each argument becomes its channel's gain, 1.0 or 0.0.
  p.SetChannelEnables(1, 0, 1, 1);
  EXPECT_EQ(p.channelEnable, (player::nebbPlay::PerChannel<float>{1.0f, 0.0f, 1.0f, 1.0f}));
}

TEST(WaveSelection, PairsOfEachWaveformValue) {
  auto named = [](const char* name) {
    auto data = std::make_shared<platform::SampleData>();
    data->name = name;
    return platform::Sound(data);
  };
  player::WaveformSet set{named("ramp"), named("rampB"), named("rampC"), named("saw"),
                          named("fx"),   named("tri"),   named("noise"), named("zero")};
  // Values 1 to 7 each choose a pair. Any other value, such as 0, 8, -1 or 255, leaves both sounds
  // as they were and returns false.
  const std::vector<std::tuple<int, std::string, std::string>> table = {
      {1, "rampB", "saw"},  {2, "rampC", "saw"},  {3, "ramp", "saw"},   {4, "tri", "zero"},
      {5, "rampB", "zero"}, {6, "fx", "zero"},    {7, "noise", "zero"}, {0, "kept", "kept"},
      {8, "kept", "kept"},  {-1, "kept", "kept"}, {255, "kept", "kept"}};
  for (const auto& [wav, primary, secondary] : table) {
    SCOPED_TRACE(wav);
    platform::Sound a = named("kept"), b = named("kept");
    EXPECT_EQ(player::WAVE_SELECTION(set, wav, a, b), primary != "kept");
    EXPECT_EQ(a->name, primary);
    EXPECT_EQ(b->name, secondary);
  }
}

TEST(PlayNote, StartsStopsOrSkipsThePair) {
  auto sound = [](const char* name) {
    auto data = std::make_shared<platform::SampleData>();
    data->name = name;
    data->channelCount = 1;
    data->samples = {1, 2};
    return platform::Sound(data);
  };
  const platform::Sound a = sound("a"), b = sound("b"), none;
  struct Case {
    const char* what;
    platform::Sound primary, secondary;
    int noteValue, channel, loop, digit, octave;
    std::vector<std::string> expected;
  };
  // Channel c pairs with c + 4. Note values up to 43 play, 44 starts nothing, and 104 + 12 *
  // octave is note off. Loop flag 0 marks a play as once, and volume digit 0 starts nothing.
  const Case cases[] = {
      {"a note starts both", a, b, 0, 2, 1, 8, 0, {"play 2 a", "play 6 b"}},
      {"loop flag 0 plays once", a, b, 40, 4, 0, 1, 3, {"play 4 a once", "play 8 b once"}},
      {"note value 43 still plays", a, b, 43, 1, 1, 1, 2, {"play 1 a", "play 5 b"}},
      {"note value 44 starts nothing", a, b, 44, 1, 1, 1, 2, {}},
      {"volume digit 0 starts nothing", a, b, 0, 1, 1, 0, 0, {}},
      {"note off stops the pair", a, b, 104 + 12 * 2, 3, 1, 8, 2, {"stop 3", "stop 7"}},
      {"note off at octave 0", a, b, 104, 1, 1, 0, 0, {"stop 1", "stop 5"}},
      {"empty sounds are skipped", none, b, 0, 1, 1, 8, 0, {"play 5 b"}},
      {"both empty", none, none, 0, 1, 1, 8, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    platform::RecordingChannels channels;
    // The secondary sound follows the loop flag in PlayNote's arguments, ahead of the volume digit
    // and the octave.
    player::PlayNote(c.primary, c.noteValue, c.channel, c.loop, c.secondary, c.digit, c.octave,
                     channels);
    EXPECT_EQ(Starts(channels.ops), c.expected);
  }
}

}  // namespace
}  // namespace player_test
