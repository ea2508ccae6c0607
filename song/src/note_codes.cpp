/*
 * Converts between song cells and numbers. A note cell reads as its key index or a special code.
 * Transposition moves one key along the list and stops at either end. Volume and instrument cells
 * read as decimal or a single hex letter and are written back as digits.
 */
#include "song/note_codes.h"

#include <string>

namespace song {

int NoteCode(char16_t cell) {
  for (int n = 0; n < NOTE_KEY_COUNT; ++n) {
    // A key found in the list returns its index, so "c" reads as 4.
    if (NOTE_KEYS[n] == cell) return n;
  }
  switch (cell) {
    case u'+':
      return CODE_SLIDE_DOWN;
    case u'<':
      return CODE_NOTE_OFF;
    case u'#':
      return CODE_SLIDE_UP;
    case u'-':
      return CODE_END;
    case u'.':
      return CODE_EMPTY;
    default:
      return 0;
  }
}

int FirstKeyCode(const String& text) { return text.Empty() ? 0 : NoteCode(text.At(0)); }

int KeyCode(const String& column, int index) {
  if (index < 0 || index >= column.Length()) return 0;
  return NoteCode(column.At(index));
}

String ReplaceChar(const String& text, int position, const String& replacement) {
  // Characters before the position, the replacement, then those after it. A
  // position of 0 or less has nothing before it, and the whole text after it.
  const std::u16string_view units = text.View();
  const int n = text.Length();
  // For "abc" at position 2, before is 1 and after is 2, giving "a", the replacement, then "c"; at
  // position 4 both are 3, so the replacement is appended.
  const int before = position - 1 < 0 ? 0 : (position - 1 > n ? n : position - 1);
  const int after = position < 1 ? 0 : (position > n ? n : position);
  std::u16string out;
  out.reserve(static_cast<std::size_t>(n + replacement.Length()));
  out.append(units.substr(0, static_cast<std::size_t>(before)));
  out.append(replacement.View());
  out.append(units.substr(static_cast<std::size_t>(after)));
  return String(std::move(out));
}

namespace {

String SpecialKey(int code) {
  switch (code) {
    case CODE_SLIDE_DOWN:
      return "+";
    case CODE_NOTE_OFF:
      return "<";
    case CODE_SLIDE_UP:
      return "#";
    case CODE_END:
      return "-";
    case CODE_EMPTY:
      return ".";
    default:
      return String();
  }
}

// Both callers check that code is 0 to 28 before indexing the key list.
String KeyText(int code) { return String::FromUnits(&NOTE_KEYS[code], 1); }

}  // namespace

String SemitoneDownKey(int code) {
  // The lowest key "y" stays "y" instead of wrapping; special codes give back their characters,
  // and any other code gives the empty text.
  if (code >= 0 && code < NOTE_KEY_COUNT) return KeyText(code == 0 ? 0 : code - 1);
  return SpecialKey(code);
}

String SemitoneUpKey(int code) {
  // The highest key, code 28 "p", stays at the top.
  if (code >= 0 && code < NOTE_KEY_COUNT)
    return KeyText(code == NOTE_KEY_COUNT - 1 ? code : code + 1);
  return SpecialKey(code);
}

String HexDigit(int value) {
  if (value >= 0 && value <= 9)
    return String(std::u16string(1, static_cast<char16_t>(u'0' + value)));
  if (value >= 10 && value <= 15)
    return String(std::u16string(1, static_cast<char16_t>(u'A' + value - 10)));
  return String(std::to_string(value).c_str());
}

int HexValue(const String& cell) {
  // The decimal reading comes first; an exact single letter a-f overrides it.
  int value = 0;
  const std::u16string_view v = cell.View();
  std::size_t i = 0;
  bool negative = false;
  if (i < v.size() && (v[i] == u'+' || v[i] == u'-')) {
    negative = v[i] == u'-';
    ++i;
  }
  long long acc = 0;
  bool anyDigit = false;
  for (; i < v.size() && v[i] >= u'0' && v[i] <= u'9'; ++i) {
    anyDigit = true;
    // Accumulation stops growing once acc reaches 2147483647, and the sum is clamped to that value
    // below.
    if (acc < 0x7fffffffLL) acc = acc * 10 + (v[i] - u'0');
  }
  if (anyDigit)
    value = static_cast<int>(negative ? -(acc > 0x7fffffffLL ? 0x7fffffffLL : acc)
                                      : (acc > 0x7fffffffLL ? 0x7fffffffLL : acc));
  // Only a one-unit cell reads as a letter: "a" gives 10, while "ab" gives 0 because it has no
  // leading digit.
  if (v.size() == 1) {
    const char16_t c = v[0];
    if (c >= u'a' && c <= u'f') value = 10 + (c - u'a');
    if (c >= u'A' && c <= u'F') value = 10 + (c - u'A');
  }
  return value;
}

String CellAt(const String& column, int index) { return column.Slice(index, index + 1); }

}  // namespace song
