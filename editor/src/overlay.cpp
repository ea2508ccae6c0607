#include "editor/sound_engine.h"

namespace editor {

int SoundEngine::RenderEditor() { return 0; }

void SoundEngine::DrawOverlay() {}

}  // namespace editor
