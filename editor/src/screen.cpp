// The full repaint of the editor screen. It covers the whole window, so it
// does not depend on what the canvas held; the overlay of every frame is drawn
// over it afterwards.
#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "editor/palette.h"
#include "editor/screen_layout.h"
#include "editor/screen_text.h"
#include "editor/sound_engine.h"

namespace editor {

namespace {

// The logo: NEBB in letters three characters wide and five lines high, with
// one space between letters.
constexpr std::array<const char*, 5> LOGO = {
    "[[  [[[ [[  [[ ",  //
    "[ [ [   [ [ [ [",  //
    "[ [ [[  [[  [[ ",  //
    "[ [ [   [ [ [ [",  //
    "[ [ [[[ [[  [[ ",
};
constexpr int LOGO_X = 425;
constexpr int LOGO_Y = 40;
// A space, then the bracket: the bracket lands one character right of the point.
constexpr std::u16string_view CURSOR_MARK = u" [";

// The value lines and the song's name and position view are drawn left of
// their spinners; the y of each comes from its spinner's region.
constexpr int VALUE_LINE_X = 385;
constexpr int POSITION_VIEW_X = 297;
// Left edge of each channel's block highlight, by channel.
constexpr std::array<int, 4> BLOCK_X = {33, 99, 165, 231};
constexpr int BLOCK_WIDTH = 72;
// Right edge of the pattern lines: where the row bar ends and the divider starts.
constexpr int PATTERN_WIDTH = 303;

enum class Value { kInstrument, kOctave, kTable, kTableHigh, kTableLow, kArp, kSpeed, kLength };

struct ValueLine {
  const char16_t* label;
  RegionId spinner;
  Value value;
  int entry;  // of the current instrument's eight table entries
};

// In the order they are drawn.
constexpr std::array<ValueLine, 13> VALUE_LINES = {{
    {u"  INSTRUMENT:", RegionId::kSpinInstrument, Value::kInstrument, 0},
    {u" OCT:", RegionId::kSpinOctave, Value::kOctave, 0},
    {u"         WAV:", RegionId::kSpinWav, Value::kTable, 0},
    {u"         PWM:", RegionId::kSpinPwm, Value::kTable, 1},
    {u"         SWP:", RegionId::kSpinSweep, Value::kTableHigh, 3},
    {u"         ENV:", RegionId::kSpinEnv, Value::kTable, 4},
    {u"         E2P:", RegionId::kSpinEnvToPitch, Value::kTableLow, 2},
    {u"         ARP:", RegionId::kSpinArpStep1, Value::kArp, 6},
    {u"         SPD:", RegionId::kSpinArpSpeed, Value::kTable, 5},
    {u"         AMT:", RegionId::kSpinArpAmount, Value::kTableLow, 3},
    {u"         RPT:", RegionId::kSpinRepeat, Value::kTableHigh, 2},
    {u" SPD:", RegionId::kSpinSongSpeed, Value::kSpeed, 0},
    {u" Len:", RegionId::kSpinLength, Value::kLength, 0},
}};

// Reads no entry outside the table, whatever the current instrument.
int TableEntry(const song::Song& s, int index) {
  return index >= 0 && index < static_cast<int>(s.instrumentTable.size()) ? s.instrumentTable[index]
                                                                          : 0;
}

int ShownValue(const SoundEngine& e, const ValueLine& line) {
  const int entry = 8 * e.currentInstrument + line.entry;
  switch (line.value) {
    case Value::kInstrument:
      return e.currentInstrument;
    case Value::kOctave:
      return e.currentOctave;
    case Value::kTable:
      return TableEntry(e.song, entry);
    case Value::kTableHigh:
      return TableEntry(e.song, entry) / 16;
    case Value::kTableLow:
      return TableEntry(e.song, entry) % 16;
    case Value::kArp:
      return TableEntry(e.song, entry) * 16 + TableEntry(e.song, entry + 1);
    case Value::kSpeed:
      return e.song.speed;
    case Value::kLength:
      return e.song.songLength / 32;
  }
  return 0;
}

const String& CurrentDescription(const SoundEngine& e) {
  static const String kNone;
  const int i = e.currentInstrument;
  return i >= 0 && i < static_cast<int>(e.song.descriptions.size()) ? e.song.descriptions[i]
                                                                    : kNone;
}

void AppendCell(std::u16string& out, const String& column, int index) {
  if (index >= 0 && index < column.Length()) out.push_back(column.At(index));
}

// The width of the current font's space glyph when it draws nothing, else 0.
int BlankSpaceAdvance(const platform::Font& font) {
  if (!font || !font->strip || font->glyphWidth <= 0) return 0;
  const platform::ImageData& strip = *font->strip;
  for (int y = 0; y < font->glyphHeight && y < strip.height; ++y)
    for (int x = 0; x < font->glyphWidth && x < strip.width; ++x)
      if (strip.rgba[(static_cast<std::size_t>(y) * strip.width + x) * 4 + 3] != 0) return 0;
  return font->glyphWidth;
}

// Draws texts built in a buffer, one allocation each. With a blank space
// glyph a text's leading spaces only move the pen, so they are stepped over:
// the same pixels for less work, as a blank glyph costs nearly as much to
// blend as an inked one.
class TextPen {
 public:
  explicit TextPen(platform::Canvas& canvas)
      : canvas_(canvas), spaceAdvance_(BlankSpaceAdvance(canvas.CurrentFont())) {}

  void Draw(std::u16string_view text, int x, int y) {
    if (spaceAdvance_ > 0) {
      const std::size_t spaces = std::min(text.find_first_not_of(u' '), text.size());
      text.remove_prefix(spaces);
      x += spaceAdvance_ * static_cast<int>(spaces);
    }
    if (!text.empty()) canvas_.DrawText(String(std::u16string(text)), x, y);
  }

 private:
  platform::Canvas& canvas_;
  int spaceAdvance_;
};

}  // namespace

void SoundEngine::DrawEditor() {
  platform::Canvas& canvas = services.canvas;
  static const String kFileWords = "LOAD SAVE";
  static const String kEditWords = "EDIT UNDO";
  static const String kCopyWords = "COPYBLOCK";
  static const String kPasteWords = "PASTE@POS";
  static const String kDescriptionLabel = "Description:";
  static const std::array<String, 5> kLogo = {LOGO[0], LOGO[1], LOGO[2], LOGO[3], LOGO[4]};
  TextPen pen(canvas);
  std::u16string text;
  text.reserve(64);

  // The background around the pattern panel only: the panel covers a third
  // of the window at once, and the two fills are most of a repaint's memory
  // traffic.
  SetColor(canvas, COLOR_BACKGROUND);
  canvas.FillRect(0, 0, 640, 14);
  canvas.FillRect(0, 14, 2, 385);
  canvas.FillRect(382, 14, 258, 385);
  canvas.FillRect(0, 399, 640, 76);
  SetColor(canvas, COLOR_PANEL);
  canvas.FillRect(2, 14, 380, 385);
  SetColor(canvas, COLOR_BACKGROUND);
  canvas.FillRect(PATTERN_WIDTH, 14, 2, 387);
  SetColor(canvas, COLOR_POSITION_CELL);
  canvas.FillRect(PATTERN_WIDTH + 2, 14, 77, 12);

  SetColor(canvas, COLOR_TEXT);
  canvas.DrawText(kFileWords, FILE_WORDS.X(), FILE_WORDS.Y());
  canvas.DrawText(kEditWords, EDIT_WORDS.X(), EDIT_WORDS.Y());
  canvas.DrawText(kCopyWords, COPY_WORDS.X(), COPY_WORDS.Y());
  canvas.DrawText(kPasteWords, PASTE_WORDS.X(), PASTE_WORDS.Y());
  for (int i = 0; i < static_cast<int>(kLogo.size()); ++i)
    canvas.DrawText(kLogo[i], LOGO_X, LOGO_Y + LINE_HEIGHT * i);
  canvas.DrawText(kDescriptionLabel, 442, 106);

  SetColor(canvas, COLOR_PANEL);
  canvas.FillRect(394, 122, 236, 18);
  canvas.FillRect(4, 440, 385, 18);

  SetColor(canvas, COLOR_GREY);
  const String& description = CurrentDescription(*this);
  canvas.DrawText(description, DESCRIPTION_TEXT.X(), DESCRIPTION_TEXT.Y());

  SetColor(canvas, COLOR_TEXT);
  for (const ValueLine& line : VALUE_LINES) {
    text = line.label;
    AppendHex2(text, ShownValue(*this, line));
    pen.Draw(text, VALUE_LINE_X, RegionOf(line.spinner).y);
  }
  text = u"LAYOUT ";
  text += layoutText.View();
  pen.Draw(text, LAYOUT_WORDS.X(), LAYOUT_WORDS.Y());
  text.assign(1, u' ');
  text += song.songName.View();
  pen.Draw(text, SONG_NAME_LINE.X(), SONG_NAME_LINE.Y());

  if (mode == MODE_EDITING) {
    SetColor(canvas, COLOR_ROW_BAR);
    canvas.FillRect(0, LINE_HEIGHT * cursorRow + 2, PATTERN_WIDTH, LINE_HEIGHT);
  }
  // Unlike the row bar, drawn in every mode.
  if (blockMarking && cursorRow > blockStart && cursorColumn >= 1 && cursorColumn <= 8) {
    SetColor(canvas, COLOR_BLOCK);
    canvas.FillRect(BLOCK_X[(cursorColumn - 1) / 2], LINE_HEIGHT * blockStart + 14, BLOCK_WIDTH,
                    LINE_HEIGHT * (cursorRow - blockStart));
  }

  // The mark's bracket lands one character right of the point: just after a
  // text box's last character, or on the first character of the cursor's cell.
  // It goes under the pattern lines, which are drawn next.
  SetColor(canvas, COLOR_CURSOR);
  if (textEntryActive) {
    pen.Draw(CURSOR_MARK, SONG_NAME_LINE.X() + CHAR_WIDTH * song.songName.Length(),
             SONG_NAME_LINE.Y());
  }
  if (descriptionEntryActive) {
    pen.Draw(CURSOR_MARK, DESCRIPTION_TEXT.X() - CHAR_WIDTH + CHAR_WIDTH * description.Length(),
             DESCRIPTION_TEXT.Y());
  }
  if (!textEntryActive && !descriptionEntryActive) {
    pen.Draw(CURSOR_MARK, 3 * CHAR_WIDTH * cursorColumn, LINE_HEIGHT * cursorRow);
  }

  for (int line = 0; line < song::PAGE_ROWS; ++line) {
    const int y = LINE_HEIGHT + LINE_HEIGHT * line;
    const int r = rowBase + row + line;
    const int pageRow = r & (song::PAGE_ROWS - 1);
    SetColor(canvas, pageRow % 4 == 0 ? COLOR_BEAT : COLOR_TEXT);
    text.clear();
    AppendHex2(text, pageRow);
    text += u": ";
    for (int channel = 1; channel <= song::CHANNEL_COUNT; ++channel) {
      if (channel > 1) text.push_back(u' ');
      AppendNoteName(text, song.noteColumn(channel), r, song.octaveColumn(channel));
      AppendCell(text, song.volumeColumn(channel), r);
      AppendCell(text, song.instrumentColumn(channel), r);
    }
    pen.Draw(text, 0, y);

    SetColor(canvas, COLOR_TEXT);
    // Past the list's last entry the view shows nothing.
    const int entry = position + line;
    if (entry < 0 || entry >= song::POSITION_COUNT) continue;
    text.assign(1, u' ');
    AppendHex2(text, entry);
    text += u": ";
    AppendHex2(text, song.positionList[entry]);
    pen.Draw(text, POSITION_VIEW_X, y);
  }

  // A button sheet that failed to load draws nothing in its place.
  SetColor(canvas, COLOR_WHITE);
  for (RegionId spinner : SPINNER_IMAGES) {
    const Region& r = RegionOf(spinner);
    canvas.DrawImage(buttonImage, r.x, r.y, 0);
  }
  canvas.DrawImage(navRowImage, RegionOf(NAV_ROW_IMAGE).x, RegionOf(NAV_ROW_IMAGE).y, 0);
}

}  // namespace editor
