// The whole-file read's decoding and the song files' "utf8" encoding.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/services.h"

namespace platform {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Each case pairs file bytes with the UTF-16 units DecodeText must give. FE FF or FF FE switches
// to 16-bit reading, dropping an odd last byte. EF BB BF is skipped. When any byte could not come
// from the one-to-three-byte table, the whole file is read byte for byte, one unit per byte, even
// the valid sequences before it.
TEST(TextCodec, Decoding) {
  const struct {
    const char* what;
    Bytes bytes;
    std::u16string units;
  } cases[] = {
      {"empty file", {}, u""},
      {"one-byte units", {'K', 'O', 0x00, 0x7F}, {u'K', u'O', 0, 0x7F}},
      {"two-byte units", {0xC3, 0xBC, 0xC2, 0x80, 0xDF, 0xBF}, {0xFC, 0x80, 0x7FF}},
      {"three-byte units", {0xE2, 0x82, 0xAC, 0xEF, 0xBF, 0xBF}, {0x20AC, 0xFFFF}},
      {"a lone surrogate stays one unit", {0xED, 0xA0, 0x80, 'a'}, {0xD800, u'a'}},
      {"leads C0 and C1 are read as the table says", {0xC0, 0x80, 0xC1, 0xBF}, {0x00, 0x7F}},
      {"EF BB BF skipped", {0xEF, 0xBB, 0xBF, 'a', 0xC3, 0xA4}, {u'a', 0xE4}},
      {"only EF BB BF", {0xEF, 0xBB, 0xBF}, u""},
      {"16-bit big-endian", {0xFE, 0xFF, 0x00, 'A', 0x20, 0xAC}, {u'A', 0x20AC}},
      {"16-bit little-endian", {0xFF, 0xFE, 'A', 0x00, 0xAC, 0x20}, {u'A', 0x20AC}},
      {"16-bit, odd last byte dropped", {0xFE, 0xFF, 0x00, 'A', 0x00}, {u'A'}},
      {"16-bit, marker only", {0xFF, 0xFE}, u""},
      // Any byte sequence the table cannot have made: the whole file, byte by byte.
      {"stray continuation byte", {'a', 0x80, 'b'}, {u'a', 0x80, u'b'}},
      {"cut two-byte sequence", {'a', 0xC3}, {u'a', 0xC3}},
      {"cut three-byte sequence", {0xE2, 0x82}, {0xE2, 0x82}},
      {"three-byte lead, bad second byte", {0xE2, 0x41, 0x80}, {0xE2, 0x41, 0x80}},
      {"four-byte sequence", {0xF0, 0x9F, 0x98, 0x80}, {0xF0, 0x9F, 0x98, 0x80}},
      {"valid units before a bad byte are bytes too", {0xC3, 0xBC, 0xFF}, {0xC3, 0xBC, 0xFF}},
      {"lone FE", {0xFE, 'a'}, {0xFE, u'a'}},
      {"EF BB BF, then a bad byte", {0xEF, 0xBB, 0xBF, 0x80, 'x'}, {0x80, u'x'}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DecodeText(c.bytes).View(), std::u16string_view(c.units)) << c.what;
  }
}

TEST(TextCodec, EncodingTable) {
  const struct {
    char16_t unit;
    Bytes bytes;
  } cases[] = {
      {0x0000, {0x00}},
      {0x007F, {0x7F}},
      {0x0080, {0xC2, 0x80}},
      {0x00FC, {0xC3, 0xBC}},
      {0x07FF, {0xDF, 0xBF}},
      {0x0800, {0xE0, 0xA0, 0x80}},
      {0xD800, {0xED, 0xA0, 0x80}},
      {0xFFFF, {0xEF, 0xBF, 0xBF}},
  };
  for (const auto& c : cases) {
    Bytes out = {'x'};  // appends to what is there
    EncodeText(String(std::u16string(1, c.unit)), out);
    Bytes expected = {'x'};
    expected.insert(expected.end(), c.bytes.begin(), c.bytes.end());
    EXPECT_EQ(out, expected) << int(c.unit);
  }

  // Surrogate pairs are written unit by unit, never joined.
  Bytes pair;
  // The pair D83D DE00 comes out as two three-byte sequences, 6 bytes, rather than one four-byte
  // sequence.
  EncodeText(String(std::u16string{0xD83D, 0xDE00}), pair);
  EXPECT_EQ(pair, (Bytes{0xED, 0xA0, 0xBD, 0xED, 0xB8, 0x80}));
}

TEST(TextCodec, EveryUnitRoundTrips) {
  std::u16string all;
  for (unsigned u = 0; u <= 0xFFFF; ++u) all.push_back(static_cast<char16_t>(u));
  Bytes bytes;
  EncodeText(String(all), bytes);
  // Worked size: 128 one-byte units, 1920 two-byte units (0x80 to 0x7FF) and 63488 three-byte
  // units give 128 + 3840 + 190464 = 194432 bytes, lone surrogates included.
  EXPECT_EQ(bytes.size(), 0x80u * 1 + (0x800u - 0x80u) * 2 + (0x10000u - 0x800u) * 3);
  // No byte of this encoding falls outside the table, so the whole run decodes unit by unit back
  // to the 65536 units in order.
  EXPECT_EQ(DecodeText(bytes).View(), std::u16string_view(all));
}

TEST(TextCodec, ErrorMessagesAreDistinct) {
  const FileError errors[] = {FileError::kNone, FileError::kOpenFailed, FileError::kWriteFailed,
                              FileError::kCommitFailed};
  // Every ordered pair of the four codes is compared, so each message, kNone's included, must be
  // non-empty and differ from the other three.
  for (FileError a : errors) {
    EXPECT_STRNE(FileErrorMessage(a), "");
    for (FileError b : errors) {
      if (a != b) {
        EXPECT_STRNE(FileErrorMessage(a), FileErrorMessage(b));
      }
    }
  }
}

}  // namespace
}  // namespace platform
