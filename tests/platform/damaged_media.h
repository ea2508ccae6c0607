// Damaged pictures and sounds, built from descriptions of files that once
// made decoders fault, allocate gigabytes or take seconds: shared by the
// loader tests and the fuzzing seed corpus.
#pragma once

#include <ogg/ogg.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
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
  Bytes out(38, 0x80);
  const std::uint8_t header[18] = {0, 0, 2, 0,    0,    0,    0,    0,  0,
                                   0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 32, 8};
  std::copy(std::begin(header), std::end(header), out.begin());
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
  bool decodes;  // the damage leaves a stream the decoder can play
};
inline const std::vector<CodebookDamage>& CodebookDamages() {
  // The first codebook of the test files has no value lookup, so its
  // dimensions do not matter: those two still decode.
  static const std::vector<CodebookDamage> damages = {
      {"256 codebooks", 7, {0xFF}, false},
      {"broken codebook sync", 8, {0x00}, false},
      {"16 million entries", 13, {0xFF, 0xFF, 0xFF}, false},
      {"every flag bit set", 16, {0xFF, 0xFF, 0xFF, 0xFF}, false},
      {"65535 dimensions", 11, {0xFF, 0xFF}, true},
      {"no dimensions", 11, {0x00, 0x00}, true},
  };
  return damages;
}

// The setup packet of an Ogg Vorbis file: where "\x05vorbis" starts, or the
// file size when there is none. The test files hold it whole in one page.
inline std::size_t SetupPacketAt(const Bytes& file) {
  const std::string magic = "\x05vorbis";
  return static_cast<std::size_t>(
      std::search(file.begin(), file.end(), magic.begin(), magic.end()) - file.begin());
}

// The Ogg Vorbis file with its setup header damaged as told, every page
// checksum valid again; empty when the file has no setup header.
inline Bytes WithDamagedCodebook(Bytes file, const CodebookDamage& damage) {
  const std::size_t at = SetupPacketAt(file) + damage.offset;
  if (at + damage.bytes.size() > file.size()) return {};
  std::copy(damage.bytes.begin(), damage.bytes.end(), file.begin() + static_cast<long>(at));
  ResealOggPages(file);
  return file;
}

// The file with the first codebook that has a value lookup given a minimum
// value of about 2^255 (the largest a setup header can state), so that
// turning it into an integer overflows; empty when no codebook has one.
inline Bytes WithHugeLookupMinimum(Bytes file) {
  std::size_t bit = (SetupPacketAt(file) + 7) * 8;  // Vorbis packs bits from the lowest
  const auto read = [&](int count) -> std::uint32_t {
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i, ++bit) {
      if (bit / 8 >= file.size()) return 0;
      value |= static_cast<std::uint32_t>((file[bit / 8] >> (bit % 8)) & 1) << i;
    }
    return value;
  };
  const auto bitsFor = [](std::uint32_t v) {
    int n = 0;
    for (; v != 0; v >>= 1) ++n;
    return n;
  };
  const std::uint32_t codebooks = read(8) + 1;
  for (std::uint32_t book = 0; book < codebooks && bit / 8 < file.size(); ++book) {
    if (read(24) != 0x564342) return {};
    const std::uint32_t dimensions = read(16);
    const std::uint32_t entries = read(24);
    if (read(1) == 0) {  // unordered lengths
      const bool sparse = read(1) != 0;
      for (std::uint32_t e = 0; e < entries; ++e) {
        if (!sparse || read(1) != 0) read(5);
      }
    } else {
      read(5);
      for (std::uint32_t e = 0; e < entries;) e += read(bitsFor(entries - e));
    }
    const std::uint32_t lookup = read(4);
    if (lookup == 0) continue;
    if (lookup > 2 || dimensions == 0) return {};
    for (int i = 0; i < 32; ++i, ++bit) file[bit / 8] |= static_cast<std::uint8_t>(1u << (bit % 8));
    read(32);  // the step between values
    const std::uint32_t valueBits = read(4) + 1;
    read(1);
    std::uint32_t values = 0;
    if (lookup == 1) {
      while (true) {  // the largest count whose power of the dimensions fits the entries
        std::uint64_t power = 1;
        for (std::uint32_t d = 0; d < dimensions && power <= entries; ++d) power *= values + 1;
        if (power > entries) break;
        ++values;
      }
    } else {
      values = entries * dimensions;
    }
    bit += static_cast<std::size_t>(valueBits) * values;
    ResealOggPages(file);
    return file;
  }
  return {};
}

}  // namespace damaged
