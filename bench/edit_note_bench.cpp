// One UpdateEditor in editing mode that enters a typed note: the text boxes,
// navigation and the cell steps, the note's four cell writes, its undo
// snapshot, the preview's note start and voice step, and the spinners. The
// channel operations go to a sink that only counts them.
#include <benchmark/benchmark.h>

#include "counting_platform.h"
#include "editor/sound_engine.h"

namespace {

void BM_UpdateEditorEntersANote(benchmark::State& state) {
  bench::CountingPlatform counting;
  platform::Services& services = counting.services;
  editor::SoundEngine engine(services);
  engine.StartEditor();
  engine.mode = editor::MODE_EDITING;
  // Every note key in turn, down the page and round again.
  const char keys[] = "ysxdcvgbhnjmq2w3e5r6t7uzi9o0p";
  int next = 0;
  const platform::String before = engine.song.columns[0];
  for (auto _ : state) {
    counting.headless.input.TypeChar(keys[next]);
    next = keys[next + 1] == '\0' ? 0 : next + 1;
    engine.UpdateEditor();
    counting.headless.input.EndUpdate();
  }
  if (engine.song.columns[0] == before) state.SkipWithError("no note was entered");
  benchmark::DoNotOptimize(counting.channels.sum);
}
BENCHMARK(BM_UpdateEditorEntersANote)->Unit(benchmark::kMicrosecond);

}  // namespace
