// Sample loading: RIFF WAVE (PCM, 8 or 16 bit, mono or stereo) and Ogg
// Vorbis, chosen by the file's extension. Every failure, from a missing file
// to a lying chunk header, gives an empty Sound and says nothing.
#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/media.h"
#include "platform/services.h"

// The implementation lives in libstb; only the declarations are wanted here.
#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace platform {

namespace {

// Limits that no sample of a tracker comes near; anything beyond them is a
// damaged or hostile file, refused before memory is taken for it.
constexpr std::size_t kMaxFileBytes = 64u * 1024u * 1024u;
constexpr std::size_t kMaxFrames = 16u * 1024u * 1024u;  // over 5 minutes at 48 kHz
constexpr int kMinSampleRate = 1000;
constexpr int kMaxSampleRate = 384000;
// Ample for any real stream's codebooks and decode buffers.
constexpr std::size_t kVorbisArenaBytes = 4u * 1024u * 1024u;

std::uint32_t ReadU32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::uint16_t ReadU16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

bool SaneFormat(int channels, int sampleRate) {
  return (channels == 1 || channels == 2) && sampleRate >= kMinSampleRate &&
         sampleRate <= kMaxSampleRate;
}

std::string LowerExtension(const std::string& path) {
  const std::size_t dot = path.find_last_of('.');
  const std::size_t slash = path.find_last_of("/\\");
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  std::string ext = path.substr(dot + 1);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

// The Ogg page checksum: CRC-32 with polynomial 0x04C11DB7, not reflected,
// over the page with its checksum field taken as zero.
std::uint32_t OggCrc(const std::uint8_t* page, std::size_t length) {
  static const auto table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t r = i << 24;
      for (int k = 0; k < 8; ++k) r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
      t[i] = r;
    }
    return t;
  }();
  std::uint32_t crc = 0;
  for (std::size_t i = 0; i < length; ++i) {
    const std::uint8_t byte = (i >= 22 && i < 26) ? 0 : page[i];
    crc = (crc << 8) ^ table[((crc >> 24) ^ byte) & 0xFF];
  }
  return crc;
}

// Walks the Ogg pages from the first byte to the last: every page must be
// whole, carry its right checksum, and the last one must close the stream.
// stb_vorbis decodes what it can of a cut file and does not survive every
// damaged one; such files are refused here before it sees them.
bool OggPagesComplete(const std::vector<std::uint8_t>& bytes) {
  constexpr std::size_t kHeader = 27;
  std::size_t at = 0;
  bool ended = false;
  while (at < bytes.size()) {
    if (ended) return false;  // data after the end of the stream
    if (bytes.size() - at < kHeader || std::memcmp(&bytes[at], "OggS", 4) != 0 ||
        bytes[at + 4] != 0) {
      return false;
    }
    const std::uint8_t flags = bytes[at + 5];
    const std::size_t segments = bytes[at + 26];
    if (bytes.size() - at - kHeader < segments) return false;
    std::size_t body = 0;
    for (std::size_t i = 0; i < segments; ++i) body += bytes[at + kHeader + i];
    const std::size_t page = kHeader + segments + body;
    if (bytes.size() - at < page) return false;
    if (OggCrc(&bytes[at], page) != ReadU32(&bytes[at + 22])) return false;
    ended = (flags & 0x04) != 0;
    at += page;
  }
  return ended;
}

// The first two packets of the stream (identification and comments),
// reassembled from the page segments; false when the pages end before them.
bool FirstTwoPackets(const std::vector<std::uint8_t>& bytes, std::vector<std::uint8_t>& first,
                     std::vector<std::uint8_t>& second) {
  std::vector<std::uint8_t>* packet = &first;
  std::size_t at = 0;
  while (at + 27 <= bytes.size()) {  // the pages were checked whole before
    const std::size_t segments = bytes[at + 26];
    std::size_t body = at + 27 + segments;
    for (std::size_t i = 0; i < segments; ++i) {
      const std::size_t lacing = bytes[at + 27 + i];
      packet->insert(packet->end(), bytes.begin() + static_cast<std::ptrdiff_t>(body),
                     bytes.begin() + static_cast<std::ptrdiff_t>(body + lacing));
      body += lacing;
      if (lacing < 255) {
        if (packet == &second) return true;
        packet = &second;
      }
    }
    at = body;
  }
  return false;
}

// Checks the headers that stb_vorbis trusts: the identification's format
// fields and every length in the comment header, which it would otherwise
// allocate and fill as stated.
bool VorbisHeadersSane(const std::vector<std::uint8_t>& bytes) {
  std::vector<std::uint8_t> id, comments;
  if (!FirstTwoPackets(bytes, id, comments)) return false;
  if (id.size() < 30 || id[0] != 1 || std::memcmp(&id[1], "vorbis", 6) != 0 ||
      ReadU32(&id[7]) != 0 || (id[29] & 1) == 0) {
    return false;
  }
  const int small = id[28] & 0x0F;
  const int large = id[28] >> 4;
  if (small < 6 || large > 13 || small > large) return false;

  if (comments.size() < 7 || comments[0] != 3 || std::memcmp(&comments[1], "vorbis", 6) != 0) {
    return false;
  }
  std::size_t at = 7;
  const auto skipLength = [&]() {
    if (comments.size() - at < 4) return false;
    const std::size_t length = ReadU32(&comments[at]);
    at += 4;
    if (comments.size() - at < length) return false;
    at += length;
    return true;
  };
  if (!skipLength()) return false;  // vendor
  if (comments.size() - at < 4) return false;
  const std::size_t count = ReadU32(&comments[at]);
  at += 4;
  if (count > (comments.size() - at) / 4) return false;
  for (std::size_t i = 0; i < count; ++i) {
    if (!skipLength()) return false;
  }
  return comments.size() - at >= 1 && (comments[at] & 1) != 0;
}

}  // namespace

Sound DecodeWav(const std::vector<std::uint8_t>& bytes, std::string name) {
  if (bytes.size() < 12 || bytes.size() > kMaxFileBytes) return nullptr;
  if (std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
    return nullptr;
  }
  // The RIFF size may overstate the file (cut downloads) or understate it
  // (trailing junk); only the chunks that lie wholly inside the bytes count.
  const std::size_t end = bytes.size();
  std::size_t at = 12;
  bool haveFormat = false;
  int channels = 0;
  int bits = 0;
  int sampleRate = 0;
  const std::uint8_t* data = nullptr;
  std::size_t dataBytes = 0;
  while (end - at >= 8) {
    const std::uint8_t* header = bytes.data() + at;
    const std::size_t size = ReadU32(header + 4);
    const std::size_t bodyAt = at + 8;
    if (size > end - bodyAt) {
      // A chunk that claims more than the file holds: the file was cut.
      return nullptr;
    }
    const std::uint8_t* body = bytes.data() + bodyAt;
    if (std::memcmp(header, "fmt ", 4) == 0) {
      if (size < 16 || haveFormat) return nullptr;
      int format = ReadU16(body);
      if (format == 0xFFFE) {
        // WAVE_FORMAT_EXTENSIBLE: the sub-format GUID starts with the real tag.
        if (size < 40) return nullptr;
        format = ReadU16(body + 24);
      }
      if (format != 1) return nullptr;  // PCM only
      channels = ReadU16(body + 2);
      sampleRate = static_cast<int>(std::min<std::uint32_t>(ReadU32(body + 4), 0x7fffffffu));
      const int blockAlign = ReadU16(body + 12);
      bits = ReadU16(body + 14);
      if (!SaneFormat(channels, sampleRate) || (bits != 8 && bits != 16) ||
          blockAlign != channels * bits / 8) {
        return nullptr;
      }
      haveFormat = true;
    } else if (std::memcmp(header, "data", 4) == 0) {
      if (!haveFormat || data != nullptr) return nullptr;
      data = body;
      dataBytes = size;
    }
    // Chunks are padded to an even size; a missing pad byte at the very end is tolerated.
    const std::size_t next = bodyAt + size + (size & 1);
    if (next >= end) break;
    at = next;
  }
  if (data == nullptr) return nullptr;

  const std::size_t frameBytes = static_cast<std::size_t>(channels * bits / 8);
  const std::size_t frames = dataBytes / frameBytes;
  if (frames == 0 || frames > kMaxFrames) return nullptr;

  auto sample = std::make_shared<SampleData>();
  sample->name = std::move(name);
  sample->sampleRate = sampleRate;
  sample->channelCount = channels;
  const std::size_t count = frames * static_cast<std::size_t>(channels);
  sample->samples.resize(count);
  if (bits == 8) {
    // 8-bit WAV is unsigned around 128.
    for (std::size_t i = 0; i < count; ++i) {
      sample->samples[i] = static_cast<std::int16_t>((static_cast<int>(data[i]) - 128) * 256);
    }
  } else {
    for (std::size_t i = 0; i < count; ++i) {
      sample->samples[i] = static_cast<std::int16_t>(ReadU16(data + 2 * i));
    }
  }
  return sample;
}

Sound DecodeOggVorbis(const std::vector<std::uint8_t>& bytes, std::string name) {
  if (bytes.empty() || bytes.size() > kMaxFileBytes ||
      bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
    return nullptr;
  }
  if (!OggPagesComplete(bytes) || !VorbisHeadersSane(bytes)) return nullptr;
  // All of the decoder's memory comes from this arena: a damaged header that
  // asks for an absurd table fails inside it instead of reaching malloc.
  const std::unique_ptr<char[]> arena(new char[kVorbisArenaBytes]);
  stb_vorbis_alloc alloc{arena.get(), static_cast<int>(kVorbisArenaBytes)};
  int error = 0;
  stb_vorbis* vorbis =
      stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &error, &alloc);
  if (vorbis == nullptr) return nullptr;
  const stb_vorbis_info info = stb_vorbis_get_info(vorbis);
  const int channels = info.channels;
  const int sampleRate = info.sample_rate > 0x7fffffffu ? 0 : static_cast<int>(info.sample_rate);
  if (!SaneFormat(channels, sampleRate)) {
    stb_vorbis_close(vorbis);
    return nullptr;
  }
  auto sample = std::make_shared<SampleData>();
  sample->name = std::move(name);
  sample->sampleRate = sampleRate;
  sample->channelCount = channels;
  // Decoded in pieces so that no header value decides how much is allocated.
  constexpr int kChunkFrames = 4096;
  std::vector<short> chunk(static_cast<std::size_t>(kChunkFrames * channels));
  std::size_t frames = 0;
  for (;;) {
    const int got = stb_vorbis_get_samples_short_interleaved(vorbis, channels, chunk.data(),
                                                             kChunkFrames * channels);
    if (got <= 0) break;
    frames += static_cast<std::size_t>(got);
    if (frames > kMaxFrames) {
      stb_vorbis_close(vorbis);
      return nullptr;
    }
    sample->samples.insert(sample->samples.end(), chunk.begin(),
                           chunk.begin() + static_cast<std::ptrdiff_t>(got * channels));
  }
  stb_vorbis_close(vorbis);
  if (frames == 0) return nullptr;
  return sample;
}

Sound LoadSound(Files& files, const String& path) {
  const std::string name = path.ToUtf8();
  const std::string ext = LowerExtension(name);
  if (ext != "wav" && ext != "ogg") return nullptr;
  auto bytes = files.ReadBytes(path);
  if (!bytes) return nullptr;
  return ext == "wav" ? DecodeWav(*bytes, name) : DecodeOggVorbis(*bytes, name);
}

}  // namespace platform
