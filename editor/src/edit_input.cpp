#include "editor/hit_tests.h"
#include "editor/sound_engine.h"
#include "player/nebb_play.h"
#include "song/song_file.h"

namespace editor {

namespace {

constexpr int KEY_BACKSPACE = 8;
constexpr int KEY_ENTER = 13;
constexpr int KEY_DELETE = 46;
constexpr int KEY_F11 = 122;
constexpr int KEY_F12 = 123;

// Codes below this are control codes; the boxes never take them.
constexpr int FIRST_PRINTABLE = 32;

String OneUnit(int code) { return String::Repeat(static_cast<char16_t>(code & 0xFFFF), 1); }

// The box's entry c is appended when it is printable, allowed and fits.
String Typed(const String& text, int c, int maxLength) {
  if (c < FIRST_PRINTABLE || text.Length() >= maxLength || AllowedChar(c).Empty()) return text;
  return text + OneUnit(c);
}

}  // namespace

const String ALLOWED_CHARACTERS = "üäö abcdefghijklmnopqrstuvwxyz!-._()&+[]/1234567890";

String AllowedChar(int code) {
  // The full code is compared: a special key's entry (above 65535) never matches.
  for (char16_t allowed : ALLOWED_CHARACTERS.View()) {
    if (code == allowed) return "1";
  }
  return String();
}

// The editing update, one step after another; each step sees what the earlier
// ones left. rowBase is brought up to date by the update after this returns,
// so the cell steps still address the page shown before HOME, LOAD or the
// position buttons.
void SoundEngine::HandleEditInput() {
  EditSongName();
  EditDescription();
  GoHome();
  SaveCommand();  // SAVE before LOAD when both are asked for
  LoadCommand();
  SelectPreviewWaves();
  if (textEntryActive == 0 && descriptionEntryActive == 0) {
    InsertPosition();
    DeletePosition();
  }
  MoveCursorColumn();
  PreviousPosition();
  NextPosition();
  MoveCursorRow();
  FetchTypedChar();

  EnterVolumeDigit();
  TransposeDown();
  TransposeUp();
  MarkBlock();
  CopyBlock();
  PasteBlock();
  DeleteRow();
  InsertRow();
  EnterNote();
  UpdatePreview();
}

// Only Enter ends an entry: a press elsewhere, playback or the other box
// leave it active. While active it holds the editor in standby.
void SoundEngine::EditSongName() {
  platform::InputState& input = services.input;
  if (RegionHit(input, RegionId::kSongName)) textEntryActive = 1;
  if (textEntryActive == 0) return;
  mode = MODE_STANDBY;
  player::StopAllChannels(services.channels);
  song.songName = Typed(song.songName, input.TakeChar(), song::SONG_NAME_MAX);
  if (input.KeyHit(KEY_ENTER) != 0) textEntryActive = 0;
  if (input.KeyHit(KEY_BACKSPACE) != 0 || input.KeyHit(KEY_DELETE) != 0) {
    song.songName = song.songName.Slice(0, song.songName.Length() - 1);
  }
}

// Edits the current instrument's description; a press empties it first, and
// Enter pads it to the length of its slot in the song file.
void SoundEngine::EditDescription() {
  platform::InputState& input = services.input;
  String& description = song.descriptions[currentInstrument];
  if (RegionHit(input, RegionId::kDescription)) {
    description = String();
    descriptionEntryActive = 1;
  }
  if (descriptionEntryActive == 0) return;
  mode = MODE_STANDBY;
  player::StopAllChannels(services.channels);
  // With both boxes active this is the entry after the input line's.
  description = Typed(description, input.TakeChar(), song::DESCRIPTION_LENGTH);
  if (input.KeyHit(KEY_ENTER) != 0) {
    description =
        description + String::Repeat(u' ', song::DESCRIPTION_LENGTH - description.Length());
    descriptionEntryActive = 0;
  }
  if (input.KeyHit(KEY_BACKSPACE) != 0 || input.KeyHit(KEY_DELETE) != 0) description = String();
}

void SoundEngine::GoHome() {
  if (!RegionHit(services.input, RegionId::kHome)) return;
  row = 0;
  position = 0;
}

void SoundEngine::SaveCommand() {
  if (services.input.KeyHit(KEY_F11) == 0 && !RegionHit(services.input, RegionId::kSave)) return;
  statusText = song::SaveSong(song, song.songName, 1, services);
}

// Home again whatever the result, a cancelled dialog included.
void SoundEngine::LoadCommand() {
  if (services.input.KeyHit(KEY_F12) == 0 && !RegionHit(services.input, RegionId::kLoad)) return;
  statusText = song::LoadSong(song, undo, services);
  row = 0;
  position = 0;
}

// The one character the later steps get, after the text boxes took theirs.
// The layout acts here only; the boxes take their characters unswapped.
void SoundEngine::FetchTypedChar() {
  typedChar = services.input.TakeChar();
  if (layoutIndex == 1) {
    if (typedChar == 'y' || typedChar == 'Y') {
      typedChar = 'z';
    } else if (typedChar == 'z' || typedChar == 'Z') {
      typedChar = 'y';
    }
  }
  typedText = OneUnit(typedChar);
}

}  // namespace editor
