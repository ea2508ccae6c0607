// Small pictures for the canvas and image tests: images and fonts built
// directly from pixels.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/media.h"

namespace platform::testing {

// An image of one colour (components premultiplied, as the loader keeps them).
inline Image SolidImage(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                        std::uint8_t a = 255) {
  auto image = std::make_shared<ImageData>();
  image->width = width;
  image->height = height;
  image->rgba.resize(static_cast<std::size_t>(width) * height * 4);
  for (std::size_t i = 0; i < image->rgba.size(); i += 4) {
    image->rgba[i] = r;
    image->rgba[i + 1] = g;
    image->rgba[i + 2] = b;
    image->rgba[i + 3] = a;
  }
  return image;
}

// A font whose 96 glyphs are glyphWidth x glyphHeight; ink(code, x, y) gives
// the alpha of a white pixel of a glyph.
template <typename Ink>
Font MakeFont(int glyphWidth, int glyphHeight, Ink ink) {
  auto strip = std::make_shared<ImageData>();
  strip->width = glyphWidth * 96;
  strip->height = glyphHeight;
  strip->rgba.resize(static_cast<std::size_t>(strip->width) * glyphHeight * 4);
  for (int code = 32; code < 128; ++code) {
    for (int y = 0; y < glyphHeight; ++y) {
      for (int x = 0; x < glyphWidth; ++x) {
        const std::uint8_t alpha = ink(code, x, y);
        const std::size_t at =
            (static_cast<std::size_t>(y) * strip->width + (code - 32) * glyphWidth + x) * 4;
        strip->rgba[at] = strip->rgba[at + 1] = strip->rgba[at + 2] = alpha;
        strip->rgba[at + 3] = alpha;
      }
    }
  }
  auto font = std::make_shared<FontData>();
  font->glyphWidth = glyphWidth;
  font->glyphHeight = glyphHeight;
  font->strip = strip;
  return font;
}

}  // namespace platform::testing
