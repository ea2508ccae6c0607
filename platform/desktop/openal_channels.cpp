/*
 * Drives a fixed set of OpenAL sources as numbered playback channels, either on an output device
 * or on a loopback device whose mix is pulled out through Render. Device holds the ALC handles,
 * one source and one Channel record per channel, and a cache of uploaded buffers keyed by sample.
 * Play uploads a sample on first use, attaches it to the channel's source and then drops buffers
 * whose samples have died. SetGain and SetRate store the value in the channel record and push it
 * to the source through Apply. Each call that touches AL first makes the context current; without
 * a context the channel records still change, but no source is touched.
 */
#include "platform/desktop/openal_channels.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <unordered_map>
#include <vector>

namespace platform {

namespace {

// Gains above 1.0 (volume digits 9 to F) must reach the mixer; OpenAL Soft
// clamps a source's gain to AL_MAX_GAIN, 1.0 by default, and mixes at most 16.
constexpr float kMaxGain = 16.0f;

// Flushes at once so the line shows even if the process ends soon after.
void Report(const char* line) {
  std::fputs(line, stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

}  // namespace

// Owns every ALC and AL handle. Its destructor is what OpenAlChannels's defaulted destructor runs.
struct OpenAlChannels::Device {
  struct Channel {
    Sound sound;           // what it last played: keeps the sample and its buffer alive
    bool started = false;  // played since it was last stopped
    float gain = 1.0f;     // as last set, kept across plays and stops
    float rate = 1.0f;
  };
  // The weak_ptr keeps the cache from holding a sample alive: once it has expired, the sample is
  // gone and the buffer is stale.
  struct Buffer {
    std::weak_ptr<const SampleData> sample;
    ALuint id = 0;
  };

  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  LPALCRENDERSAMPLESSOFT render = nullptr;  // loopback devices only
  // True when the loopback device renders 16-bit integers, which Render converts to floats; false
  // when it renders floats that go out unchanged.
  bool renderShorts = false;
  std::array<ALuint, kChannelCount> sources{};
  std::array<Channel, kChannelCount> channels;
  // Keyed by the sample's address. A new sample may reuse a freed one's address; the expired check
  // in BufferFor then replaces the stale entry instead of returning the old buffer.
  std::unordered_map<const SampleData*, Buffer> buffers;

  // Sources are stopped and deleted before the buffers, since AL will not delete a buffer that is
  // still queued on a source. All of this needs the context current; if that fails, only the
  // context and the device are released.
  ~Device() {
    if (context != nullptr && MakeCurrent()) {
      for (ALuint source : sources) alSourceStop(source);
      alDeleteSources(kChannelCount, sources.data());
      for (auto& entry : buffers) alDeleteBuffers(1, &entry.second.id);
      alcMakeContextCurrent(nullptr);
    }
    if (context != nullptr) alcDestroyContext(context);
    if (device != nullptr) alcCloseDevice(device);
  }

  // Checking first avoids a context switch on every call when this context is already current.
  bool MakeCurrent() {
    if (context == nullptr) return false;
    return alcGetCurrentContext() == context || alcMakeContextCurrent(context) == ALC_TRUE;
  }

  // Creates the context and the 32 sources; false (and nothing kept) on failure.
  bool Start(const ALCint* attributes) {
    context = alcCreateContext(device, attributes);
    if (context == nullptr) {
      Report("OpenAl error: alcCreateContext failed");
      return false;
    }
    // On failure the context is destroyed and reset to null, so HasDevice reports false.
    if (alcMakeContextCurrent(context) != ALC_TRUE) {
      Report("OpenAl error: alcMakeContextCurrent failed");
      alcDestroyContext(context);
      context = nullptr;
      return false;
    }
    // No distance model, relative sources at the origin and zero rolloff: every sample plays at
    // its own level with no attenuation or panning.
    alDistanceModel(AL_NONE);
    alGenSources(kChannelCount, sources.data());
    const bool direct = alIsExtensionPresent("AL_SOFT_direct_channels") == AL_TRUE;
    for (ALuint source : sources) {
      alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
      alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
      alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
      alSourcef(source, AL_MAX_GAIN, kMaxGain);
      if (direct) alSourcei(source, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
    }
    // Clears any error left by the set-up, so the first TakeError reports only later calls.
    alGetError();
    return true;
  }

  // The buffer of a sample, uploaded on first use as 16-bit stereo.
  ALuint BufferFor(const Sound& sound) {
    auto found = buffers.find(sound.get());
    if (found != buffers.end() && !found->second.sample.expired()) return found->second.id;
    if (found != buffers.end()) {
      alDeleteBuffers(1, &found->second.id);
      buffers.erase(found);
    }
    // Mono samples are doubled into stereo frames: {a, b} becomes {a, a, b, b}, 4 values or 8
    // bytes for 2 frames. Stereo samples are uploaded as they are.
    std::vector<std::int16_t> stereo;
    const std::vector<std::int16_t>* data = &sound->samples;
    if (sound->channelCount == 1) {
      stereo.reserve(sound->samples.size() * 2);
      for (std::int16_t s : sound->samples) {
        stereo.push_back(s);
        stereo.push_back(s);
      }
      data = &stereo;
    }
    ALuint id = 0;
    alGenBuffers(1, &id);
    alBufferData(id, AL_FORMAT_STEREO16, data->data(),
                 static_cast<ALsizei>(data->size() * sizeof(std::int16_t)), sound->sampleRate);
    buffers[sound.get()] = Buffer{sound, id};
    return id;
  }

  // Samples that nothing refers to any more lose their buffers. A buffer
  // still attached to a source always has a live sample: the channel holds it.
  void DropDeadBuffers() {
    // Runs after every Play, so the cache holds at most the live samples plus those freed since
    // the last play.
    for (auto it = buffers.begin(); it != buffers.end();) {
      if (it->second.sample.expired()) {
        alDeleteBuffers(1, &it->second.id);
        it = buffers.erase(it);
      } else {
        ++it;
      }
    }
  }

  // A channel whose rate is not positive is silent at its last positive pitch.
  void Apply(int index) {
    // Example: rate 0 leaves AL_PITCH at its last value and sets gain 0; rate 1.5 with gain 20
    // sets pitch 1.5 and gain 16. A NaN rate counts as silent; a NaN gain becomes 0.
    const Channel& c = channels[static_cast<std::size_t>(index)];
    const ALuint source = sources[static_cast<std::size_t>(index)];
    const bool audible = c.rate > 0.0f && std::isfinite(c.rate);
    if (audible) alSourcef(source, AL_PITCH, c.rate);
    float gain = audible ? c.gain : 0.0f;
    if (!(gain >= 0.0f)) gain = 0.0f;  // negative or not a number
    if (gain > kMaxGain) gain = kMaxGain;
    alSourcef(source, AL_GAIN, gain);
  }
};

OpenAlChannels::OpenAlChannels() : device_(std::make_unique<Device>()) {
  // Tries the default device (a null name) first, then two named ones; the first that opens is
  // kept.
  for (const char* name :
       {static_cast<const char*>(nullptr), "Generic Hardware", "Generic Software"}) {
    device_->device = alcOpenDevice(name);
    if (device_->device != nullptr) break;
  }
  if (device_->device == nullptr) {
    Report("OpenAl error: alcOpenDevice failed");
    return;
  }
  // After a failed start the device is closed and the context stays null, so every later call
  // takes the no-context paths.
  if (!device_->Start(nullptr)) {
    alcCloseDevice(device_->device);
    device_->device = nullptr;
  }
}

OpenAlChannels::OpenAlChannels(std::unique_ptr<Device> device) : device_(std::move(device)) {}

std::unique_ptr<OpenAlChannels> OpenAlChannels::OpenLoopback(int frequency, LoopbackOutput output) {
  // Both entry points must be found; nullptr tells the caller that loopback rendering is not
  // available.
  if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") != ALC_TRUE) return nullptr;
  auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
      alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  auto render =
      reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
  if (open == nullptr || render == nullptr) return nullptr;
  auto device = std::make_unique<Device>();
  device->device = open(nullptr);
  if (device->device == nullptr) return nullptr;
  device->render = render;
  device->renderShorts = output == LoopbackOutput::kDevice;
  // Float output with the limiter off gives the mixer's own levels. 16-bit
  // output that names no limiter gets OpenAL Soft's defaults for integer
  // output, the limiter on and dither: what a sound card is sent.
  std::vector<ALCint> attributes = {ALC_FORMAT_CHANNELS_SOFT,
                                    ALC_STEREO_SOFT,
                                    ALC_FORMAT_TYPE_SOFT,
                                    device->renderShorts ? ALC_SHORT_SOFT : ALC_FLOAT_SOFT,
                                    ALC_FREQUENCY,
                                    frequency,
                                    ALC_HRTF_SOFT,
                                    ALC_FALSE};
  if (!device->renderShorts) {
    attributes.insert(attributes.end(), {ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE});
  }
  // The attribute list ends with a 0.
  attributes.push_back(0);
  if (!device->Start(attributes.data())) return nullptr;
  return std::unique_ptr<OpenAlChannels>(new OpenAlChannels(std::move(device)));
}

OpenAlChannels::~OpenAlChannels() = default;

void OpenAlChannels::Play(const Sound& sound, int channel, bool loop) {
  if (channel < 0 || channel >= kChannelCount) return;
  Device::Channel& c = device_->channels[static_cast<std::size_t>(channel)];
  // A null or empty sound, more than two channels or a rate that is not positive clears the
  // channel instead of playing.
  const bool playable = sound && !sound->samples.empty() && sound->channelCount >= 1 &&
                        sound->channelCount <= 2 && sound->sampleRate > 0;
  // Without a context only the record changes, so Stop still sees whether the channel counts as
  // started.
  if (!device_->MakeCurrent()) {
    c.sound = playable ? sound : nullptr;
    c.started = playable;
    return;
  }
  const ALuint source = device_->sources[static_cast<std::size_t>(channel)];
  // Stopped first: AL refuses to change the buffer of a playing source.
  alSourceStop(source);
  if (!playable) {
    // Detaching the buffer and dropping the channel's hold on the sound lets the cleanup below
    // free the buffer once nothing else holds the sample.
    alSourcei(source, AL_BUFFER, 0);
    c.sound = nullptr;
    c.started = false;
  } else {
    alSourcei(source, AL_BUFFER, static_cast<ALint>(device_->BufferFor(sound)));
    alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourcePlay(source);
    c.sound = sound;
    c.started = true;
  }
  // Runs after the channel has taken its new sound, so the previous sound's buffer, no longer
  // attached, can go if its sample has died.
  device_->DropDeadBuffers();
}

void OpenAlChannels::Stop(int channel) {
  if (channel < 0 || channel >= kChannelCount) return;
  Device::Channel& c = device_->channels[static_cast<std::size_t>(channel)];
  if (!c.started) return;  // an idle channel is left alone
  c.started = false;
  if (device_->MakeCurrent()) alSourceStop(device_->sources[static_cast<std::size_t>(channel)]);
}

void OpenAlChannels::SetGain(int channel, float gain) {
  if (channel < 0 || channel >= kChannelCount) return;
  device_->channels[static_cast<std::size_t>(channel)].gain = gain;
  if (device_->MakeCurrent()) device_->Apply(channel);
}

void OpenAlChannels::SetRate(int channel, float rate) {
  if (channel < 0 || channel >= kChannelCount) return;
  device_->channels[static_cast<std::size_t>(channel)].rate = rate;
  if (device_->MakeCurrent()) device_->Apply(channel);
}

// True only when context creation and activation succeeded.
bool OpenAlChannels::HasDevice() const { return device_->context != nullptr; }

std::vector<float> OpenAlChannels::Render(int frames) {
  // Interleaved stereo: 3 frames give 6 values. Zero or negative frames give an empty vector.
  const std::size_t values = static_cast<std::size_t>(frames > 0 ? frames : 0) * 2;
  std::vector<float> out(values, 0.0f);
  // A device without a render function (not opened by OpenLoopback) returns silence of the
  // requested length.
  if (device_->render == nullptr || values == 0) return out;
  if (!device_->renderShorts) {
    device_->render(device_->device, out.data(), frames);
    return out;
  }
  std::vector<std::int16_t> shorts(values);
  device_->render(device_->device, shorts.data(), frames);
  // Dividing by 32768 maps -32768 to -1.0 and 32767 to just under 1.0.
  for (std::size_t i = 0; i < values; ++i) out[i] = static_cast<float>(shorts[i]) / 32768.0f;
  return out;
}

int OpenAlChannels::TakeError() {
  // Returns 0, AL_NO_ERROR, when there is no context to ask.
  if (!device_->MakeCurrent()) return 0;
  return alGetError();
}

// Counts the cached buffers, including those whose samples have died since the last Play.
int OpenAlChannels::BufferCount() const { return static_cast<int>(device_->buffers.size()); }

}  // namespace platform
