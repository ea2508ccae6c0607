// The byte encodings of text files: the song files' "utf8" table (each 16-bit
// unit on its own, one to three bytes) and the whole-file read that decodes it
// back, along with 16-bit files and plain byte files from elsewhere.
#include <string>

#include "platform/services.h"

namespace platform {

namespace {

bool IsContinuation(std::uint8_t b) { return b >= 0x80 && b <= 0xBF; }

// 16-bit units in the given byte order; an odd last byte is not a unit.
String DecodeSixteenBit(const std::vector<std::uint8_t>& bytes, bool bigEndian) {
  std::u16string units;
  units.reserve(bytes.size() / 2);
  for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
    const unsigned hi = bigEndian ? bytes[i] : bytes[i + 1];
    const unsigned lo = bigEndian ? bytes[i + 1] : bytes[i];
    units.push_back(static_cast<char16_t>((hi << 8) | lo));
  }
  return String(std::move(units));
}

// The writer's table read backwards; false at the first byte sequence the
// writer could not have made (the caller then reads the file byte by byte).
bool DecodeUnits(const std::uint8_t* bytes, std::size_t n, std::u16string& units) {
  units.reserve(n);
  for (std::size_t i = 0; i < n;) {
    const unsigned b = bytes[i];
    if (b < 0x80) {
      units.push_back(static_cast<char16_t>(b));
      i += 1;
    } else if (b >= 0xC0 && b <= 0xDF && i + 1 < n && IsContinuation(bytes[i + 1])) {
      units.push_back(static_cast<char16_t>(((b & 0x1Fu) << 6) | (bytes[i + 1] & 0x3Fu)));
      i += 2;
    } else if (b >= 0xE0 && b <= 0xEF && i + 2 < n && IsContinuation(bytes[i + 1]) &&
               IsContinuation(bytes[i + 2])) {
      units.push_back(static_cast<char16_t>(((b & 0x0Fu) << 12) | ((bytes[i + 1] & 0x3Fu) << 6) |
                                            (bytes[i + 2] & 0x3Fu)));
      i += 3;
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

String DecodeText(const std::vector<std::uint8_t>& bytes) {
  if (bytes.empty()) return String();
  if (bytes.size() >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF)
    return DecodeSixteenBit(bytes, true);
  if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE)
    return DecodeSixteenBit(bytes, false);

  // A leading EF BB BF is skipped whatever follows it.
  std::size_t start = 0;
  if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) start = 3;

  std::u16string units;
  if (DecodeUnits(bytes.data() + start, bytes.size() - start, units)) {
    return String(std::move(units));
  }
  // Not a file of this encoding: every byte is one unit.
  units.assign(bytes.begin() + static_cast<std::ptrdiff_t>(start), bytes.end());
  return String(std::move(units));
}

void EncodeText(const String& text, std::vector<std::uint8_t>& out) {
  const std::u16string_view units = text.View();
  out.reserve(out.size() + units.size());
  // Surrogates are written on their own like any other unit, never paired.
  for (const char16_t unit : units) {
    const unsigned u = unit;
    if (u < 0x80) {
      out.push_back(static_cast<std::uint8_t>(u));
    } else if (u < 0x800) {
      out.push_back(static_cast<std::uint8_t>(0xC0 + (u >> 6)));
      out.push_back(static_cast<std::uint8_t>(0x80 + (u & 0x3F)));
    } else {
      out.push_back(static_cast<std::uint8_t>(0xE0 + (u >> 12)));
      out.push_back(static_cast<std::uint8_t>(0x80 + ((u >> 6) & 0x3F)));
      out.push_back(static_cast<std::uint8_t>(0x80 + (u & 0x3F)));
    }
  }
}

const char* FileErrorMessage(FileError error) {
  switch (error) {
    case FileError::kNone:
      return "no error";
    case FileError::kOpenFailed:
      return "the file cannot be opened for writing";
    case FileError::kWriteFailed:
      return "writing the file failed";
    case FileError::kCommitFailed:
      return "the file could not be replaced";
  }
  return "unknown file error";
}

}  // namespace platform
