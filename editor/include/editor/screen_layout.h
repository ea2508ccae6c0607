// Where the screen draws the words, texts and buttons that the mouse acts on.
// Each is placed from its region in the mouse-region table, so moving a hit
// box moves what is drawn for it. A word's text does not start at a fixed
// offset from its box, hence the offsets below.
#pragma once

#include <array>

#include "editor/mouse_regions.h"
#include "editor/palette.h"

namespace editor {

struct TextAnchor {
  RegionId region;
  int dx;
  int dy;
  constexpr int X() const { return RegionOf(region).x + dx; }
  constexpr int Y() const { return RegionOf(region).y + dy; }
};

inline constexpr TextAnchor PLAY_WORDS{RegionId::kPlay, 4, 5};          // "PLAY HOME"
inline constexpr TextAnchor EDIT_WORDS{RegionId::kEdit, 4, 7};          // "EDIT UNDO"
inline constexpr TextAnchor COPY_WORDS{RegionId::kCopyLeft, 4, 4};      // "COPYBLOCK"
inline constexpr TextAnchor PASTE_WORDS{RegionId::kPasteLeft, 4, 4};    // "PASTE@POS"
inline constexpr TextAnchor LAYOUT_WORDS{RegionId::kLayoutLeft, 4, 0};  // "LAYOUT DE"
inline constexpr TextAnchor FILE_WORDS{RegionId::kLoad, 4, 1};          // "LOAD SAVE"
// The channel line opens with four spaces, so channel 1's switch text
// starts on its region.
inline constexpr TextAnchor CHANNEL_LINE{RegionId::kChannel1, -4 * CHAR_WIDTH, 0};
// The input line opens with one space before the song name.
inline constexpr TextAnchor SONG_NAME_LINE{RegionId::kSongName, 0, 0};
inline constexpr TextAnchor DESCRIPTION_TEXT{RegionId::kDescription, 0, 3};

// The spinner images, in the order the repaint draws them; each at the
// top-left corner of its region. The position spinner has its own image.
inline constexpr std::array<RegionId, 14> SPINNER_IMAGES = {
    RegionId::kSpinInstrument, RegionId::kSpinOctave,   RegionId::kSpinWav,
    RegionId::kSpinPwm,        RegionId::kSpinSweep,    RegionId::kSpinEnv,
    RegionId::kSpinArpStep1,   RegionId::kSpinArpStep2, RegionId::kSpinArpSpeed,
    RegionId::kSpinArpAmount,  RegionId::kSpinRepeat,   RegionId::kSpinEnvToPitch,
    RegionId::kSpinSongSpeed,  RegionId::kSpinLength};
inline constexpr RegionId NAV_ROW_IMAGE = RegionId::kSpinPosition;

// The middle of a text's first glyph lies inside the box that acts on it:
// what a user points at is what gets clicked.
constexpr bool FirstGlyphInside(int textX, int textY, RegionId id) {
  const Region& r = RegionOf(id);
  const int x = textX + CHAR_WIDTH / 2;
  const int y = textY + LINE_HEIGHT / 2;
  switch (r.shape) {
    case HitShape::kWord:
      return r.x < x && x < r.x + 54 && r.y + 2 < y && y < r.y + 18;
    case HitShape::kTextBox:
      return r.x < x && x < r.x + 380 && r.y + 2 < y && y < r.y + 16;
    default:
      return false;
  }
}
constexpr bool OnItsRegion(const TextAnchor& a) { return FirstGlyphInside(a.X(), a.Y(), a.region); }
static_assert(OnItsRegion(PLAY_WORDS) && OnItsRegion(EDIT_WORDS) && OnItsRegion(COPY_WORDS) &&
              OnItsRegion(PASTE_WORDS) && OnItsRegion(LAYOUT_WORDS) && OnItsRegion(FILE_WORDS) &&
              OnItsRegion(SONG_NAME_LINE) && OnItsRegion(DESCRIPTION_TEXT));
// The second word of each pair lies on the right-hand region.
static_assert(FirstGlyphInside(PLAY_WORDS.X() + 5 * CHAR_WIDTH, PLAY_WORDS.Y(), RegionId::kHome) &&
              FirstGlyphInside(EDIT_WORDS.X() + 5 * CHAR_WIDTH, EDIT_WORDS.Y(), RegionId::kUndo) &&
              FirstGlyphInside(FILE_WORDS.X() + 5 * CHAR_WIDTH, FILE_WORDS.Y(), RegionId::kSave));
// The channel line's switch texts ("on  " or "off ", six characters apart)
// and the follow text (31 characters in) lie on their regions.
static_assert(
    FirstGlyphInside(CHANNEL_LINE.X() + 4 * CHAR_WIDTH, CHANNEL_LINE.Y(), RegionId::kChannel1) &&
    FirstGlyphInside(CHANNEL_LINE.X() + 10 * CHAR_WIDTH, CHANNEL_LINE.Y(), RegionId::kChannel2) &&
    FirstGlyphInside(CHANNEL_LINE.X() + 16 * CHAR_WIDTH, CHANNEL_LINE.Y(), RegionId::kChannel3) &&
    FirstGlyphInside(CHANNEL_LINE.X() + 22 * CHAR_WIDTH, CHANNEL_LINE.Y(), RegionId::kChannel4) &&
    FirstGlyphInside(CHANNEL_LINE.X() + 31 * CHAR_WIDTH, CHANNEL_LINE.Y(), RegionId::kFollow));

}  // namespace editor
