// Note and digit cells. A note cell is one of the 29 keyboard-piano keys of
// NOTE_KEYS (codes 0 to 28, semitones above the octave digit's lowest C) or a
// special character; anything else reads as code 0, the same as "y".
#pragma once

#include "platform/text.h"

namespace song {

using platform::String;

// German key rows: lower letter row with the black keys above it, then the
// upper letter row with the digit row.
inline constexpr char16_t NOTE_KEYS[29] = {u'y', u's', u'x', u'd', u'c', u'v', u'g', u'b',
                                           u'h', u'n', u'j', u'm', u'q', u'2', u'w', u'3',
                                           u'e', u'r', u'5', u't', u'6', u'z', u'7', u'u',
                                           u'i', u'9', u'o', u'0', u'p'};
constexpr int NOTE_KEY_COUNT = 29;

constexpr int CODE_SLIDE_DOWN = 127;  // "+"
constexpr int CODE_NOTE_OFF = 128;    // "<"
constexpr int CODE_SLIDE_UP = 129;    // "#"
constexpr int CODE_END = 130;         // "-"
constexpr int CODE_EMPTY = 255;       // "."

int NoteCode(char16_t cell);
// The code of the first unit; 0 for the empty text.
int FirstKeyCode(const String& text);
// The code of the unit at a 0-based index; 0 outside the column.
int KeyCode(const String& column, int index);
// text with the unit at the 1-based position replaced: the units before it, the
// replacement, the units after it. One past the end appends; a position of 0
// or less puts the replacement before the whole text.
String ReplaceChar(const String& text, int position, const String& replacement);
String SemitoneDownKey(int code);
String SemitoneUpKey(int code);
// "0"-"9", "A"-"F" for 0-15; the decimal text of any other value.
String HexDigit(int value);
// A volume or instrument cell: decimal digits, or exactly one of a-f / A-F.
int HexValue(const String& cell);
// The cell at a 0-based index of a column as a one-unit text (empty outside).
String CellAt(const String& column, int index);

}  // namespace song
