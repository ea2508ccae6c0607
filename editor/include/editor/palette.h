// The screen's colours and text metrics, shared by the full repaint and the
// frame overlay. Colours are passed to the canvas as floats on a 0..255 scale;
// the canvas truncates each component to a whole level, which is why the two
// derived colours are drawn a level below what rounding would give.
#pragma once

// glibc's <climits> defines a CHAR_WIDTH macro (the bits of a char); it is
// included first and the macro dropped, so that the name below stays ours
// wherever this header is included.
#include <climits>
#undef CHAR_WIDTH

#include "platform/canvas.h"

namespace editor {

struct Color {
  float red;
  float green;
  float blue;
};

inline void SetColor(platform::Canvas& canvas, const Color& color) {
  canvas.SetColor(color.red, color.green, color.blue);
}

inline constexpr Color COLOR_BACKGROUND{86, 60, 106};
inline constexpr Color COLOR_PANEL{0, 0, 0};
inline constexpr Color COLOR_TEXT{148, 144, 164};
// The text colour dimmed by 1.3, in single precision: drawn as 113, 110, 126.
inline constexpr Color COLOR_BEAT{static_cast<float>(148 / 1.3), static_cast<float>(144 / 1.3),
                                  static_cast<float>(164 / 1.3)};
inline constexpr Color COLOR_CURSOR{143, 31, 87};
// The cursor colour brightened by 1.2 (171.6, 37.2, 104.4): drawn as 171, 37, 104.
inline constexpr Color COLOR_STATUS{static_cast<float>(143 * 1.2), static_cast<float>(31 * 1.2),
                                    static_cast<float>(87 * 1.2)};
inline constexpr Color COLOR_GREY{128, 128, 128};
inline constexpr Color COLOR_HEADER{38, 38, 38};
inline constexpr Color COLOR_POSITION_CELL{71, 53, 85};
inline constexpr Color COLOR_ROW_BAR{82, 72, 74};
inline constexpr Color COLOR_BLOCK{32, 32, 64};
inline constexpr Color COLOR_WHITE{255, 255, 255};

// Every text position, bar and highlight of the screen counts in these units;
// the editor font's glyph cells must match them for the screen to line up.
inline constexpr int CHAR_WIDTH = 11;
inline constexpr int LINE_HEIGHT = 12;

}  // namespace editor
