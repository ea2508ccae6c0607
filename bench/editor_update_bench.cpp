// One idle UpdateEditor: in standby (the editing steps and the fifteen
// spinners, no input) and while playing (the editor's sequencer and PlayTick
// on a song with notes in every row). Channel operations go to a sink that
// only counts them, so the figure is the editor's own cost per update.
#include <benchmark/benchmark.h>

#include "bench_editor.h"
#include "song/note_codes.h"

namespace {

using bench::Editor;

void BM_IdleUpdateInStandby(benchmark::State& state) {
  Editor editor;
  editor.Update();
  for (auto _ : state) editor.Update();
  benchmark::DoNotOptimize(editor.channels.count);
  if (editor.engine.mode != editor::MODE_STANDBY) state.SkipWithError("not in standby");
}
BENCHMARK(BM_IdleUpdateInStandby);

void BM_IdleUpdateWhilePlaying(benchmark::State& state) {
  Editor editor;
  song::Song& tune = editor.engine.song;
  tune.speed = 1;  // a row step in every update
  tune.songLength = 2 * 32;
  tune.positionList[1] = 1;
  for (int i = 0; i < 8 * 4; ++i) tune.instrumentTable[8 + i] = i % 8 == 4 ? 3 : 1 + i % 5;
  const char16_t notes[] = u"ysxdcvgbhnjmq2w3e5r6t7uzi9o0p";
  for (int channel = 1; channel <= 4; ++channel) {
    std::u16string note(tune.noteColumn(channel).View()), volume(note.size(), u'0'),
        instrument(note.size(), u'0'), octave(note.size(), u'0');
    for (int row = 0; row < 64; ++row) {
      note[row] = notes[(row + channel) % 29];
      volume[row] = static_cast<char16_t>(u'4' + row % 6);
      instrument[row] = static_cast<char16_t>(u'1' + (row + channel) % 4);
      octave[row] = static_cast<char16_t>(u'0' + row % 4);
    }
    tune.noteColumn(channel) = platform::String(note);
    tune.volumeColumn(channel) = platform::String(volume);
    tune.instrumentColumn(channel) = platform::String(instrument);
    tune.octaveColumn(channel) = platform::String(octave);
  }
  editor.headless.input.PressKey(112);  // F1
  editor.Update();
  editor.headless.input.ReleaseKey(112);
  for (auto _ : state) editor.Update();
  benchmark::DoNotOptimize(editor.channels.sum);
  if (editor.engine.mode != editor::MODE_PLAYING) state.SkipWithError("not playing");
  if (editor.channels.count == 0) state.SkipWithError("nothing played");
}
BENCHMARK(BM_IdleUpdateWhilePlaying);

}  // namespace
