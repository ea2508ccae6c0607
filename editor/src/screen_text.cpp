#include "editor/screen_text.h"

#include "song/note_codes.h"

namespace editor {

namespace {

// The one unit at index, or nothing outside the column (an index past either
// end reads as the empty text).
bool UnitAt(const String& column, int index, char16_t& unit) {
  if (index < 0 || index >= column.Length()) return false;
  unit = column.At(index);
  return true;
}

// The names of the cells that are no key; the same at every octave.
const char16_t* SpecialName(char16_t cell) {
  switch (cell) {
    case u'<':
      return u"{|}";
    case u'.':
      return u"---";
    case u'+':
      return u"-dn";
    case u'#':
      return u"-up";
    case u'-':
      return u"End";
    default:
      return nullptr;
  }
}

}  // namespace

void AppendHex2(std::u16string& out, int value) {
  static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
  const unsigned low = static_cast<unsigned>(value) & 0xFFu;
  out.push_back(kDigits[low >> 4]);
  out.push_back(kDigits[low & 0xFu]);
}

String Hex2(int value) {
  std::u16string text;
  AppendHex2(text, value);
  return String(std::move(text));
}

void AppendNoteName(std::u16string& out, const String& noteColumn, int index,
                    const String& octaveColumn) {
  char16_t octave = 0;
  if (!UnitAt(octaveColumn, index, octave) || octave < u'0' || octave > u'3') return;
  char16_t cell = 0;
  if (!UnitAt(noteColumn, index, cell)) return;
  if (const char16_t* special = SpecialName(cell)) {
    out += special;
    return;
  }
  for (int k = 0; k < song::NOTE_KEY_COUNT; ++k) {
    if (song::NOTE_KEYS[k] != cell) continue;
    out += NOTE_NAMES[k % 12];
    out.push_back(static_cast<char16_t>(octave + k / 12));
    return;
  }
  out += u"???";
}

String NoteName(const String& noteColumn, int index, const String& octaveColumn) {
  std::u16string name;
  AppendNoteName(name, noteColumn, index, octaveColumn);
  return String(std::move(name));
}

}  // namespace editor
