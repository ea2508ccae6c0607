// The render callback: the full repaint when it is due, then on every frame
// the overlay over whatever the canvas holds. Most frames draw only the
// overlay, so it builds no text unless what the text shows has changed.
#include <array>
#include <string>
#include <string_view>

#include "editor/palette.h"
#include "editor/screen_layout.h"
#include "editor/sound_engine.h"
#include "song/note_codes.h"

namespace editor {

namespace {

constexpr int METER_X = 407;
constexpr int METER_SPACING = 22;
constexpr int METER_WIDTH = 16;
constexpr int METER_BOTTOM = 348;
constexpr int METER_MAX = 64;
constexpr int METER_REST = 2;
constexpr int MARKER_RIGHT = 303;
constexpr int STATUS_COLUMN = 43;  // characters before the status text

bool FollowOn(const SoundEngine& e) { return e.followText.View() == u"On"; }

// song::HexValue of the one-unit cell at index; the empty text outside the
// column. Common cells are read through prebuilt one-unit texts, so a frame
// allocates nothing for them.
int VolumeAt(const String& column, int index) {
  static const std::array<String, 128> kUnits = [] {
    std::array<String, 128> units;
    for (int code = 0; code < 128; ++code) units[code] = String(std::u16string(1, char16_t(code)));
    return units;
  }();
  if (index < 0 || index >= column.Length()) return song::HexValue(String());
  const char16_t unit = column.At(index);
  return unit < kUnits.size() ? song::HexValue(kUnits[unit])
                              : song::HexValue(song::CellAt(column, index));
}

// A meter reads any note cell but "." as a note; a cell outside the column
// counts as the empty text, which is not ".".
bool CountsAsNote(const String& column, int index) {
  return index < 0 || index >= column.Length() || column.At(index) != u'.';
}

void DrawMeter(SoundEngine& e, int channel) {
  platform::Canvas& canvas = e.services.canvas;
  const int k = channel - 1;
  const int i = e.rowBase + e.row - 1;
  int& level = e.meterLevel[k];
  if (CountsAsNote(e.song.noteColumn(channel), i) && e.mode == MODE_PLAYING &&
      e.channelEnable[k] != 0.0f) {
    level = VolumeAt(e.song.volumeColumn(channel), i) * 8;
  }
  int height = level - 2;
  if (height <= 1) height = METER_REST;
  if (height > METER_MAX) height = METER_MAX;
  level = height;

  const int x = METER_X + METER_SPACING * k;
  SetColor(canvas, COLOR_BACKGROUND);
  canvas.FillRect(x, METER_BOTTOM, METER_WIDTH, -METER_MAX);
  // From (81, 93, 149) at rest to the cursor colour at full height.
  canvas.SetColor(79 + height, 95 - height, 151 - height);
  canvas.FillRect(x, METER_BOTTOM, METER_WIDTH, -height);
}

}  // namespace

int SoundEngine::RenderEditor() {
  platform::Canvas& canvas = services.canvas;
  const bool playing = mode == MODE_PLAYING;
  const bool following = playing && FollowOn(*this);
  // While playing without follow the pattern view keeps the picture it had
  // when playback started. The clear also tells the canvas that a new
  // picture starts there, which lets it find a repaint of the same picture
  // as the last one without drawing it.
  if ((!playing && updateCount > 2) || (following && row == 0)) {
    canvas.Clear(0, 0, 0);
    DrawEditor();
    updateCount = 0;
  }
  if (following) {
    // Erases only the marker one row up; older ones stay until the next repaint.
    SetColor(canvas, COLOR_PANEL);
    canvas.DrawLine(2, LINE_HEIGHT * row - 10, MARKER_RIGHT, LINE_HEIGHT * row - 10);
    SetColor(canvas, COLOR_STATUS);
    canvas.DrawLine(2, LINE_HEIGHT * row + 2, MARKER_RIGHT, LINE_HEIGHT * row + 2);
  }
  DrawOverlay();
  return 0;
}

void SoundEngine::DrawOverlay() {
  platform::Canvas& canvas = services.canvas;
  static const String kHeader = "POS CHN1  CHN2  CHN3  CHN4  POS ## Status: ";
  static const String kOn = "on  ";
  static const String kOff = "off ";
  static const String kPlayWords = "PLAY HOME";
  static const String kStopWords = "STOP HOME";

  int switches = 0;
  for (int k = 0; k < song::CHANNEL_COUNT; ++k) {
    const bool on = channelEnable[k] == 1.0f;
    channelStateText[k] = on ? kOn : kOff;
    switches |= on ? 1 << k : 0;
  }
  OverlayLines& lines = overlayLines;
  if (lines.statusLine.Empty() || !(lines.statusSource == statusText)) {
    lines.statusSource = statusText;
    lines.statusLine = String::Repeat(u' ', STATUS_COLUMN) + statusText;
  }
  if (switches != lines.channelSwitches || !(lines.followSource == followText)) {
    lines.channelSwitches = switches;
    lines.followSource = followText;
    lines.channelLine = "    " + channelStateText[0] + "  " + channelStateText[1] + "  " +
                        channelStateText[2] + "  " + channelStateText[3] + " FLW:" + followText;
  }

  SetColor(canvas, COLOR_BACKGROUND);
  // Reaches past the window's right edge; the canvas cuts it off.
  canvas.FillRect(PLAY_WORDS.X(), PLAY_WORDS.Y(), 570, 16);
  canvas.FillRect(4, CHANNEL_LINE.Y(), 380, 16);
  SetColor(canvas, COLOR_HEADER);
  canvas.FillRect(2, 0, 640, 14);
  SetColor(canvas, COLOR_STATUS);
  canvas.DrawText(lines.statusLine, 0, -1);
  SetColor(canvas, COLOR_TEXT);
  canvas.DrawText(kHeader, 0, -1);
  canvas.DrawText(lines.channelLine, CHANNEL_LINE.X(), CHANNEL_LINE.Y());
  canvas.DrawText(mode == MODE_PLAYING ? kStopWords : kPlayWords, PLAY_WORDS.X(), PLAY_WORDS.Y());
  for (int channel = 1; channel <= song::CHANNEL_COUNT; ++channel) DrawMeter(*this, channel);
}

}  // namespace editor
