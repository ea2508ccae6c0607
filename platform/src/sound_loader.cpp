// Sample loading: RIFF WAVE (PCM, 8 or 16 bit, mono or stereo) and Ogg
// Vorbis, chosen by the file's extension. Every failure, from a missing file
// to a lying chunk header, gives an empty Sound and says nothing.
#include <ogg/ogg.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "platform/media.h"
#include "platform/services.h"

namespace platform {

namespace {

// Limits that no sample of a tracker comes near (beside the file size,
// MAX_SAMPLE_FILE_BYTES); anything beyond them is a damaged or hostile file,
// refused before memory is taken for it.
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

// Whether the bytes are one Ogg stream of whole pages with valid checksums,
// closed by its end-of-stream page and followed by nothing. The decoder plays
// what it can of a cut or damaged stream; such a file is silence here, as a
// damaged WAV is. libogg's own page sync does the framing and checksums.
bool OggStreamWhole(const std::vector<std::uint8_t>& bytes) {
  ogg_sync_state sync;
  ogg_sync_init(&sync);
  bool whole = false;
  char* buffer = ogg_sync_buffer(&sync, static_cast<long>(bytes.size()));
  if (buffer != nullptr) {
    std::memcpy(buffer, bytes.data(), bytes.size());
    ogg_sync_wrote(&sync, static_cast<long>(bytes.size()));
    std::size_t consumed = 0;
    bool ended = false;
    ogg_page page;
    for (;;) {
      const long step = ogg_sync_pageseek(&sync, &page);
      if (step <= 0) break;  // 0: nothing whole is left; negative: bytes skipped as damage
      if (ended) break;      // data after the end of the stream
      consumed += static_cast<std::size_t>(step);
      ended = ogg_page_eos(&page) != 0;
    }
    whole = ended && consumed == bytes.size();
  }
  ogg_sync_clear(&sync);
  return whole;
}

// The decoder reads the file's bytes from memory, front to back, as a
// stream: without seeking it decodes in one pass and never searches the file
// for the stream's end (a search whose error paths leak in libvorbisfile).
struct MemoryReader {
  const std::vector<std::uint8_t>* bytes;
  std::size_t at = 0;
};

std::size_t ReadMemory(void* out, std::size_t size, std::size_t count, void* source) {
  auto* reader = static_cast<MemoryReader*>(source);
  if (size == 0) return 0;
  const std::size_t left = reader->bytes->size() - reader->at;
  const std::size_t items = std::min(count, left / size);
  std::memcpy(out, reader->bytes->data() + reader->at, items * size);
  reader->at += items * size;
  return items;
}

}  // namespace

Sound DecodeWav(const std::vector<std::uint8_t>& bytes, std::string name) {
  if (bytes.size() < 12 || bytes.size() > MAX_SAMPLE_FILE_BYTES) return nullptr;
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
  if (bytes.empty() || bytes.size() > MAX_SAMPLE_FILE_BYTES) return nullptr;
  if (!OggStreamWhole(bytes)) return nullptr;
  MemoryReader reader{&bytes};
  const ov_callbacks callbacks{ReadMemory, nullptr, nullptr, nullptr};
  OggVorbis_File vorbis;
  if (ov_open_callbacks(&reader, &vorbis, nullptr, 0, callbacks) != 0) return nullptr;
  const struct Closer {
    OggVorbis_File* file;
    ~Closer() { ov_clear(file); }
  } closer{&vorbis};

  const vorbis_info* info = ov_info(&vorbis, -1);
  if (info == nullptr) return nullptr;
  const int channels = info->channels;
  const long rate = info->rate;
  if (rate > kMaxSampleRate || !SaneFormat(channels, static_cast<int>(rate))) return nullptr;
  auto sample = std::make_shared<SampleData>();
  sample->name = std::move(name);
  sample->sampleRate = static_cast<int>(rate);
  sample->channelCount = channels;
  // Decoded in pieces so that no header value decides how much is allocated.
  constexpr int kChunkBytes = 16384;
  std::vector<std::int16_t> chunk(kChunkBytes / 2);
  for (;;) {
    int link = 0;
    const long got = ov_read(&vorbis, reinterpret_cast<char*>(chunk.data()), kChunkBytes,
                             0 /* little-endian */, 2, 1 /* signed */, &link);
    if (got == 0) break;
    if (got < 0) return nullptr;  // a hole or damage inside the stream
    const vorbis_info* now = ov_info(&vorbis, link);
    if (now == nullptr || now->channels != channels || now->rate != rate) return nullptr;
    sample->samples.insert(sample->samples.end(), chunk.begin(), chunk.begin() + got / 2);
    if (sample->samples.size() / static_cast<std::size_t>(channels) > kMaxFrames) return nullptr;
  }
  if (sample->samples.empty()) return nullptr;
  return sample;
}

Sound LoadSound(Files& files, const String& path) {
  const std::string name = path.ToUtf8();
  const std::string ext = LowerExtension(name);
  if (ext != "wav" && ext != "ogg") return nullptr;
  const auto bytes = files.ReadBytes(path, MAX_SAMPLE_FILE_BYTES);
  if (!bytes) return nullptr;
  try {
    return ext == "wav" ? DecodeWav(*bytes, name) : DecodeOggVorbis(*bytes, name);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace platform
