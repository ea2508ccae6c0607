// String: the immutable text of 16-bit units that every layer passes around.
// Copies share one buffer, so a song column (8192 units) or an undo snapshot of
// sixteen columns costs references, never copies of the units.
#pragma once

#include <compare>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

class String {
 public:
  String() = default;
  // The sources are UTF-8, so a literal is decoded as UTF-8: "ü" is one unit,
  // as typed. A byte that begins no valid sequence stands for itself.
  String(const char* utf8);  // NOLINT(google-explicit-constructor): literals are texts
  explicit String(std::u16string units);
  static String FromUnits(const char16_t* units, std::size_t count);
  static String Repeat(char16_t unit, int count);
  // Decodes UTF-8 (as typed paths and the desktop dialogs produce it).
  static String FromUtf8(std::string_view utf8);

  int Length() const { return units_ ? static_cast<int>(units_->size()) : 0; }
  bool Empty() const { return Length() == 0; }
  // The unit at a 0-based index; 0 for an index outside the text.
  char16_t At(int index) const {
    return (index >= 0 && index < Length()) ? (*units_)[static_cast<std::size_t>(index)] : u'\0';
  }
  // Units [from, to), clamped to the text: a slice never reaches past the end.
  String Slice(int from, int to) const;
  std::u16string_view View() const {
    return units_ ? std::u16string_view(*units_) : std::u16string_view();
  }
  std::string ToUtf8() const;

  // True when both texts share one buffer (what an undo snapshot relies on).
  bool SharesBufferWith(const String& other) const {
    return units_ != nullptr && units_ == other.units_;
  }

  friend String operator+(const String& a, const String& b);
  friend bool operator==(const String& a, const String& b) { return a.View() == b.View(); }
  friend bool operator==(const String& a, const char* utf8) { return a == String(utf8); }

 private:
  std::shared_ptr<const std::u16string> units_;
};

}  // namespace platform
