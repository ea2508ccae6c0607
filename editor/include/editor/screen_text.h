// The texts of the pattern panel and the value lines: numbers as two
// hexadecimal digits and note cells as three-character names. The Append forms
// write into a caller's buffer so that a repaint builds each line in one piece.
#pragma once

#include <array>
#include <string>

#include "platform/text.h"

namespace editor {

using platform::String;

// The name stems of the twelve semitones of an octave, from C.
inline constexpr std::array<const char16_t*, 12> NOTE_NAMES = {
    u"C-", u"C#", u"D-", u"D#", u"E-", u"F-", u"F#", u"G-", u"G#", u"A-", u"A#", u"B-"};

// The low 8 bits of value as two upper-case hexadecimal digits: 10 gives
// "0A", 256 "00", -1 "FF".
String Hex2(int value);
void AppendHex2(std::u16string& out, int value);

// The name of the note cell at index, at the octave of the octave cell there:
// "C-0" to "E-5", "{|}" for a note-off, "---" for an empty cell, "-dn" and
// "-up" for the slides, "End" for the end of a pattern and "???" for anything
// else. Empty when the octave cell is not exactly "0" to "3" and when index
// lies outside the note column.
String NoteName(const String& noteColumn, int index, const String& octaveColumn);
void AppendNoteName(std::u16string& out, const String& noteColumn, int index,
                    const String& octaveColumn);

}  // namespace editor
