#include "editor/sound_engine.h"

#include "platform/canvas.h"
#include "song/song_file.h"

namespace editor {

SoundEngine::SoundEngine(platform::Services& services) : services(services) {}

SoundEngine::~SoundEngine() = default;

int SoundEngine::StartEditor() {
  services.timer.SetUpdateRate(UPDATE_RATE);
  // Temporaries that saves killed before their commit left behind; those of
  // an instance still running stay.
  services.files.RemoveLeftoverTemporaries(song::SONGS_FOLDER);

  font = platform::LoadFont(services.files, "editorfont.png");
  // An empty font leaves the platform's default font current.
  services.canvas.SetFont(font);

  buttonImage = platform::LoadImage(services.files, "button1.png");
  navRowImage = platform::LoadImage(services.files, "button_navrow.png");

  waves = player::LoadWaveformSet(services.files);

  song.columns = song::NewSongColumns();
  // The new song is the oldest snapshot: undo goes back to it and no further.
  song::SeedUndo(undo, song);

  cursorColumn = 1;
  cursorRow = 1;
  song.positionList.fill(0);

  player = std::make_unique<player::nebbPlay>(services);

  statusText = "Standby...";
  return 0;
}

}  // namespace editor
