// Song file speed: save and load of a song that uses all 256 patterns (the
// largest file the editor writes, 132,235 units). Target: 5 ms for the pair.
#include <benchmark/benchmark.h>

#include "platform/headless.h"
#include "song/note_codes.h"
#include "song/song_file.h"

namespace {

song::Song FullSong() {
  song::Song s;
  s.columns = song::NewSongColumns();
  for (int i = 0; i < song::POSITION_COUNT; ++i) s.positionList[i] = i;
  for (int k = 0; k < song::COLUMN_COUNT; ++k) {
    std::u16string cells(song::COLUMN_CELLS, song::EmptyCell(k));
    for (int i = 0; i < song::COLUMN_CELLS; i += 2) {
      cells[i] = k < 4 ? song::NOTE_KEYS[(i * 5 + k) % song::NOTE_KEY_COUNT]
                       : static_cast<char16_t>(u'0' + (i + k) % 10);
    }
    s.columns[k] = platform::String(std::move(cells));
  }
  for (int i = 0; i < song::INSTRUMENT_TABLE_SIZE; ++i) s.instrumentTable[i] = (i * 37) % 256;
  for (int i = 1; i < song::DESCRIPTION_COUNT; ++i) s.descriptions[i] = "Instrument description";
  s.songLength = 99 * 32;
  return s;
}

// The pair as the editor runs it: SaveSong (atomic write with fsync), then
// LoadSong through the (scripted) file dialog.
void BM_SaveThenLoad(benchmark::State& state) {
  platform::HeadlessPlatform platform;
  const song::Song saved = FullSong();
  song::Song loaded = FullSong();
  song::UndoHistory history;
  for (auto _ : state) {
    if (song::SaveSong(saved, "bench.dat", 0, platform.services()) != song::STATUS_FILE_SAVED) {
      state.SkipWithError("save failed");
      break;
    }
    platform.dialogs.openAnswers.push_back("\\data\\songs\\bench.dat");
    if (song::LoadSong(loaded, history, platform.services()) != song::STATUS_FILE_LOADED) {
      state.SkipWithError("load failed");
      break;
    }
    benchmark::DoNotOptimize(loaded.columns[0]);
  }
}
BENCHMARK(BM_SaveThenLoad)->Unit(benchmark::kMillisecond);

void BM_Save(benchmark::State& state) {
  platform::HeadlessPlatform platform;
  const song::Song saved = FullSong();
  for (auto _ : state) {
    benchmark::DoNotOptimize(song::SaveSong(saved, "bench.dat", 0, platform.services()));
  }
}
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond);

void BM_Load(benchmark::State& state) {
  platform::HeadlessPlatform platform;
  song::Song loaded = FullSong();
  song::UndoHistory history;
  song::SaveSong(loaded, "bench.dat", 0, platform.services());
  for (auto _ : state) {
    platform.dialogs.openAnswers.push_back("\\data\\songs\\bench.dat");
    benchmark::DoNotOptimize(song::LoadSong(loaded, history, platform.services()));
  }
}
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond);

// The same pair without the disk: build, encode, decode and parse.
void BM_EncodeThenParse(benchmark::State& state) {
  const song::Song saved = FullSong();
  std::vector<std::uint8_t> bytes;
  for (auto _ : state) {
    bytes.clear();
    platform::EncodeText(song::BuildSongText(saved), bytes);
    const song::SongFileData data = song::ParseSongText(platform::DecodeText(bytes));
    benchmark::DoNotOptimize(data.columns[15]);
  }
}
BENCHMARK(BM_EncodeThenParse)->Unit(benchmark::kMillisecond);

}  // namespace
