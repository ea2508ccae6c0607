// The image loader: whatever loads fits its size, stays within 4096 x 4096
// and holds premultiplied pixels (no colour above its alpha).
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/media.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const platform::Image image = platform::DecodeImage(std::vector<std::uint8_t>(data, data + size));
  if (!image) return 0;
  if (image->width < 1 || image->height < 1 || image->width > 4096 || image->height > 4096 ||
      image->rgba.size() != static_cast<std::size_t>(image->width) * image->height * 4) {
    std::abort();
  }
  for (std::size_t i = 0; i < image->rgba.size(); i += 4) {
    for (std::size_t c = 0; c < 3; ++c) {
      if (image->rgba[i + c] > image->rgba[i + 3]) std::abort();
    }
  }
  return 0;
}
