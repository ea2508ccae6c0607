// Loaded media: samples, images and bitmap fonts. Each is immutable once
// loaded and shared by reference; an empty reference means "not loaded"
// (a missing or broken file), which every user treats as silence or nothing
// to draw.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/text.h"

namespace platform {

class Files;

// PCM sample data, 16-bit signed, interleaved when stereo.
struct SampleData {
  std::string name;  // the path it was loaded from, for recordings and messages
  int sampleRate = 0;
  int channelCount = 0;  // 1 or 2
  std::vector<std::int16_t> samples;
  int FrameCount() const {
    return channelCount > 0 ? static_cast<int>(samples.size()) / channelCount : 0;
  }
};
using Sound = std::shared_ptr<const SampleData>;

// An RGBA picture, 8 bits per component, rows top to bottom, the colour
// premultiplied by alpha (as the loader stores it and the canvas blends it).
struct ImageData {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};
using Image = std::shared_ptr<const ImageData>;

// A strip of 96 glyphs for the codes 32 to 127, side by side.
struct FontData {
  Image strip;
  int glyphWidth = 0;  // strip width div 96
  int glyphHeight = 0;
};
using Font = std::shared_ptr<const FontData>;

// The largest files the loaders read; a larger one is refused unread, as a
// damaged one. A sample is also refused past 16 Mi frames, so no WAV that
// decodes comes near its bound. A picture's bound holds the largest PNG the
// decoder accepts, 4096 x 4096 at 16 bits per RGBA component, stored without
// compression, with room to spare for its chunks.
inline constexpr std::uint64_t MAX_SAMPLE_FILE_BYTES = 64u * 1024u * 1024u;
inline constexpr std::uint64_t MAX_IMAGE_FILE_BYTES = 144u * 1024u * 1024u;

// Loading never reports a failure: a missing, unreadable, truncated,
// unsupported or oversized file, or one that memory cannot hold, gives an
// empty reference.
Sound LoadSound(Files& files, const String& path);  // .wav (PCM 8/16 bit) or .ogg, by extension
Image LoadImage(Files& files, const String& path);  // PNG, at most 4096 x 4096
Font LoadFont(Files& files, const String& path);    // a 96-glyph strip image

// Decoders over bytes in memory, for the loaders and their tests.
Sound DecodeWav(const std::vector<std::uint8_t>& bytes, std::string name);
Sound DecodeOggVorbis(const std::vector<std::uint8_t>& bytes, std::string name);
Image DecodeImage(const std::vector<std::uint8_t>& bytes);

// PNG bytes of RGBA pixels (straight alpha, rows top to bottom), for the
// asset tools and the tests; empty when the pixels do not fit the size.
std::vector<std::uint8_t> EncodePng(int width, int height, const std::vector<std::uint8_t>& rgba);

}  // namespace platform
