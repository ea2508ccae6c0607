#include "editor/sound_engine.h"

namespace editor {

int SoundEngine::UpdateEditor() { return 0; }

void SoundEngine::ToggleChannel(int) {}
void SoundEngine::TickSequencer() {}
void SoundEngine::ToggleFollow() {}
void SoundEngine::ToggleLayout() {}
void SoundEngine::ToggleEditMode() {}
void SoundEngine::TogglePlayback() {}
void SoundEngine::RunSpinners() {}

}  // namespace editor
