// The sample loader, both decoders on every input: WAV and Ogg Vorbis.
// Whatever loads is a well-formed sample.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/media.h"

namespace {

void Check(const platform::Sound& sound) {
  if (!sound) return;
  const bool wellFormed =
      (sound->channelCount == 1 || sound->channelCount == 2) && sound->sampleRate >= 1000 &&
      sound->sampleRate <= 384000 && !sound->samples.empty() &&
      sound->samples.size() % static_cast<std::size_t>(sound->channelCount) == 0;
  if (!wellFormed) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> bytes(data, data + size);
  Check(platform::DecodeWav(bytes, "fuzz.wav"));
  Check(platform::DecodeOggVorbis(bytes, "fuzz.ogg"));
  return 0;
}
