// Images and bitmap fonts. Only PNG is read, with libspng, whose limits are
// set before it looks at the file: images come from a plain folder beside
// the program and may be damaged or replaced, so a file cannot make the
// loader allocate more than one 4096 x 4096 picture or take long to refuse.
//
// Pixels are stored with their colour premultiplied by alpha: the canvas
// blends every image and glyph with the factors one (source) and one minus
// source alpha (destination), and with premultiplied pixels a fully
// transparent pixel adds nothing whatever colour the file gave it.
#include <spng.h>

#include <cstdlib>
#include <memory>
#include <new>

#include "platform/media.h"
#include "platform/services.h"

namespace platform {

namespace {

constexpr int kGlyphCount = 96;
constexpr std::uint32_t kMaxSide = 4096;
// The pixel data streams through unbuffered; this bounds each of the other
// chunks and all that libspng keeps of them together. No palette, colour
// profile or text a picture here needs comes near it.
constexpr std::size_t kMaxChunkBytes = 1024u * 1024u;

// The pixel data of the largest picture the decoder accepts, 16 bits per
// RGBA component, stored uncompressed: each row is a filter byte and the
// pixels, and zlib adds 5 bytes of header to every 65535 bytes stored.
constexpr std::uint64_t kLargestStoredRowBytes = 1 + kMaxSide * 8;
constexpr std::uint64_t kLargestStoredPixelBytes =
    kMaxSide * kLargestStoredRowBytes / 65535 * 5 + kMaxSide * kLargestStoredRowBytes + 5;
static_assert(MAX_IMAGE_FILE_BYTES >= kLargestStoredPixelBytes + 8 * 1024 * 1024,
              "the largest stored picture, with its chunks, fits under the read bound");

std::uint8_t Premultiply(std::uint8_t component, std::uint8_t alpha) {
  return static_cast<std::uint8_t>((component * alpha + 127) / 255);
}

struct ContextDeleter {
  void operator()(spng_ctx* context) const { spng_ctx_free(context); }
};
using Context = std::unique_ptr<spng_ctx, ContextDeleter>;

}  // namespace

Image DecodeImage(const std::vector<std::uint8_t>& bytes) {
  if (bytes.empty()) return nullptr;
  const Context png(spng_ctx_new(0));
  if (!png) return nullptr;
  // Checksums are not what decides whether a picture shows: a file that
  // decodes is shown, as it always was.
  if (spng_set_crc_action(png.get(), SPNG_CRC_USE, SPNG_CRC_USE) != 0 ||
      spng_set_image_limits(png.get(), kMaxSide, kMaxSide) != 0 ||
      spng_set_chunk_limits(png.get(), kMaxChunkBytes, kMaxChunkBytes) != 0 ||
      spng_set_png_buffer(png.get(), bytes.data(), bytes.size()) != 0) {
    return nullptr;
  }
  spng_ihdr header{};
  if (spng_get_ihdr(png.get(), &header) != 0) return nullptr;
  if (header.width == 0 || header.height == 0 || header.width > kMaxSide ||
      header.height > kMaxSide) {
    return nullptr;
  }
  // Progressive decoding reads the chunks up to the first pixel data before
  // anything is allocated: a header that only claims a large picture costs
  // nothing.
  std::size_t size = 0;
  if (spng_decode_image(png.get(), nullptr, 0, SPNG_FMT_RGBA8,
                        SPNG_DECODE_TRNS | SPNG_DECODE_PROGRESSIVE) != 0 ||
      spng_decoded_image_size(png.get(), SPNG_FMT_RGBA8, &size) != 0) {
    return nullptr;
  }
  auto image = std::make_shared<ImageData>();
  image->width = static_cast<int>(header.width);
  image->height = static_cast<int>(header.height);
  image->rgba.resize(size);
  const std::size_t rowBytes = size / header.height;
  int error = 0;
  do {
    spng_row_info row{};
    error = spng_get_row_info(png.get(), &row);
    if (error == 0) {
      error = spng_decode_row(png.get(), image->rgba.data() + row.row_num * rowBytes, rowBytes);
    }
  } while (error == 0);
  if (error != SPNG_EOI) return nullptr;
  for (std::size_t i = 0; i < size; i += 4) {
    const std::uint8_t alpha = image->rgba[i + 3];
    if (alpha == 255) continue;
    for (std::size_t c = 0; c < 3; ++c) image->rgba[i + c] = Premultiply(image->rgba[i + c], alpha);
  }
  return image;
}

std::vector<std::uint8_t> EncodePng(int width, int height, const std::vector<std::uint8_t>& rgba) {
  if (width <= 0 || height <= 0 ||
      rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
    return {};
  }
  const Context png(spng_ctx_new(SPNG_CTX_ENCODER));
  if (!png) return {};
  spng_ihdr header{};
  header.width = static_cast<std::uint32_t>(width);
  header.height = static_cast<std::uint32_t>(height);
  header.bit_depth = 8;
  header.color_type = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
  if (spng_set_option(png.get(), SPNG_ENCODE_TO_BUFFER, 1) != 0 ||
      spng_set_ihdr(png.get(), &header) != 0 ||
      spng_encode_image(png.get(), rgba.data(), rgba.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE) !=
          0) {
    return {};
  }
  std::size_t length = 0;
  int error = 0;
  // The buffer is handed over: freeing it is the caller's.
  std::unique_ptr<std::uint8_t, decltype(&std::free)> buffer(
      static_cast<std::uint8_t*>(spng_get_png_buffer(png.get(), &length, &error)), &std::free);
  if (!buffer || error != 0) return {};
  return std::vector<std::uint8_t>(buffer.get(), buffer.get() + length);
}

Image LoadImage(Files& files, const String& path) {
  const auto bytes = files.ReadBytes(path, MAX_IMAGE_FILE_BYTES);
  if (!bytes) return nullptr;
  try {
    return DecodeImage(*bytes);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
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
