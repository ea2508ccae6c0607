// Sample channels 0 to 31 on OpenAL Soft: one source per channel, one buffer
// per sample. Every sample is uploaded as 16-bit stereo (a mono sample copied
// to both sides) and played with direct channels, so gain 1.0 reproduces the
// sample's own level on each side: no panning law, no spatialisation, no
// distance attenuation.
//
// A rate at or below 0 (or not a number) silences the channel while it lasts:
// the source keeps its last positive pitch and gets gain 0, and the requested
// gain comes back with the next positive rate. OpenAL never sees a negative or
// zero pitch, which would be an error or a DC level.
#pragma once

#include <memory>
#include <vector>

#include "platform/services.h"

namespace platform {

class OpenAlChannels : public SampleChannels {
 public:
  // Opens the output device: the system default, then "Generic Hardware",
  // then "Generic Software". Failures print one "OpenAl error: ..." line on
  // standard output; without a device every operation does nothing.
  OpenAlChannels();
  // What a loopback device renders.
  enum class LoopbackOutput {
    kMixer,   // float with the output limiter off: the mixer's own levels
    kDevice,  // 16-bit with the limiter and dither at their defaults, as a sound card gets it
  };
  // A loopback device for tests: renders interleaved stereo at the given
  // frequency through Render. Null when the library has no ALC_SOFT_loopback.
  static std::unique_ptr<OpenAlChannels> OpenLoopback(
      int frequency, LoopbackOutput output = LoopbackOutput::kMixer);
  ~OpenAlChannels() override;
  OpenAlChannels(const OpenAlChannels&) = delete;
  OpenAlChannels& operator=(const OpenAlChannels&) = delete;

  void Play(const Sound& sound, int channel, bool loop) override;
  void Stop(int channel) override;
  void SetGain(int channel, float gain) override;
  void SetRate(int channel, float rate) override;

  bool HasDevice() const;
  // Loopback only: the next frames of output, left and right interleaved,
  // full scale at 1.0 (16-bit output read as value / 32768).
  std::vector<float> Render(int frames);
  // The pending OpenAL error code of this context, cleared (0: none).
  int TakeError();
  // How many sample buffers are held (tests check that dead samples go).
  int BufferCount() const;

 private:
  struct Device;
  explicit OpenAlChannels(std::unique_ptr<Device> device);
  std::unique_ptr<Device> device_;
};

}  // namespace platform
