// The program: the desktop platform, the one editor object, the frame loop.
// No arguments and no environment are read; the process ends from inside the
// loop (window closed: 0; a reported error: -1).
#include "editor/sound_engine.h"
#include "platform/desktop/desktop_platform.h"
#include "platform/runtime_error.h"

int main() {
  try {
    platform::DesktopPlatform desktop;
    editor::SoundEngine engine(desktop.services());
    desktop.RegisterApp(engine);
    desktop.Start();
    desktop.Run();
  } catch (...) {
    // Unwinding has closed the window and shut GLFW down by now.
    platform::UncaughtException();
  }
  return 0;
}
