#include "editor/sound_engine.h"

namespace editor {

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

void SoundEngine::EditSongName() {}
void SoundEngine::EditDescription() {}
void SoundEngine::GoHome() {}
void SoundEngine::SaveCommand() {}
void SoundEngine::LoadCommand() {}
void SoundEngine::InsertPosition() {}
void SoundEngine::DeletePosition() {}
void SoundEngine::MoveCursorColumn() {}
void SoundEngine::PreviousPosition() {}
void SoundEngine::NextPosition() {}
void SoundEngine::MoveCursorRow() {}
void SoundEngine::FetchTypedChar() {}

}  // namespace editor
