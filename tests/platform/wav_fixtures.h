// WAV files built byte by byte, chunk by chunk, for the sample loader's tests.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace platform::testing {

using Bytes = std::vector<std::uint8_t>;

inline void Put16(Bytes& b, unsigned v) {
  b.push_back(static_cast<std::uint8_t>(v & 0xFF));
  b.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}
inline void Put32(Bytes& b, std::uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}
inline void PutTag(Bytes& b, const char* tag) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(tag[i]));
}

struct WavLayout {
  unsigned format = 1;
  unsigned channels = 1;
  std::uint32_t rate = 8372;
  unsigned bits = 16;
  int blockAlign = -1;  // -1: consistent with channels and bits
  std::uint32_t fmtSize = 16;
  Bytes data = {0x00, 0x10, 0xFF, 0xEF};
  int dataSize = -1;  // -1: the data's own size
  bool dataFirst = false;
  bool oddChunkFirst = false;  // an odd-sized LIST chunk, padded, before fmt
};

inline Bytes MakeWav(const WavLayout& s) {
  Bytes fmt;
  Put16(fmt, s.format);
  Put16(fmt, s.channels);
  Put32(fmt, s.rate);
  Put32(fmt, s.rate * s.channels * s.bits / 8);
  Put16(fmt, s.blockAlign >= 0 ? static_cast<unsigned>(s.blockAlign) : s.channels * s.bits / 8);
  Put16(fmt, s.bits);
  if (s.format == 0xFFFE) {
    Put16(fmt, 22);  // extension size
    Put16(fmt, s.bits);
    Put32(fmt, 0);
    Put16(fmt, 1);  // sub-format: PCM
    fmt.insert(fmt.end(), 14, 0);
  }
  fmt.resize(std::max<std::size_t>(fmt.size(), s.fmtSize), 0);
  fmt.resize(s.fmtSize);

  Bytes body;
  PutTag(body, "WAVE");
  auto chunk = [&body](const char* tag, const Bytes& content, std::uint32_t size) {
    PutTag(body, tag);
    Put32(body, size);
    body.insert(body.end(), content.begin(), content.end());
    if (content.size() % 2) body.push_back(0);
  };
  if (s.oddChunkFirst) chunk("LIST", Bytes{'a', 'b', 'c'}, 3);
  const auto dataSize = static_cast<std::uint32_t>(s.dataSize >= 0 ? s.dataSize : s.data.size());
  if (s.dataFirst) chunk("data", s.data, dataSize);
  chunk("fmt ", fmt, s.fmtSize);
  if (!s.dataFirst) chunk("data", s.data, dataSize);

  Bytes file;
  PutTag(file, "RIFF");
  Put32(file, static_cast<std::uint32_t>(body.size()));
  file.insert(file.end(), body.begin(), body.end());
  return file;
}

}  // namespace platform::testing
