// Sample loading: RIFF WAVE (PCM, 8 or 16 bit, mono or stereo) and Ogg
// Vorbis, chosen by the file's extension. Every failure, from a missing file
// to a lying chunk header, gives an empty Sound and says nothing.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <limits>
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

// Walks the Ogg pages from the first byte to the last: every page must be
// whole and the last one must close the stream. stb_vorbis decodes what it
// can of a cut file; a cut file is refused here instead.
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
    ended = (flags & 0x04) != 0;
    at += page;
  }
  return ended;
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
  if (!OggPagesComplete(bytes)) return nullptr;
  int error = 0;
  stb_vorbis* vorbis =
      stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &error, nullptr);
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
