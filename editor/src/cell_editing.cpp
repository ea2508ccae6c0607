#include <string>

#include "editor/sound_engine.h"
#include "page_cells.h"
#include "platform/input.h"
#include "song/note_codes.h"
#include "song/undo.h"

namespace editor {

namespace {

constexpr int KEY_BACKSPACE = 8;
constexpr int KEY_INSERT = 45;
constexpr int KEY_F3 = 114;
constexpr int KEY_F4 = 115;

bool IsVolumeDigit(int code) {
  return (code >= '0' && code <= '9') || (code >= 'a' && code <= 'f');
}

// "#", "+", "-" to "<" and the lower-case letters, signs and Delete (127); upper
// case is never a note.
bool IsNoteChar(int code) {
  return code == '#' || code == '+' || (code >= '-' && code <= '<') || (code >= 'a' && code <= 127);
}

// The four characters that carry no pitch: they keep lastNoteKey and write no
// instrument or octave.
bool IsPitchless(const String& text) {
  return text == "." || text == "+" || text == "#" || text == "-";
}

// Every note cell of a channel's page one semitone on; the other three columns,
// octave digits included, stay.
void TransposePage(song::Song& tune, int channel, int pageStart, String (*semitone)(int)) {
  const int column = song::NoteColumnIndex(channel);
  for (int r = 0; r < song::PAGE_ROWS; ++r) {
    const int code = song::KeyCode(tune.columns[column], pageStart + r);
    WriteCell(tune, column, pageStart + r, semitone(code));
  }
}

}  // namespace

void SoundEngine::EnterVolumeDigit() {
  if (mode != MODE_EDITING || textEntryActive != 0 || descriptionEntryActive != 0) return;
  if (cursorColumn % 2 != 0 || !IsVolumeDigit(typedChar)) return;
  const char16_t digit = typedChar >= 'a' ? static_cast<char16_t>(typedChar - 'a' + 'A')
                                          : static_cast<char16_t>(typedChar);
  const int cell = rowBase + row + cursorRow - 1;
  WriteCell(song, ::song::VolumeColumnIndex(CursorChannel(cursorColumn)), cell,
            String::FromUnits(&digit, 1));
  // No wrap here: row 32 leaves row 33 for the rest of the update, and the
  // cursor keys of the next update bring it back to row 1.
  cursorRow += 1;
}

void SoundEngine::TransposeDown() {
  if (services.input.KeyHit(KEY_F3) == 0) return;
  TransposePage(song, CursorChannel(cursorColumn), rowBase + row, ::song::SemitoneDownKey);
}

void SoundEngine::TransposeUp() {
  if (services.input.KeyHit(KEY_F4) == 0) return;
  TransposePage(song, CursorChannel(cursorColumn), rowBase + row, ::song::SemitoneUpKey);
}

void SoundEngine::DeleteRow() {
  if (mode != MODE_EDITING || services.input.KeyHit(KEY_BACKSPACE) == 0) return;
  const std::array<int, 4> columns = ChannelColumns(CursorChannel(cursorColumn));
  const int pageStart = rowBase + row;
  const int last = ::song::PAGE_ROWS - 1;
  // Upwards, so each source cell is read before it is overwritten.
  for (int r = cursorRow - 1; r < last; ++r) {
    for (int column : columns) {
      const String below = ::song::CellAt(song.columns[column], pageStart + r + 1);
      WriteCell(song, column, pageStart + r, below);
    }
  }
  for (int column : columns) {
    const char16_t empty = ::song::EmptyCell(column);
    WriteCell(song, column, pageStart + last, String::FromUnits(&empty, 1));
  }
}

void SoundEngine::InsertRow() {
  if (mode != MODE_EDITING || services.input.KeyHit(KEY_INSERT) == 0) return;
  // Row 33 (a volume digit on the last row in this update) lies below the
  // page: nothing moves and nothing is written.
  if (cursorRow < 1 || cursorRow > ::song::PAGE_ROWS) return;
  const std::array<int, 4> columns = ChannelColumns(CursorChannel(cursorColumn));
  const int pageStart = rowBase + row;
  // The rows move down from a copy of the page taken before any write.
  for (int i = 0; i < 4; ++i) {
    insertBuffer[i] = song.columns[columns[i]].Slice(pageStart, pageStart + ::song::PAGE_ROWS + 1);
  }
  for (int column : columns) {
    const char16_t empty = ::song::EmptyCell(column);
    WriteCell(song, column, pageStart + cursorRow - 1, String::FromUnits(&empty, 1));
  }
  for (int r = cursorRow; r < ::song::PAGE_ROWS; ++r) {
    for (int i = 0; i < 4; ++i) {
      WriteCell(song, columns[i], pageStart + r, ::song::CellAt(insertBuffer[i], r - 1));
    }
  }
}

void SoundEngine::EnterNote() {
  if (cursorColumn % 2 == 0 || !IsNoteChar(typedChar)) return;
  const bool pitchless = IsPitchless(typedText);
  if (!pitchless) lastNoteKey = typedText;
  const int channel = CursorChannel(cursorColumn);
  if (mode == MODE_EDITING) {
    const std::array<int, 4> columns = ChannelColumns(channel);
    const int cell = rowBase + row + cursorRow - 1;
    // The character as typed: one that is no note key is kept and reads as code 0.
    WriteCell(song, columns[NOTE_CELL], cell, typedText);
    // A pitchless character clears the instrument and octave and keeps the volume.
    WriteCell(song, columns[INSTRUMENT_CELL], cell,
              pitchless ? String("0") : ::song::HexDigit(currentInstrument));
    WriteCell(song, columns[OCTAVE_CELL], cell,
              pitchless ? String("0") : String(std::to_string(currentOctave).c_str()));
    if (!pitchless) {
      // A note without a volume of its own gets a middle one.
      if (::song::CellAt(song.columns[columns[VOLUME_CELL]], cell) == "0") {
        WriteCell(song, columns[VOLUME_CELL], cell, "8");
      }
      ResetPreviewVoice();
    }
    // After the writes, so that the snapshot holds this entry.
    ::song::PushUndo(undo, song, 0);
    cursorRow += 1;
  } else {
    ResetPreviewVoice();
  }
  PreviewNote(typedText, channel);
}

}  // namespace editor
