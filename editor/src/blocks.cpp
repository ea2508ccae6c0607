#include "editor/sound_engine.h"

namespace editor {

void SoundEngine::MarkBlock() {}
void SoundEngine::CopyBlock() {}
void SoundEngine::PasteBlock() {}

}  // namespace editor
