/*
 * String holds UTF-16 units behind a shared pointer to a const u16string that stays null for an
 * empty string. FromUtf8 and ToUtf8 convert to and from UTF-8, and both pass malformed input
 * through unit by unit instead of failing. Slice and operator+ return an operand itself when
 * nothing changes, sharing its buffer.
 */
#include "platform/text.h"

namespace platform {

String::String(const char* utf8) {
  // Null and "" both skip FromUtf8 and leave units_ null.
  if (utf8 != nullptr && *utf8 != '\0') *this = FromUtf8(utf8);
}

String::String(std::u16string units) {
  // An empty string keeps units_ null, the same state as a default String.
  if (!units.empty()) units_ = std::make_shared<const std::u16string>(std::move(units));
}

String String::FromUnits(const char16_t* units, std::size_t count) {
  return String(std::u16string(units, count));
}

String String::Repeat(char16_t unit, int count) {
  return count > 0 ? String(std::u16string(static_cast<std::size_t>(count), unit)) : String();
}

String String::FromUtf8(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const unsigned char b = static_cast<unsigned char>(utf8[i]);
    auto cont = [&](std::size_t k) {
      // True only when byte i + k exists and has the form 10xxxxxx; the bound check stops a
      // sequence cut at the end from reading past utf8.
      return i + k < utf8.size() && (static_cast<unsigned char>(utf8[i + k]) & 0xC0) == 0x80;
    };
    auto bits = [&](std::size_t k) { return static_cast<unsigned char>(utf8[i + k]) & 0x3Fu; };
    if (b < 0x80) {
      out.push_back(b);
      i += 1;
    } else if ((b & 0xE0) == 0xC0 && cont(1)) {
      out.push_back(static_cast<char16_t>(((b & 0x1Fu) << 6) | bits(1)));
      i += 2;
    } else if ((b & 0xF0) == 0xE0 && cont(1) && cont(2)) {
      out.push_back(static_cast<char16_t>(((b & 0x0Fu) << 12) | (bits(1) << 6) | bits(2)));
      i += 3;
    } else if ((b & 0xF8) == 0xF0 && cont(1) && cont(2) && cont(3)) {
      const unsigned cp = ((b & 0x07u) << 18) | (bits(1) << 12) | (bits(2) << 6) | bits(3);
      // Example: U+1F600 gives v = 0xF600, so the high unit is 0xD800 + 0x3D = 0xD83D and the low
      // unit is 0xDC00 + 0x200 = 0xDE00.
      const unsigned v = cp - 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
      i += 4;
    } else {
      out.push_back(b);  // a stray byte stands for itself
      i += 1;
    }
  }
  return String(std::move(out));
}

// Bounds are clamped: on "abcde", Slice(-2, 3) gives "abc" and Slice(4, 2) gives an empty String.
String String::Slice(int from, int to) const {
  const int n = Length();
  if (from < 0) from = 0;
  if (to > n) to = n;
  if (from >= to) return String();
  if (from == 0 && to == n) return *this;
  // from < to implies Length() > 0, so units_ is non-null here.
  return FromUnits(units_->data() + from, static_cast<std::size_t>(to - from));
}

std::string String::ToUtf8() const {
  std::string out;
  const std::u16string_view v = View();
  out.reserve(v.size());
  for (std::size_t i = 0; i < v.size(); ++i) {
    unsigned u = v[i];
    // A high surrogate followed by a low one becomes one four-byte sequence, as in D83D DE00 to
    // 0x1F600; an unpaired surrogate falls to the three-byte branch.
    if (u >= 0xD800 && u < 0xDC00 && i + 1 < v.size() && v[i + 1] >= 0xDC00 && v[i + 1] < 0xE000) {
      const unsigned cp = 0x10000 + ((u - 0xD800) << 10) + (v[i + 1] - 0xDC00u);
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
      ++i;
    } else if (u < 0x80) {
      out.push_back(static_cast<char>(u));
    } else if (u < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (u >> 6)));
      out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xE0 | (u >> 12)));
      out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    }
  }
  return out;
}

String operator+(const String& a, const String& b) {
  if (a.Empty()) return b;
  if (b.Empty()) return a;
  std::u16string units;
  units.reserve(static_cast<std::size_t>(a.Length() + b.Length()));
  units.append(a.View());
  units.append(b.View());
  return String(std::move(units));
}

}  // namespace platform
