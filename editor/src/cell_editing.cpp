#include "editor/sound_engine.h"

namespace editor {

void SoundEngine::EnterVolumeDigit() {}
void SoundEngine::TransposeDown() {}
void SoundEngine::TransposeUp() {}
void SoundEngine::DeleteRow() {}
void SoundEngine::InsertRow() {}
void SoundEngine::EnterNote() {}

}  // namespace editor
