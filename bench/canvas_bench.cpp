// The canvas's share of a full editor repaint: one fill of the whole canvas
// and 1000 tinted glyphs of the editor font.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/canvas.h"
#include "platform/media.h"

namespace {

// The built data folder lies beside the bench/ folder of the build tree.
platform::Font EditorFont() {
  const auto data =
      std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / "data";
  std::ifstream file(data / "editorfont.png", std::ios::binary);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), {});
  platform::Image strip = platform::DecodeImage(bytes);
  if (!strip) return nullptr;
  auto font = std::make_shared<platform::FontData>();
  font->glyphWidth = strip->width / 96;
  font->glyphHeight = strip->height;
  font->strip = std::move(strip);
  return font;
}

void BM_CanvasFillAnd1000Glyphs(benchmark::State& state) {
  const platform::Font font = EditorFont();
  if (!font) {
    state.SkipWithError("editorfont.png not found in the build's data folder");
    return;
  }
  platform::Canvas canvas;
  canvas.SetFont(font);
  // 40 lines of 25 characters, like the pattern lines.
  const platform::String line = "1F: C-2F1 A#3A2 ---00 {|}";
  for (auto _ : state) {
    canvas.SetColor(86, 60, 106);
    canvas.FillRect(0, 0, 640, 475);
    canvas.SetColor(148, 144, 164);
    for (int i = 0; i < 40; ++i) canvas.DrawText(line, 0, 12 + 11 * i);
    benchmark::DoNotOptimize(canvas.Rgba().data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_CanvasFillAnd1000Glyphs)->Unit(benchmark::kMicrosecond);

}  // namespace
