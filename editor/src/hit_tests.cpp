/*
 * Tests whether this update's left-button press falls inside a screen box: PressedInside checks
 * the button and an open rectangle, each hit function fixes a box size from a top-left corner, and
 * RegionHit picks one by the region's shape.
 */
#include "editor/hit_tests.h"

namespace editor {
namespace {

constexpr int LEFT_BUTTON = 1;

// Open on all four sides: a point on an edge is outside.
bool PressedInside(const platform::InputState& input, int x0, int x1, int y0, int y1) {
  if (input.KeyHit(LEFT_BUTTON) == 0) return false;
  return static_cast<float>(x0) < input.mouseX && input.mouseX < static_cast<float>(x1) &&
         static_cast<float>(y0) < input.mouseY && input.mouseY < static_cast<float>(y1);
}

}  // namespace

int ButtonHit(const platform::InputState& input, int x, int y, int code) {
  // A word box is 54 wide and 16 high, starting 2 below y: for (100, 50) the press must fall
  // strictly between x 100 and 154 and y 52 and 68.
  return PressedInside(input, x, x + 54, y + 2, y + 18) ? code : 0;
}

int SmallHit(const platform::InputState& input, int x, int y) {
  return PressedInside(input, x, x + 32, y + 2, y + 14) ? 1 : 0;
}

int TextBoxHit(const platform::InputState& input, int x, int y) {
  return PressedInside(input, x, x + 380, y + 2, y + 16) ? 1 : 0;
}

int Spinner(const platform::InputState& input, int x, int y, int value, int min, int max) {
  int v = value;
  if (PressedInside(input, x, x + 16, y + 2, y + 14) && value > min) v = value - 1;
  if (PressedInside(input, x + 16, x + 32, y + 2, y + 14) && value < max) v = value + 1;
  // Clamps even without a press: a value of 5 with max 3 returns 3.
  if (v < min) return min;
  if (v > max) return max;
  return v;
}

bool RegionHit(const platform::InputState& input, const Region& region) {
  switch (region.shape) {
    case HitShape::kWord:
      return ButtonHit(input, region.x, region.y, 1) == 1;
    case HitShape::kSmall:
      return SmallHit(input, region.x, region.y) == 1;
    case HitShape::kTextBox:
      return TextBoxHit(input, region.x, region.y) == 1;
    case HitShape::kSpinner:
      // A spinner has two halves; ask Spinner.
      return false;
  }
  return false;
}

}  // namespace editor
