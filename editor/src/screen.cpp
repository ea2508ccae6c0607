#include "editor/sound_engine.h"

namespace editor {

void SoundEngine::DrawEditor() {}

}  // namespace editor
