// Sample channels that only count and sum what they are asked, so a benchmark
// measures its caller, not a recorder.
#pragma once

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

}  // namespace bench
