// Mouse hit tests. Each needs a press of the left button (key code 1) in this
// update; a held button does nothing further. The mouse position is compared
// as floats with the integer bounds, strictly on all four sides.
#pragma once

#include "editor/mouse_regions.h"
#include "platform/input.h"

namespace editor {

// code when the press is inside the 54 by 16 box of a menu word, else 0.
int ButtonHit(const platform::InputState& input, int x, int y, int code);
// 1 for a press inside the 32 by 12 box of a position button, else 0.
int SmallHit(const platform::InputState& input, int x, int y);
// 1 for a press inside the 380 by 14 box of a text box, else 0.
int TextBoxHit(const platform::InputState& input, int x, int y);
// value stepped down or up by a press on the minus or plus half of the 32 by
// 12 spinner at (x, y); always clamped into [min, max], pressed or not.
int Spinner(const platform::InputState& input, int x, int y, int value, int min, int max);

// A press inside a word, small button or text box region of the table.
bool RegionHit(const platform::InputState& input, const Region& region);
inline bool RegionHit(const platform::InputState& input, RegionId id) {
  return RegionHit(input, RegionOf(id));
}
// Spinner at a spinner region of the table.
inline int Spinner(const platform::InputState& input, RegionId id, int value, int min, int max) {
  const Region& r = RegionOf(id);
  return Spinner(input, r.x, r.y, value, min, max);
}

}  // namespace editor
