// The Ogg Vorbis decoder behind valid page checksums: every mutation is
// followed by resealing the pages, so that damaged headers, codebooks and
// audio packets reach the decoder instead of failing the page sync.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "damaged_media.h"
#include "platform/media.h"

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size,
                                               std::size_t maxSize, unsigned int) {
  const std::size_t mutated = LLVMFuzzerMutate(data, size, maxSize);
  damaged::ResealOggPages(data, mutated);
  return mutated;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const platform::Sound sound =
      platform::DecodeOggVorbis(std::vector<std::uint8_t>(data, data + size), "fuzz.ogg");
  if (sound && (sound->channelCount < 1 || sound->channelCount > 2 || sound->samples.empty()))
    std::abort();
  return 0;
}
