// One UpdateEditor in editing mode that enters a typed note: the text boxes,
// navigation and the cell steps, the note's cell writes, its undo snapshot,
// the preview's note start and voice step, and the spinners.
#include <benchmark/benchmark.h>

#include "bench_editor.h"

namespace {

void BM_UpdateEditorEntersANote(benchmark::State& state) {
  bench::Editor editor;
  editor.engine.mode = editor::MODE_EDITING;
  // Every note key in turn, down the page and round again.
  const char keys[] = "ysxdcvgbhnjmq2w3e5r6t7uzi9o0p";
  int next = 0;
  const platform::String before = editor.engine.song.columns[0];
  for (auto _ : state) {
    editor.headless.input.TypeChar(keys[next]);
    next = keys[next + 1] == '\0' ? 0 : next + 1;
    editor.Update();
  }
  if (editor.engine.song.columns[0] == before) state.SkipWithError("no note was entered");
  benchmark::DoNotOptimize(editor.channels.sum);
}
BENCHMARK(BM_UpdateEditorEntersANote)->Unit(benchmark::kMicrosecond);

}  // namespace
