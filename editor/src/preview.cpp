#include "editor/sound_engine.h"

namespace editor {

void SoundEngine::SelectPreviewWaves() {}
void SoundEngine::ResetPreviewVoice() {}
void SoundEngine::PreviewNote() {}
void SoundEngine::UpdatePreview() {}

}  // namespace editor
