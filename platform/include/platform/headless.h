// The headless platform: the same canvas and input state as the desktop,
// sample channels that record every operation, scripted dialogs, and a
// temporary data folder (removed again on destruction). For tests and
// benchmarks.
#pragma once

#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/canvas.h"
#include "platform/disk_files.h"
#include "platform/input.h"
#include "platform/services.h"

namespace platform {

// One operation on a sample channel, as the recorder saw it.
struct ChannelOp {
  enum class Kind { kPlay, kStop, kGain, kRate };
  Kind kind;
  int channel;
  float value = 0.0f;   // gain or rate
  std::string sound;    // play: the sample's name ("" for an empty sound)
  bool loop = false;    // play
  bool operator==(const ChannelOp&) const = default;
};

class RecordingChannels : public SampleChannels {
 public:
  void Play(const Sound& sound, int channel, bool loop) override;
  void Stop(int channel) override;
  void SetGain(int channel, float gain) override;
  void SetRate(int channel, float rate) override;

  std::vector<ChannelOp> ops;
};

class ScriptedDialogs : public Dialogs {
 public:
  int Confirm(const String& caption, const String& text, int serious) override;
  String OpenFile(const String& title, const String& filter, const String& startFolder) override;

  // Answers handed out in order; when none is left: Cancel / the empty text.
  std::deque<int> confirmAnswers;
  std::deque<String> openAnswers;
  // What was asked, in order.
  struct Call {
    std::string kind;  // "confirm" or "open"
    String a, b, c;    // caption, text, "" / title, filter, start folder
    int serious = 0;
  };
  std::vector<Call> calls;
};

class RecordingTimer : public UpdateTimer {
 public:
  void SetUpdateRate(int updatesPerSecond) override { rates.push_back(updatesPerSecond); }
  std::vector<int> rates;
};

class HeadlessPlatform {
 public:
  // A fresh temporary data folder with empty songs/ and wav/ sub-folders.
  HeadlessPlatform();
  ~HeadlessPlatform();
  HeadlessPlatform(const HeadlessPlatform&) = delete;
  HeadlessPlatform& operator=(const HeadlessPlatform&) = delete;

  Services& services() { return services_; }
  const std::filesystem::path& dataFolder() const { return dataFolder_; }
  // Copies the generated assets (fonts, buttons, waveforms) from a built data folder.
  void InstallAssetsFrom(const std::filesystem::path& builtDataFolder);

  DiskFiles files;
  ScriptedDialogs dialogs;
  RecordingChannels channels;
  Canvas canvas;
  InputState input;
  RecordingTimer timer;

 private:
  std::filesystem::path dataFolder_;
  Services services_;
};

}  // namespace platform
