/*
 * The tests check the editor's hit testing against a box table typed out here. PressAt builds one
 * update's left-button press. Outcome sends it to Spinner or RegionHit, depending on the region's
 * shape. Every region must hit just inside its box and miss on each edge. A spinner steps down on
 * its left half and up on its right half. Only a left press made in the current update acts, no
 * two boxes overlap, and a spinner clamps its value to the range.
 */
#include "editor/hit_tests.h"

#include <gtest/gtest.h>

#include <string>

namespace editor {
namespace {

// Every region's open box in window pixels, as the editor's layout gives it:
// written out here on its own, so a wrong row of the table shows.
struct Box {
  // The edges are exclusive: a press exactly on x0, x1, y0 or y1 misses, as the edge cases below
  // require.
  RegionId id;
  int x0, x1, y0, y1;
};
constexpr Box kBoxes[] = {
    {RegionId::kChannel1, 44, 98, 410, 426},
    {RegionId::kChannel2, 110, 164, 410, 426},
    {RegionId::kChannel3, 176, 230, 410, 426},
    {RegionId::kChannel4, 242, 296, 410, 426},
    {RegionId::kFollow, 308, 362, 410, 426},
    {RegionId::kLayoutLeft, 516, 570, 442, 458},
    {RegionId::kLayoutRight, 570, 624, 442, 458},
    {RegionId::kEdit, 516, 570, 338, 354},
    {RegionId::kUndo, 570, 624, 338, 354},
    {RegionId::kPlay, 516, 570, 320, 336},
    {RegionId::kHome, 570, 624, 320, 336},
    {RegionId::kLoad, 387, 441, 442, 458},
    {RegionId::kSave, 441, 495, 442, 458},
    {RegionId::kCopyLeft, 516, 570, 361, 377},
    {RegionId::kCopyRight, 570, 624, 361, 377},
    {RegionId::kPasteLeft, 516, 570, 381, 397},
    {RegionId::kPasteRight, 570, 624, 381, 397},
    {RegionId::kSongName, 0, 380, 443, 457},
    {RegionId::kDescription, 396, 776, 122, 136},
    {RegionId::kInsertPosition, 385, 417, 26, 38},
    {RegionId::kDeletePosition, 385, 417, 38, 50},
    // Spinners: the whole 32 by 12 box; the halves meet at x + 16.
    {RegionId::kSpinOctave, 473, 505, 362, 374},
    {RegionId::kSpinSongSpeed, 473, 505, 374, 386},
    {RegionId::kSpinLength, 473, 505, 386, 398},
    {RegionId::kSpinInstrument, 561, 593, 146, 158},
    {RegionId::kSpinWav, 561, 593, 170, 182},
    {RegionId::kSpinPwm, 561, 593, 182, 194},
    {RegionId::kSpinEnv, 561, 593, 206, 218},
    {RegionId::kSpinArpStep1, 561, 593, 230, 242},
    {RegionId::kSpinArpStep2, 593, 625, 230, 242},
    {RegionId::kSpinArpSpeed, 561, 593, 242, 254},
    {RegionId::kSpinSweep, 561, 593, 194, 206},
    {RegionId::kSpinArpAmount, 561, 593, 254, 266},
    {RegionId::kSpinRepeat, 561, 593, 266, 278},
    {RegionId::kSpinEnvToPitch, 561, 593, 218, 230},
    {RegionId::kSpinPosition, 385, 417, 14, 26},
};
// The table needs exactly REGION_COUNT rows, so adding or removing a region without updating the
// table fails to compile.
static_assert(std::size(kBoxes) == REGION_COUNT);

// A fresh state with the press made in this same update, so it counts as a new press.
platform::InputState PressAt(float x, float y) {
  platform::InputState input;
  input.MoveMouse(x, y);
  input.PressButton(1);
  return input;
}

// What a press at a point does to a region: hit (1) or miss (0); for a
// spinner, the value 5 in [0, 10] stepped down (4), up (6) or kept (5).
int Outcome(const platform::InputState& input, const Region& region) {
  // 5 sits well inside [0, 10], so neither step is clamped and 4, 6 and 5 tell down, up and no
  // action apart.
  if (region.shape == HitShape::kSpinner) return Spinner(input, region.id, 5, 0, 10);
  return RegionHit(input, region) ? 1 : 0;
}

TEST(HitTestsTest, EveryRegionHitsJustInsideAndMissesOnEachEdge) {
  constexpr float kIn = 0.01f;
  for (const Box& box : kBoxes) {
    const Region& region = RegionOf(box.id);
    SCOPED_TRACE(static_cast<int>(box.id));
    const bool spinner = region.shape == HitShape::kSpinner;
    const float yMid = (box.y0 + box.y1) / 2.0f;
    // A spinner's probe is the middle of its minus half, x0 + 8; any other region uses the box
    // middle, e.g. kEdit's 516 and 570 give 543.
    const float xMid = spinner ? box.x0 + 8.0f : (box.x0 + box.x1) / 2.0f;
    const int hit = spinner ? 4 : 1;
    const int miss = spinner ? 5 : 0;
    const struct {
      float x, y;
      int expected;
    } cases[] = {
        {box.x0 + kIn, yMid, hit},
        {box.x0 + 0.0f, yMid, miss},
        {xMid, box.y0 + kIn, hit},
        {xMid, box.y0 + 0.0f, miss},
        {xMid, box.y1 - kIn, hit},
        {xMid, box.y1 + 0.0f, miss},
        {box.x1 - kIn, yMid, spinner ? 6 : 1},
        {box.x1 + 0.0f, yMid, miss},
    };
    for (const auto& c : cases) {
      EXPECT_EQ(Outcome(PressAt(c.x, c.y), region), c.expected) << c.x << "," << c.y;
    }
    if (spinner) {
      // The two halves share x + 16, where neither acts.
      EXPECT_EQ(Outcome(PressAt(box.x0 + 16.0f, yMid), region), 5);
      EXPECT_EQ(Outcome(PressAt(box.x0 + 16.0f - kIn, yMid), region), 4);
      EXPECT_EQ(Outcome(PressAt(box.x0 + 16.0f + kIn, yMid), region), 6);
    }
  }
}

TEST(HitTestsTest, OnlyAPressInThisUpdateHits) {
  const Region& edit = RegionOf(RegionId::kEdit);
  platform::InputState input = PressAt(540.0f, 346.0f);
  // On a new press inside the button this gives back the passed 2; otherwise it gives 0, as the
  // next check shows.
  EXPECT_EQ(ButtonHit(input, edit.x, edit.y, 2), 2);
  // The held button is no longer a new press, so the button misses and the octave spinner keeps 2.
  input.EndUpdate();  // the button stays held down
  EXPECT_EQ(ButtonHit(input, edit.x, edit.y, 2), 0);
  EXPECT_EQ(Spinner(input, RegionId::kSpinOctave, 2, 0, 3), 2);

  // Button 2 at the same point inside kEdit does not hit; only button 1 counts.
  platform::InputState rightButton;
  rightButton.MoveMouse(540.0f, 346.0f);
  rightButton.PressButton(2);
  EXPECT_FALSE(RegionHit(rightButton, edit));
}

TEST(HitTestsTest, NoTwoRegionsOverlap) {
  for (const Box& a : kBoxes) {
    for (const Box& b : kBoxes) {
      if (&a == &b) continue;
      // The comparisons are strict, so boxes that only share an edge do not count as overlapping,
      // e.g. kLayoutLeft and kLayoutRight at x = 570.
      const bool overlap = a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
      EXPECT_FALSE(overlap) << static_cast<int>(a.id) << " and " << static_cast<int>(b.id);
    }
  }
}

TEST(HitTestsTest, SpinnerStepsWithinItsRangeAndAlwaysClamps) {
  const Region& octave = RegionOf(RegionId::kSpinOctave);
  const float y = octave.y + 8.0f;
  const float minus = octave.x + 8.0f, plus = octave.x + 24.0f;
  // x = 10 is far left of the octave spinner's 473 to 505.
  const float away = 10.0f;
  const struct {
    float x;
    int value, expected;
  } cases[] = {
      {minus, 2, 1}, {plus, 2, 3},   // a step
      {minus, 0, 0}, {plus, 3, 3},   // at the ends
      {away, 2, 2},                  // a press elsewhere
      {away, -4, 0}, {away, 9, 3},   // out of range: clamped, pressed or not
      {minus, 9, 3}, {plus, -4, 0},  // no step from outside, then the clamp
      {plus, 9, 3},  {minus, -4, 0},
  };
  // An out-of-range value is clamped and never stepped: minus at 9 gives 3, not 2, and plus at -4
  // gives 0.
  for (const auto& c : cases) {
    EXPECT_EQ(Spinner(PressAt(c.x, y), RegionId::kSpinOctave, c.value, 0, 3), c.expected)
        << c.x << " " << c.value;
  }
  platform::InputState noPress;
  // With no input at all, 300 is still clamped to the top of [0, 3].
  EXPECT_EQ(Spinner(noPress, RegionId::kSpinOctave, 300, 0, 3), 3);
}

}  // namespace
}  // namespace editor
