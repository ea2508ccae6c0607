// Damaged pictures and sounds, built from descriptions of files that once
// made decoders fault, allocate gigabytes or take seconds: shared by the
// loader tests and the fuzzing seed corpus.
#pragma once

#include <ogg/ogg.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace damaged {

using Bytes = std::vector<std::uint8_t>;

inline void PutBig32(Bytes& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// One PNG chunk: length, type, data, CRC-32 of type and data.
inline void PngChunk(Bytes& out, const char* type, const Bytes& data, std::uint32_t claimedLength) {
  PutBig32(out, claimedLength);
  const std::size_t typeAt = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = typeAt; i < out.size(); ++i) {
    crc ^= out[i];
    for (int k = 0; k < 8; ++k) crc = (crc & 1) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
  }
  PutBig32(out, ~crc);
}
inline void PngChunk(Bytes& out, const char* type, const Bytes& data) {
  PngChunk(out, type, data, static_cast<std::uint32_t>(data.size()));
}

// The signature and an IHDR for 8-bit RGBA of the given size.
inline Bytes PngStart(std::uint32_t width, std::uint32_t height) {
  Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes header;
  PutBig32(header, width);
  PutBig32(header, height);
  header.insert(header.end(), {8, 6, 0, 0, 0});
  PngChunk(out, "IHDR", header);
  return out;
}

// A 1 x 1 picture whose first image-data chunk is empty; with pixels, the
// zlib stream of one opaque red pixel follows in a second chunk.
inline Bytes PngWithEmptyFirstIdat(bool pixelsFollow) {
  Bytes out = PngStart(1, 1);
  PngChunk(out, "IDAT", {});
  if (pixelsFollow) {
    // Stored (uncompressed) deflate block of the row: filter 0, then RGBA.
    const Bytes row = {0, 255, 0, 0, 255};
    Bytes zlib = {0x78, 0x01, 0x01, 5, 0, 0xFA, 0xFF};
    zlib.insert(zlib.end(), row.begin(), row.end());
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t byte : row) {
      a = (a + byte) % 65521;
      b = (b + a) % 65521;
    }
    PutBig32(zlib, (b << 16) | a);
    PngChunk(out, "IDAT", zlib);
  }
  PngChunk(out, "IEND", {});
  return out;
}

// 105 bytes: a header, then a chunk that claims nearly 2 GiB and holds 60.
inline Bytes PngWithHugeChunkLength(const char* type) {
  Bytes out = PngStart(16, 16);
  PngChunk(out, type, Bytes(60, 0x41), 0x7FFFFFF0u);
  return out;
}

// A PNG header that claims width x height, and no pixels.
inline Bytes PngClaiming(std::uint32_t width, std::uint32_t height) {
  Bytes out = PngStart(width, height);
  PngChunk(out, "IEND", {});
  return out;
}

// 38 bytes: an uncompressed true-colour TGA header claiming 65535 x 65535.
inline Bytes TgaWithHugeDimensions() {
  Bytes out = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 32, 8};
  out.resize(38, 0x80);
  return out;
}

// Rewrites the checksum of every whole Ogg page, so that damage made inside
// a page reaches the Vorbis decoder. Bytes after the last whole page stay.
inline void ResealOggPages(std::uint8_t* bytes, std::size_t size) {
  constexpr std::size_t kHeader = 27;
  std::size_t at = 0;
  while (size - at >= kHeader) {
    const std::size_t segments = bytes[at + 26];
    if (size - at - kHeader < segments) return;
    std::size_t body = 0;
    for (std::size_t i = 0; i < segments; ++i) body += bytes[at + kHeader + i];
    const std::size_t header = kHeader + segments;
    if (size - at - header < body) return;
    ogg_page page{bytes + at, static_cast<long>(header), bytes + at + header,
                  static_cast<long>(body)};
    ogg_page_checksum_set(&page);
    at += header + body;
  }
}
inline void ResealOggPages(Bytes& bytes) { ResealOggPages(bytes.data(), bytes.size()); }

// Ways to damage the first codebook of a Vorbis setup header.
struct CodebookDamage {
  const char* what;
  std::size_t offset;  // from the start of the setup packet ("\x05vorbis")
  Bytes bytes;
};
inline const std::vector<CodebookDamage>& CodebookDamages() {
  static const std::vector<CodebookDamage> damages = {
      {"256 codebooks", 7, {0xFF}},           {"broken codebook sync", 8, {0x00}},
      {"65535 dimensions", 11, {0xFF, 0xFF}}, {"16 million entries", 13, {0xFF, 0xFF, 0xFF}},
      {"no dimensions", 11, {0x00, 0x00}},    {"every flag bit set", 16, {0xFF, 0xFF, 0xFF, 0xFF}},
  };
  return damages;
}

// The Ogg Vorbis file with its setup header damaged as told, every page
// checksum valid again; empty when the file has no setup header.
inline Bytes WithDamagedCodebook(Bytes file, const CodebookDamage& damage) {
  const std::string magic = "\x05vorbis";
  const auto found = std::search(file.begin(), file.end(), magic.begin(), magic.end());
  const std::size_t at = static_cast<std::size_t>(found - file.begin()) + damage.offset;
  if (found == file.end() || at + damage.bytes.size() > file.size()) return {};
  std::copy(damage.bytes.begin(), damage.bytes.end(), file.begin() + static_cast<long>(at));
  ResealOggPages(file);
  return file;
}

}  // namespace damaged
