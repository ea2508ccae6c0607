// An engine started on the headless platform with the generated assets, and
// helpers to set song cells and read the canvas, for the screen tests.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

#include "editor/palette.h"
#include "editor/sound_engine.h"
#include "platform/canvas.h"
#include "platform/headless.h"
#include "song/note_codes.h"
#include "song/song.h"

namespace editor {

// A canvas pixel as Canvas::Pixel gives it (opaque).
constexpr std::uint32_t Rgb(int red, int green, int blue) {
  return (static_cast<std::uint32_t>(red) << 24) | (static_cast<std::uint32_t>(green) << 16) |
         (static_cast<std::uint32_t>(blue) << 8) | 0xFFu;
}
// A palette colour as the canvas draws it: each component truncated.
constexpr std::uint32_t Drawn(const Color& c) {
  return Rgb(static_cast<int>(c.red), static_cast<int>(c.green), static_cast<int>(c.blue));
}

class ScreenTest : public ::testing::Test {
 protected:
  ScreenTest() : engine(headless.services()) {
    headless.InstallAssetsFrom(NEBB_DATA_DIR);
    engine.StartEditor();
  }

  // One unit of column k (0 to 15) at a song row.
  void SetCell(int column, int songRow, const char* unit) {
    String& text = engine.song.columns[column];
    text = song::ReplaceChar(text, songRow + 1, unit);
  }
  // Note, volume, instrument and octave of one channel at a song row.
  void SetRow(int channel, int songRow, const char* note, const char* volume,
              const char* instrument = "0", const char* octave = "0") {
    SetCell(song::NoteColumnIndex(channel), songRow, note);
    SetCell(song::VolumeColumnIndex(channel), songRow, volume);
    SetCell(song::InstrumentColumnIndex(channel), songRow, instrument);
    SetCell(song::OctaveColumnIndex(channel), songRow, octave);
  }

  // A frame with the full repaint due (as after three updates).
  void RenderRepaint() {
    engine.updateCount = 3;
    engine.RenderEditor();
  }

  std::uint32_t Pixel(int x, int y) const { return headless.canvas.Pixel(x, y); }

  // The leftmost and rightmost x in [x0, x1) x [y0, y1) of pixels in colour;
  // {-1, -1} when there is none.
  std::pair<int, int> ColumnsOf(std::uint32_t colour, int x0, int y0, int x1, int y1) const {
    int left = -1, right = -1;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if (Pixel(x, y) == colour) {
          if (left < 0 || x < left) left = x;
          right = std::max(right, x);
        }
    return {left, right};
  }

  platform::HeadlessPlatform headless;
  SoundEngine engine;
};

}  // namespace editor
