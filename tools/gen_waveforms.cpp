// Writes the player's eight waveform samples as 16-bit mono PCM WAV files:
//   nebb-gen-waveforms <outdir>
//
// The looped waves are one 64-sample cycle at 8372 Hz, so a channel rate of
// 1.0 sounds 8372 / 64 = 130.8125 Hz, the C below middle C (C3, 130.8128 Hz):
// note "i" at octave 0 is a C. Pulse widths come from two samples playing
// together: a rising ramp on the primary channel and the falling saw on the
// secondary one, slightly detuned; their sum is a pulse whose width follows
// the phase between them, one half at the start of a note.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int SAMPLE_RATE = 8372;
constexpr int CYCLE = 64;
// Peak level of every wave, chosen so that the loudest mix never clips nor
// wakes an output limiter. The player's largest gain is 1.875 (volume digit
// F, before the envelope takes anything off; the key preview's is 1.0); the
// two waves of a channel pair add up to at most twice the peak, reached by a
// ramp and the saw at the narrowest pulse; four pairs in phase at that gain
// make 4 * 1.875 * 2 = 15 peaks: 25500, 78% of full scale. The rest is room
// for OpenAL Soft's resampler, which overshoots at the waves' jumps: not at
// all when linear (its default), by up to 23% with band-limited sinc.
constexpr double PEAK = 1700.0;
constexpr int NOISE_FRAMES = 65536;  // 7.8 s at rate 1.0: no audible repetition

using Wave = std::vector<double>;

// Removes any DC offset and scales the wave to PEAK, so that every wave
// sounds at a comparable level.
std::vector<std::int16_t> Normalised(const Wave& wave) {
  double mean = 0.0;
  for (double v : wave) mean += v;
  mean /= static_cast<double>(wave.size());
  double peak = 0.0;
  for (double v : wave) peak = std::fmax(peak, std::fabs(v - mean));
  std::vector<std::int16_t> out;
  out.reserve(wave.size());
  for (double v : wave) {
    const double scaled = peak > 0.0 ? (v - mean) / peak * PEAK : 0.0;
    out.push_back(static_cast<std::int16_t>(std::lround(scaled)));
  }
  return out;
}

// Phase of sample i within the cycle, at the sample's centre: 0 < t < 1.
double Phase(int i) { return (i + 0.5) / CYCLE; }

Wave Cycle(double (*shape)(double)) {
  Wave wave(CYCLE);
  for (int i = 0; i < CYCLE; ++i) wave[static_cast<std::size_t>(i)] = shape(Phase(i));
  return wave;
}

double Ramp(double t) { return t; }
// The falling saw starts half a cycle on: both samples start together at
// every note, so with no detune (PWM 0) the pair is a square wave, not a
// ramp cancelled by its own mirror image into silence.
double Saw(double t) { return -std::fmod(t + 0.5, 1.0); }
// Eight flat steps: a coarser, more nasal ramp.
double SteppedRamp(double t) { return std::floor(t * 8.0) / 8.0; }
// A ramp with its octave added at half strength: the even harmonics stand
// out, a brighter, more nasal colour than the plain ramp.
double OctaveRamp(double t) { return t + 0.5 * std::fmod(2.0 * t, 1.0); }
double Triangle(double t) { return t < 0.5 ? 4.0 * t - 1.0 : 3.0 - 4.0 * t; }
// A hard-synced ramp: an inner ramp at 2.5 times the pitch restarted every
// cycle, the bright, vocal "sync" colour.
double SyncRamp(double t) { return std::fmod(t * 2.5, 1.0); }

Wave Noise() {
  // xorshift32 with a fixed seed: the same file on every build.
  std::uint32_t state = 0x2545F491u;
  Wave wave(NOISE_FRAMES);
  for (double& v : wave) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    v = static_cast<double>(state) / 4294967295.0 * 2.0 - 1.0;
  }
  return wave;
}

void Put16(std::vector<unsigned char>& out, unsigned v) {
  out.push_back(static_cast<unsigned char>(v & 0xFF));
  out.push_back(static_cast<unsigned char>((v >> 8) & 0xFF));
}

void Put32(std::vector<unsigned char>& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

bool WriteWav(const std::string& path, const std::vector<std::int16_t>& samples) {
  const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  std::vector<unsigned char> out;
  out.insert(out.end(), {'R', 'I', 'F', 'F'});
  Put32(out, 36 + dataBytes);
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  Put32(out, 16);
  Put16(out, 1);  // PCM
  Put16(out, 1);  // mono
  Put32(out, SAMPLE_RATE);
  Put32(out, SAMPLE_RATE * 2);
  Put16(out, 2);   // block align
  Put16(out, 16);  // bits
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  Put32(out, dataBytes);
  for (std::int16_t s : samples) Put16(out, static_cast<std::uint16_t>(s));

  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(out.data(), 1, out.size(), file) == out.size();
  return std::fclose(file) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: nebb-gen-waveforms <outdir>\n");
    return 2;
  }
  const std::string dir = argv[1];
  struct Output {
    const char* name;
    std::vector<std::int16_t> samples;
  };
  const Output outputs[] = {
      {"ramp_64.wav", Normalised(Cycle(Ramp))},
      {"ramp_b_64.wav", Normalised(Cycle(SteppedRamp))},
      {"ramp_c_64.wav", Normalised(Cycle(OctaveRamp))},
      {"saw_64.wav", Normalised(Cycle(Saw))},
      {"fx2b.wav", Normalised(Cycle(SyncRamp))},
      {"tri_64.wav", Normalised(Cycle(Triangle))},
      {"hnoise.wav", Normalised(Noise())},
      {"zero_64.wav", std::vector<std::int16_t>(CYCLE, 0)},
  };
  for (const Output& output : outputs) {
    const std::string path = dir + "/" + output.name;
    if (!WriteWav(path, output.samples)) {
      std::fprintf(stderr, "nebb-gen-waveforms: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
