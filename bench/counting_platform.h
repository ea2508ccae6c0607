// The headless platform for benchmarks, with the built assets and a sample-
// channel sink that only counts plays and stops and sums what it is given, so
// that a figure is the cost of the code under test alone.
#pragma once

#include <filesystem>

#include "platform/headless.h"
#include "platform/services.h"

namespace bench {

class CountingChannels : public platform::SampleChannels {
 public:
  void Play(const platform::Sound&, int, bool) override { ++count; }
  void Stop(int) override { ++count; }
  void SetGain(int, float gain) override { sum += gain; }
  void SetRate(int, float rate) override { sum += rate; }
  long count = 0;
  float sum = 0.0f;
};

struct CountingPlatform {
  CountingPlatform() {
    // The built data folder lies beside the bench/ folder of the build tree.
    headless.InstallAssetsFrom(
        std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / "data");
  }
  platform::HeadlessPlatform headless;
  CountingChannels channels;
  platform::Services services{headless.files,  headless.dialogs, channels,
                              headless.canvas, headless.input,   headless.timer};
};

}  // namespace bench
