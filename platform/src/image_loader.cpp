// Images and bitmap fonts, decoded with stb_image.
//
// Pixels are stored with their colour premultiplied by alpha: the canvas
// blends every image and glyph with the factors one (source) and one minus
// source alpha (destination), and with premultiplied pixels a fully
// transparent pixel adds nothing whatever colour the file gave it.
#include <stb_image.h>

#include <limits>

#include "platform/media.h"
#include "platform/services.h"

namespace platform {

namespace {

constexpr int kGlyphCount = 96;

std::uint8_t Premultiply(std::uint8_t component, std::uint8_t alpha) {
  return static_cast<std::uint8_t>((component * alpha + 127) / 255);
}

}  // namespace

Image DecodeImage(const std::vector<std::uint8_t>& bytes) {
  if (bytes.empty() || bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
    return nullptr;
  }
  int width = 0;
  int height = 0;
  int channels = 0;
  stbi_uc* pixels = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width,
                                          &height, &channels, 4);
  if (pixels == nullptr) return nullptr;
  auto image = std::make_shared<ImageData>();
  if (width > 0 && height > 0) {
    image->width = width;
    image->height = height;
    const std::size_t size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    image->rgba.assign(pixels, pixels + size);
    for (std::size_t i = 0; i < size; i += 4) {
      const std::uint8_t alpha = image->rgba[i + 3];
      if (alpha == 255) continue;
      for (std::size_t c = 0; c < 3; ++c)
        image->rgba[i + c] = Premultiply(image->rgba[i + c], alpha);
    }
  }
  stbi_image_free(pixels);
  if (image->rgba.empty()) return nullptr;
  return image;
}

Image LoadImage(Files& files, const String& path) {
  const auto bytes = files.ReadBytes(path);
  if (!bytes) return nullptr;
  return DecodeImage(*bytes);
}

Font LoadFont(Files& files, const String& path) {
  Image strip = LoadImage(files, path);
  // A strip narrower than 96 pixels holds no glyph: no font at all.
  if (!strip || strip->width / kGlyphCount == 0) return nullptr;
  auto font = std::make_shared<FontData>();
  font->glyphWidth = strip->width / kGlyphCount;
  font->glyphHeight = strip->height;
  font->strip = std::move(strip);
  return font;
}

}  // namespace platform
