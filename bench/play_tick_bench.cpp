// PlayTick on a four-channel song that uses every effect: envelopes of several
// lengths, arpeggios with and without repeat, pulse-width sweeps, envelope to
// pitch, slides up and down, note-offs, legato, instrument-less rows and an
// end-of-pattern code. The channel operations go to a sink that only counts
// them, so the figure is the player's own cost per update.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "counting_channels.h"
#include "platform/headless.h"
#include "player/nebb_play.h"
#include "song/note_codes.h"
#include "song/song_file.h"

namespace {

using bench::CountingChannels;

song::Song EveryEffectSong() {
  song::Song tune;
  tune.columns = song::NewSongColumns();
  tune.speed = 4;
  tune.songLength = 4 * 32;
  for (int p = 0; p < 4; ++p) tune.positionList[static_cast<std::size_t>(p)] = p;
  // WAV, PWM, RPT*16+E2P, SWP*16+AMT, ENV, SPD, step 1, step 2
  const int instruments[5][8] = {{3, 8, 0, 2 * 16 + 0, 6, 0, 0, 0},
                                 {1, 12, 16 + 0, 5 * 16 + 15, 12, 2, 4, 7},
                                 {4, 0, 0 + 2, 0, 20, 1, 3, 7},
                                 {7, 0, 0, 0, 2, 0, 0, 0},
                                 {2, 4, 16 + 1, 1 * 16 + 7, 40, 0, 12, 5}};
  for (int i = 0; i < 5; ++i) {
    for (int k = 0; k < 8; ++k)
      tune.instrumentTable[static_cast<std::size_t>(8 * (i + 1) + k)] = instruments[i][k];
  }
  const char16_t notes[] = u"ysxdcvgbhnjmq2w3e5r6t7uzi9o0p";
  const char16_t specials[] = {u'+', u'#', u'<', u'.'};
  auto set = [&tune](int column, int index, char16_t unit) {
    tune.columns[static_cast<std::size_t>(column)] =
        song::ReplaceChar(tune.columns[static_cast<std::size_t>(column)], index + 1,
                          platform::String::FromUnits(&unit, 1));
  };
  for (int channel = 1; channel <= 4; ++channel) {
    for (int index = 0; index < 4 * 32; ++index) {
      const int step = index + 3 * channel;
      char16_t note = notes[step % 29];
      char16_t volume = static_cast<char16_t>(u'0' + (step % 3 == 0 ? 0 : 4 + step % 6));
      char16_t instrument = static_cast<char16_t>(u'0' + (step % 4 == 0 ? 0 : 1 + step % 5));
      if (step % 5 == 4) {
        note = specials[(step / 5) % 4];
        instrument = u'0';
      }
      set(song::NoteColumnIndex(channel), index, note);
      set(song::VolumeColumnIndex(channel), index, volume);
      set(song::InstrumentColumnIndex(channel), index, instrument);
      set(song::OctaveColumnIndex(channel), index, static_cast<char16_t>(u'0' + step % 4));
    }
  }
  set(song::NoteColumnIndex(3), 2 * 32 + 20, u'-');  // pattern 2 ends early
  return tune;
}

void BM_PlayTick(benchmark::State& state) {
  platform::HeadlessPlatform headless;
  // The built data folder lies beside the bench/ folder of the build tree.
  headless.InstallAssetsFrom(
      std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / "data");
  CountingChannels channels;
  platform::Services services{headless.files,  headless.dialogs, channels,
                              headless.canvas, headless.input,   headless.timer};
  song::SaveSong(EveryEffectSong(), "bench.dat", 0, services);
  player::nebbPlay player(services);
  if (player.LoadSongFile("songs/bench.dat") != "1") {
    state.SkipWithError("the song did not load");
    return;
  }
  player.StopPlayback();
  player.SetStartPosition(0);
  player.speed = static_cast<int>(state.range(0));
  for (auto _ : state) {
    player.SetChannelEnables(1, 1, 1, 1);
    player.PlayTick();
  }
  benchmark::DoNotOptimize(channels.sum);
  state.counters["plays+stops/call"] =
      benchmark::Counter(static_cast<double>(channels.count), benchmark::Counter::kAvgIterations);
}
// Speed 4 is the editor's default; at speed 1 every call is a row step.
BENCHMARK(BM_PlayTick)->Arg(4)->Arg(1);

}  // namespace
