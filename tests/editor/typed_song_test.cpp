// A song typed through the headless platform's input, update by update, then
// played with F1: the editor's player must sound exactly as a player that
// reads the same song, built directly, from its own file.
#include <gmock/gmock.h>

#include <memory>
#include <string>
#include <vector>

#include "editing_fixture.h"
#include "editor/mouse_regions.h"
#include "player/nebb_play.h"
#include "song/song_file.h"

namespace editor_test {
namespace {

using editor::RegionId;
using Ops = std::vector<ChannelOp>;

constexpr int KEY_TAB = 9;
constexpr int KEY_SPACE = 32;
constexpr int KEY_LEFT = 37;
constexpr int KEY_UP = 38;
constexpr int KEY_RIGHT = 39;
constexpr int KEY_F1 = 112;

class TypedSongTest : public ::testing::Test {
 protected:
  TypedSongTest() : engine(headless.services()) {
    headless.InstallAssetsFrom(NEBB_DATA_DIR);
    engine.StartEditor();
  }

  // One update, with the platform's clearing of hits and characters after it.
  void Update() {
    engine.UpdateEditor();
    headless.input.EndUpdate();
  }
  void Key(int code) {
    headless.input.PressKey(code);
    Update();
    headless.input.ReleaseKey(code);
  }
  // One character per update, as a typist would.
  void Type(const std::string& text) {
    for (char c : text) {
      headless.input.TypeChar(static_cast<unsigned char>(c));
      Update();
    }
  }
  // Presses on a spinner's plus half (steps > 0) or minus half, one per update.
  void Spin(RegionId id, int steps) {
    const editor::Region& r = editor::RegionOf(id);
    for (int i = 0; i < std::abs(steps); ++i) {
      headless.input.PressButton(1, static_cast<float>(r.x + (steps > 0 ? 24 : 8)),
                                 static_cast<float>(r.y + 8));
      Update();
      headless.input.ReleaseKey(1);
    }
  }

  platform::HeadlessPlatform headless;
  SoundEngine engine;
};

void SetCells(song::Song& tune, int channel, int songRow, std::u16string_view four) {
  const int columns[] = {song::NoteColumnIndex(channel), song::VolumeColumnIndex(channel),
                         song::InstrumentColumnIndex(channel), song::OctaveColumnIndex(channel)};
  for (int i = 0; i < 4; ++i) {
    String& column = tune.columns[static_cast<std::size_t>(columns[i])];
    column = song::ReplaceChar(column, songRow + 1, Unit(four[static_cast<std::size_t>(i)]));
  }
}

// What the typing below should give, written down cell by cell.
song::Song ExpectedSong() {
  song::Song tune;
  tune.columns = song::NewSongColumns();
  SetCells(tune, 1, 0, u"q812");
  SetCells(tune, 1, 1, u".000");
  SetCells(tune, 1, 2, u"eC12");
  SetCells(tune, 1, 3, u".400");
  SetCells(tune, 2, 4, u"z821");
  SetCells(tune, 2, 5, u"u821");
  SetCells(tune, 2, 6, u"<821");
  SetCells(tune, 2, 7, u"+000");
  SetCells(tune, 3, 8, u"p823");
  // WAV, PWM, RPT*16+E2P, SWP*16+AMT, ENV, SPD, step 1, step 2
  const int instruments[2][8] = {{1, 6, 0, 2 * 16, 4, 0, 0, 0}, {4, 0, 0, 7, 2, 2, 4, 7}};
  for (int i = 0; i < 2; ++i) {
    for (int k = 0; k < 8; ++k) tune.instrumentTable[8 * (i + 1) + k] = instruments[i][k];
  }
  return tune;
}

TEST_F(TypedSongTest, ATypedSongPlaysAsTheSameSongFedToAPlayer) {
  Key(KEY_SPACE);  // editing; the panel gives instrument 1 WAV 1 and ENV 1
  Spin(RegionId::kSpinEnv, 3);
  Spin(RegionId::kSpinPwm, 6);
  Spin(RegionId::kSpinSweep, 2);
  Type("q.e");  // channel 1, rows 1 to 3, octave 2
  Key(KEY_UP);
  Key(KEY_RIGHT);
  Type("c4");  // volume digits on rows 3 and 4
  Key(KEY_LEFT);

  Spin(RegionId::kSpinInstrument, 1);
  Spin(RegionId::kSpinWav, 3);
  Spin(RegionId::kSpinEnv, 1);
  Spin(RegionId::kSpinArpSpeed, 2);
  Spin(RegionId::kSpinArpAmount, 7);
  Spin(RegionId::kSpinArpStep1, 4);
  Spin(RegionId::kSpinArpStep2, 7);
  Spin(RegionId::kSpinOctave, -1);
  Key(KEY_TAB);
  Type("zu<+");  // channel 2, rows 5 to 8, octave 1
  Spin(RegionId::kSpinOctave, 2);
  Key(KEY_TAB);
  Type("p");  // channel 3, row 9, octave 3

  const song::Song expected = ExpectedSong();
  ASSERT_EQ(engine.mode, editor::MODE_EDITING);
  for (int k = 0; k < song::COLUMN_COUNT; ++k) {
    EXPECT_EQ(engine.song.columns[k].Slice(0, 32), expected.columns[k].Slice(0, 32)) << k;
    ASSERT_EQ(engine.song.columns[k], expected.columns[k]) << k;
  }
  ASSERT_EQ(engine.song.instrumentTable, expected.instrumentTable);

  // The reference: the song written down, through its own file and player.
  ASSERT_EQ(song::SaveSong(expected, "direct.dat", 0, headless.services()), "File Saved...");
  player::nebbPlay direct(headless.services());
  ASSERT_EQ(direct.LoadSongFile("songs/direct.dat"), "1");
  direct.StopPlayback();
  direct.SetStartPosition(0);

  Key(KEY_F1);
  ASSERT_EQ(engine.mode, editor::MODE_PLAYING);
  // The silent first row step, then three rounds of the 32-row song at speed 4.
  std::vector<std::string> starts;
  for (int update = 0; update < 4 + 3 * 32 * 4 + 3; ++update) {
    headless.channels.ops.clear();
    Update();
    const Ops played = headless.channels.ops;
    headless.channels.ops.clear();
    direct.SetChannelEnables(1, 1, 1, 1);
    direct.PlayTick();
    ASSERT_EQ(played, headless.channels.ops) << "update " << update;
    for (const ChannelOp& op : played) {
      if (op.kind == ChannelOp::Kind::kPlay)
        starts.push_back(std::to_string(op.channel) + op.sound);
      if (op.kind == ChannelOp::Kind::kStop) starts.push_back("stop " + std::to_string(op.channel));
    }
  }
  // Each round: two notes on channel 1, two and a note-off on channel 2, one on channel 3.
  const std::vector<std::string> round = {"1wav/ramp_b_64.wav",
                                          "5wav/saw_64.wav",
                                          "1wav/ramp_b_64.wav",
                                          "5wav/saw_64.wav",
                                          "2wav/tri_64.wav",
                                          "6wav/zero_64.wav",
                                          "2wav/tri_64.wav",
                                          "6wav/zero_64.wav",
                                          "stop 2",
                                          "stop 6",
                                          "3wav/tri_64.wav",
                                          "7wav/zero_64.wav"};
  std::vector<std::string> rounds;
  for (int i = 0; i < 3; ++i) rounds.insert(rounds.end(), round.begin(), round.end());
  EXPECT_EQ(starts, rounds);
}

}  // namespace
}  // namespace editor_test
