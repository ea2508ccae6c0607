#include "editor/hit_tests.h"
#include "editor/sound_engine.h"
#include "player/nebb_play.h"
#include "song/note_codes.h"
#include "song/song_file.h"

namespace editor {

namespace {

constexpr int KEY_SPACE = 32;
constexpr int KEY_F1 = 112;
constexpr int KEY_F2 = 113;
constexpr int KEY_F5 = 116;  // F5 to F8 switch channels 1 to 4

constexpr const char* TEMPORARY_SONG = "tmp.dat";
// The same file as the player's data folder sees it.
constexpr const char* TEMPORARY_SONG_PATH = "songs/tmp.dat";

}  // namespace

int SoundEngine::UpdateEditor() {
  platform::InputState& input = services.input;
  updateCount += 1;
  // A wheel movement acts in one update only.
  wheelDelta = input.wheel;
  input.wheel = 0.0f;

  if (mode == MODE_PLAYING) {
    statusText = "Playing...";
    TickSequencer();
    player->SetChannelEnables(channelEnable[0] != 0.0f, channelEnable[1] != 0.0f,
                              channelEnable[2] != 0.0f, channelEnable[3] != 0.0f);
    player->PlayTick();
  }

  // These work in every mode, so a key or click acts in the update it arrives;
  // a channel switch reaches the player at the next update's tick.
  for (int channel = 1; channel <= song::CHANNEL_COUNT; ++channel) ToggleChannel(channel);
  ToggleFollow();
  ToggleLayout();
  ToggleEditMode();
  UndoEdit();
  TogglePlayback();

  // Tested after the toggles: the update that starts playback skips the
  // editing, the one that stops it runs it.
  if (mode == MODE_EDITING || mode == MODE_STANDBY) {
    tick = 0;
    HandleEditInput();
    RunSpinners();
  }
  rowBase = song.positionList[position] * song::PAGE_ROWS;
  return 0;
}

// Drives the play marker, the followed page and the level meters. It leaves a
// pattern where the player does, after a row with an end cell in any channel,
// so that all three stay with the sound. The player's copy of the cells
// decides: an undo while playing changes only the editor's.
void SoundEngine::TickSequencer() {
  if (tick != song.speed - 1) {
    tick += 1;
    return;
  }
  bool patternEnds = false;
  for (const String& column : player->noteColumn) {
    if (song::KeyCode(column, rowBase + row) == song::CODE_END) patternEnds = true;
  }
  row += 1;
  if (patternEnds || row == song::PAGE_ROWS) {
    position += 1;
    // An equality test, like the player's: a start past the song's end plays on.
    if (position == song.songLength / song::PAGE_ROWS) position = 0;
    if (position >= song::POSITION_COUNT) position = 0;
    row = 0;
  }
  rowBase = song.positionList[position] * song::PAGE_ROWS;
  tick = 0;
}

void SoundEngine::ToggleChannel(int channel) {
  static_assert(static_cast<int>(RegionId::kChannel4) - static_cast<int>(RegionId::kChannel1) ==
                song::CHANNEL_COUNT - 1);
  const auto region = static_cast<RegionId>(static_cast<int>(RegionId::kChannel1) + channel - 1);
  if (services.input.KeyHit(KEY_F5 + channel - 1) == 0 && !RegionHit(services.input, region)) {
    return;
  }
  float& enable = channelEnable[channel - 1];
  enable = enable == 0.0f ? 1.0f : 0.0f;
}

void SoundEngine::ToggleFollow() {
  if (!RegionHit(services.input, RegionId::kFollow)) return;
  follow = follow != 0 ? 0 : 1;
  followText = follow != 0 ? "On" : "Off";
}

void SoundEngine::ToggleLayout() {
  if (!RegionHit(services.input, RegionId::kLayoutLeft) &&
      !RegionHit(services.input, RegionId::kLayoutRight)) {
    return;
  }
  layoutIndex = layoutIndex == 0 ? 1 : 0;
  layoutText = layoutIndex == 0 ? "DE" : "US";
}

void SoundEngine::ToggleEditMode() {
  if (services.input.KeyHit(KEY_SPACE) == 0 && !RegionHit(services.input, RegionId::kEdit)) {
    return;
  }
  row = 0;
  player::StopAllChannels(services.channels);
  // Playing stops into standby too, but unlike STOP keeps the cursor row and
  // the update timing.
  if (mode == MODE_STANDBY) {
    mode = MODE_EDITING;
    statusText = "Editing...";
  } else {
    mode = MODE_STANDBY;
    statusText = "Standby...";
  }
}

void SoundEngine::UndoEdit() {
  if (RegionHit(services.input, RegionId::kUndo)) song::UndoEdit(undo, song);
}

void SoundEngine::TogglePlayback() {
  const platform::InputState& input = services.input;
  const bool fromTheTop = input.KeyHit(KEY_F1) != 0;
  if (!fromTheTop && input.KeyHit(KEY_F2) == 0 && !RegionHit(input, RegionId::kPlay)) return;

  player::StopAllChannels(services.channels);
  tick = 0;
  // Before the play/stop decision: F1 while playing stops and goes home.
  if (fromTheTop) {
    row = 0;
    position = 0;
  }
  if (mode == MODE_PLAYING) {
    cursorRow = 1;
    mode = MODE_STANDBY;
    row = 0;
    statusText = "Standby...";
  } else {
    // The first playing update raises tick to 0.
    tick = -1;
    // The player hears the song through the file. After a failed save the
    // previous player goes on from its own state; after a failed load the new
    // one holds no song and stays silent.
    if (song::SaveSong(song, TEMPORARY_SONG, 0, services) == song::STATUS_FILE_SAVED) {
      player = std::make_unique<player::nebbPlay>(services);
      if (player->LoadSongFile(TEMPORARY_SONG_PATH) == "1") {
        player->StopPlayback();
        player->SetStartPosition(position);
      }
    }
    cursorRow = 1;
    row = 0;
    mode = MODE_PLAYING;
  }
  services.timer.SetUpdateRate(UPDATE_RATE);
}

// Every call clamps, pressed or not, so a loaded song's values come into range
// in the first editing update.
void SoundEngine::RunSpinners() {
  const platform::InputState& input = services.input;
  auto spin = [&input](RegionId id, int value, int min, int max) {
    return Spinner(input, id, value, min, max);
  };
  currentOctave = spin(RegionId::kSpinOctave, currentOctave, 0, 3);
  song.speed = spin(RegionId::kSpinSongSpeed, song.speed, 1, 16);
  song.songLength =
      spin(RegionId::kSpinLength, song.songLength / song::PAGE_ROWS, 1, 99) * song::PAGE_ROWS;
  currentInstrument = spin(RegionId::kSpinInstrument, currentInstrument, 1, 15);

  // Taken after the instrument spinner: its press already acts on the rows below.
  int* t = &song.instrumentTable[8 * currentInstrument];
  t[0] = spin(RegionId::kSpinWav, t[0], 1, 7);
  t[1] = spin(RegionId::kSpinPwm, t[1], 0, 15);
  t[4] = spin(RegionId::kSpinEnv, t[4], 1, 255);
  t[6] = spin(RegionId::kSpinArpStep1, t[6], 0, 12);
  t[7] = spin(RegionId::kSpinArpStep2, t[7], 0, 12);
  t[5] = spin(RegionId::kSpinArpSpeed, t[5], 0, 15);
  // Both nibbles are read before either is written, so a packed value too
  // large for them is clamped nibble by nibble.
  const int sweep = spin(RegionId::kSpinSweep, t[3] / 16, 0, 15);
  const int amount = spin(RegionId::kSpinArpAmount, t[3] % 16, 0, 15);
  t[3] = sweep * 16 + amount;
  const int repeat = spin(RegionId::kSpinRepeat, t[2] / 16, 0, 1);
  const int envToPitch = spin(RegionId::kSpinEnvToPitch, t[2] % 16, 0, 15);
  t[2] = repeat * 16 + envToPitch;

  int& entry = song.positionList[position];
  entry = spin(RegionId::kSpinPosition, entry, 0, 255);
}

}  // namespace editor
