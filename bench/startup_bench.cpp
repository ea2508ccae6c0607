// Start to first presented frame: GLFW start-up, the window, the
// presentation, the default font, the audio device, StartEditor (assets, new
// song, undo seed, idle player) and the first pass up to its swap. Needs an X
// server (run under xvfb-run); skipped without DISPLAY.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "editor/sound_engine.h"
#include "platform/desktop/desktop_platform.h"

namespace {

void BM_StartToFirstPresentedFrame(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no X server: run under xvfb-run");
    return;
  }
  // No sound card needed: OpenAL plays to its null output.
  ::setenv("ALSOFT_DRIVERS", "null", 0);
  // The built data folder lies beside the bench/ folder of the build tree.
  const auto data =
      std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / "data";
  for (auto _ : state) {
    std::optional<platform::DesktopPlatform> desktop;
    std::optional<editor::SoundEngine> engine;
    desktop.emplace(data);
    engine.emplace(desktop->services());
    desktop->RegisterApp(*engine);
    desktop->Start();
    desktop->RunPass();
    state.PauseTiming();
    engine.reset();
    desktop.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StartToFirstPresentedFrame)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
