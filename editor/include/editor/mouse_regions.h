// Every mouse region of the editor, in one table: the hit tests of the update
// read it, and the screen draws its words, spinners and buttons from it, so a
// word and its hit box cannot drift apart.
//
// A region's (x, y) are the arguments of its hit test (see hit_tests.h):
//   kWord     x < mouse x < x + 54, y + 2 < mouse y < y + 18
//   kSmall    x < mouse x < x + 32, y + 2 < mouse y < y + 14
//   kTextBox  x < mouse x < x + 380, y + 2 < mouse y < y + 16
//   kSpinner  minus half x .. x + 16, plus half x + 16 .. x + 32, y + 2 .. y + 14
// Every bound is open, so neighbours that share an edge both miss on it.
#pragma once

#include <array>

namespace editor {

enum class HitShape { kWord, kSmall, kTextBox, kSpinner };

// Which modes a region acts in: kAllModes regions are tested by the update
// itself; the others only while editing or in standby.
enum class RegionModes { kAllModes, kEditingAndStandby, kNoTextBoxActive };

enum class RegionId {
  kChannel1,
  kChannel2,
  kChannel3,
  kChannel4,
  kFollow,
  kLayoutLeft,
  kLayoutRight,
  kEdit,
  kUndo,
  kPlay,
  kHome,
  kLoad,
  kSave,
  kCopyLeft,
  kCopyRight,
  kPasteLeft,
  kPasteRight,
  kSongName,
  kDescription,
  kInsertPosition,
  kDeletePosition,
  // The fifteen spinners, in the order in which the update runs them.
  kSpinOctave,
  kSpinSongSpeed,
  kSpinLength,
  kSpinInstrument,
  kSpinWav,
  kSpinPwm,
  kSpinEnv,
  kSpinArpStep1,
  kSpinArpStep2,
  kSpinArpSpeed,
  kSpinSweep,
  kSpinArpAmount,
  kSpinRepeat,
  kSpinEnvToPitch,
  kSpinPosition,
  kCount
};

struct Region {
  RegionId id;
  HitShape shape;
  int x;
  int y;
  RegionModes modes;
};

inline constexpr int REGION_COUNT = static_cast<int>(RegionId::kCount);

// In RegionId order.
inline constexpr std::array<Region, REGION_COUNT> MOUSE_REGIONS = {{
    {RegionId::kChannel1, HitShape::kWord, 44, 408, RegionModes::kAllModes},
    {RegionId::kChannel2, HitShape::kWord, 110, 408, RegionModes::kAllModes},
    {RegionId::kChannel3, HitShape::kWord, 176, 408, RegionModes::kAllModes},
    {RegionId::kChannel4, HitShape::kWord, 242, 408, RegionModes::kAllModes},
    {RegionId::kFollow, HitShape::kWord, 308, 408, RegionModes::kAllModes},
    {RegionId::kLayoutLeft, HitShape::kWord, 516, 440, RegionModes::kAllModes},
    {RegionId::kLayoutRight, HitShape::kWord, 570, 440, RegionModes::kAllModes},
    {RegionId::kEdit, HitShape::kWord, 516, 336, RegionModes::kAllModes},
    {RegionId::kUndo, HitShape::kWord, 570, 336, RegionModes::kAllModes},
    {RegionId::kPlay, HitShape::kWord, 516, 318, RegionModes::kAllModes},
    {RegionId::kHome, HitShape::kWord, 570, 318, RegionModes::kEditingAndStandby},
    {RegionId::kLoad, HitShape::kWord, 387, 440, RegionModes::kEditingAndStandby},
    {RegionId::kSave, HitShape::kWord, 441, 440, RegionModes::kEditingAndStandby},
    {RegionId::kCopyLeft, HitShape::kWord, 516, 359, RegionModes::kEditingAndStandby},
    {RegionId::kCopyRight, HitShape::kWord, 570, 359, RegionModes::kEditingAndStandby},
    {RegionId::kPasteLeft, HitShape::kWord, 516, 379, RegionModes::kEditingAndStandby},
    {RegionId::kPasteRight, HitShape::kWord, 570, 379, RegionModes::kEditingAndStandby},
    {RegionId::kSongName, HitShape::kTextBox, 0, 441, RegionModes::kEditingAndStandby},
    // Reaches past the window's right edge (x 776).
    {RegionId::kDescription, HitShape::kTextBox, 396, 120, RegionModes::kEditingAndStandby},
    {RegionId::kInsertPosition, HitShape::kSmall, 385, 24, RegionModes::kNoTextBoxActive},
    {RegionId::kDeletePosition, HitShape::kSmall, 385, 36, RegionModes::kNoTextBoxActive},
    {RegionId::kSpinOctave, HitShape::kSpinner, 473, 360, RegionModes::kEditingAndStandby},
    {RegionId::kSpinSongSpeed, HitShape::kSpinner, 473, 372, RegionModes::kEditingAndStandby},
    {RegionId::kSpinLength, HitShape::kSpinner, 473, 384, RegionModes::kEditingAndStandby},
    {RegionId::kSpinInstrument, HitShape::kSpinner, 561, 144, RegionModes::kEditingAndStandby},
    {RegionId::kSpinWav, HitShape::kSpinner, 561, 168, RegionModes::kEditingAndStandby},
    {RegionId::kSpinPwm, HitShape::kSpinner, 561, 180, RegionModes::kEditingAndStandby},
    {RegionId::kSpinEnv, HitShape::kSpinner, 561, 204, RegionModes::kEditingAndStandby},
    {RegionId::kSpinArpStep1, HitShape::kSpinner, 561, 228, RegionModes::kEditingAndStandby},
    {RegionId::kSpinArpStep2, HitShape::kSpinner, 593, 228, RegionModes::kEditingAndStandby},
    {RegionId::kSpinArpSpeed, HitShape::kSpinner, 561, 240, RegionModes::kEditingAndStandby},
    {RegionId::kSpinSweep, HitShape::kSpinner, 561, 192, RegionModes::kEditingAndStandby},
    {RegionId::kSpinArpAmount, HitShape::kSpinner, 561, 252, RegionModes::kEditingAndStandby},
    {RegionId::kSpinRepeat, HitShape::kSpinner, 561, 264, RegionModes::kEditingAndStandby},
    {RegionId::kSpinEnvToPitch, HitShape::kSpinner, 561, 216, RegionModes::kEditingAndStandby},
    // The position entry; the position-button image is drawn over it.
    {RegionId::kSpinPosition, HitShape::kSpinner, 385, 12, RegionModes::kEditingAndStandby},
}};

constexpr const Region& RegionOf(RegionId id) { return MOUSE_REGIONS[static_cast<int>(id)]; }

// The table is indexed by RegionId; a row out of place would move a hit box.
constexpr bool RegionsInIdOrder() {
  for (int i = 0; i < REGION_COUNT; ++i)
    if (static_cast<int>(MOUSE_REGIONS[i].id) != i) return false;
  return true;
}
static_assert(RegionsInIdOrder());

}  // namespace editor
