// The render callback's frames on the headless canvas: a full repaint of a
// busy page (every cell a note), alone and with the take of the changed rows
// that presents it, the same repaint again as standby repeats it, an
// overlay-only frame in standby, and a playing frame with the play marker
// and the meters up.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "editor/sound_engine.h"
#include "platform/headless.h"
#include "song/note_codes.h"

namespace {

struct BusyEngine {
  BusyEngine() : engine(headless.services()) {
    // The built data folder lies beside the bench/ folder of the build tree.
    headless.InstallAssetsFrom(
        std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / "data");
    engine.StartEditor();
    for (int channel = 1; channel <= song::CHANNEL_COUNT; ++channel) {
      std::u16string notes, volumes;
      for (int r = 0; r < song::COLUMN_CELLS; ++r) {
        notes.push_back(song::NOTE_KEYS[(r + channel) % song::NOTE_KEY_COUNT]);
        volumes.push_back(u"0123456789ABCDEF"[r % 16]);
      }
      engine.song.noteColumn(channel) = platform::String(notes);
      engine.song.volumeColumn(channel) = platform::String(volumes);
    }
    pages[0] = engine.song.noteColumn(1);
    std::u16string shifted(pages[0].View());
    std::rotate(shifted.begin(), shifted.begin() + 1, shifted.end());
    pages[1] = platform::String(shifted);
  }
  // The first channel's notes one way or the other, in turn: the canvas
  // finds a repaint of the picture it drew last without drawing it, so a
  // repaint that is to draw must show something else each time.
  void TurnPage() {
    turn = 1 - turn;
    engine.song.noteColumn(1) = pages[turn];
  }
  bool Ready() const { return engine.font && engine.buttonImage; }

  platform::HeadlessPlatform headless;
  editor::SoundEngine engine;
  platform::String pages[2];
  int turn = 0;
};

void Finish(const BusyEngine& busy) {
  benchmark::DoNotOptimize(busy.headless.canvas.Rgba().data());
  benchmark::ClobberMemory();
}

void BM_FullRepaintFrame(benchmark::State& state) {
  BusyEngine busy;
  if (!busy.Ready()) return state.SkipWithError("assets not found in the build's data folder");
  busy.engine.mode = editor::MODE_EDITING;
  for (auto _ : state) {
    busy.TurnPage();
    busy.engine.updateCount = 3;
    busy.engine.RenderEditor();
    Finish(busy);
  }
}
BENCHMARK(BM_FullRepaintFrame)->Unit(benchmark::kMicrosecond);

// The frame as the desktop platform presents it: a repaint, then the rows
// that changed are taken. With turnPage the picture differs every time (the
// first channel's notes); without it, standby's case, it is the last picture.
void RepaintTaken(benchmark::State& state, bool turnPage) {
  BusyEngine busy;
  if (!busy.Ready()) return state.SkipWithError("assets not found in the build's data folder");
  busy.engine.mode = editor::MODE_EDITING;
  busy.headless.canvas.TakeChangedRows();
  for (auto _ : state) {
    if (turnPage) busy.TurnPage();
    busy.engine.updateCount = 3;
    busy.engine.RenderEditor();
    benchmark::DoNotOptimize(busy.headless.canvas.TakeChangedRows());
    Finish(busy);
  }
}

void BM_FullRepaintFrameTaken(benchmark::State& state) { RepaintTaken(state, true); }
BENCHMARK(BM_FullRepaintFrameTaken)->Unit(benchmark::kMicrosecond);

void BM_SameRepaintFrameTaken(benchmark::State& state) { RepaintTaken(state, false); }
BENCHMARK(BM_SameRepaintFrameTaken)->Unit(benchmark::kMicrosecond);

void BM_OverlayOnlyFrame(benchmark::State& state) {
  BusyEngine busy;
  if (!busy.Ready()) return state.SkipWithError("assets not found in the build's data folder");
  busy.engine.statusText = "Standby...";
  for (auto _ : state) {
    busy.engine.updateCount = 0;
    busy.engine.RenderEditor();
    Finish(busy);
  }
}
BENCHMARK(BM_OverlayOnlyFrame)->Unit(benchmark::kMicrosecond);

// Row 5 of a page while following: the marker, and every meter set from its cell.
void BM_PlayingOverlayFrame(benchmark::State& state) {
  BusyEngine busy;
  if (!busy.Ready()) return state.SkipWithError("assets not found in the build's data folder");
  busy.engine.mode = editor::MODE_PLAYING;
  busy.engine.row = 5;
  for (auto _ : state) {
    busy.engine.RenderEditor();
    Finish(busy);
  }
}
BENCHMARK(BM_PlayingOverlayFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
