// The frame loop: each pass draws one frame, presents it, sleeps until the
// next update is due, polls the window events and runs one to four updates.
// The clock, the sleep, the presentation and the event polling come from a
// LoopHost, so that tests drive the loop with a fake clock and scripted events.
#pragma once

#include <optional>

#include "platform/app.h"
#include "platform/canvas.h"
#include "platform/input.h"
#include "platform/services.h"

namespace platform {

class LoopHost {
 public:
  virtual ~LoopHost() = default;
  // Seconds on a monotonic clock.
  virtual double Now() = 0;
  virtual void SleepMilliseconds(int milliseconds) = 0;
  // Shows the canvas and swaps the buffers.
  virtual void Present() = 0;
  // Delivers the window events gathered since the last poll into the input state.
  virtual void PollEvents() = 0;
};

class FrameLoop : public UpdateTimer {
 public:
  static constexpr int kDefaultUpdateRate = 60;
  static constexpr int kMaxUpdatesPerPass = 4;

  FrameLoop(Canvas& canvas, InputState& input, LoopHost& host);

  // The loop holds exactly one application; registering a second one is a
  // runtime error ("App has already been created") that ends the process.
  void RegisterApp(App& app);
  App* RegisteredApp() const { return app_; }

  // Stores the rate and unschedules the next update: an update that calls
  // this ends its pass, and the next pass counts the period from its own time.
  void SetUpdateRate(int updatesPerSecond) override;
  int UpdateRate() const { return updateRate_; }
  double UpdatePeriod() const { return updatePeriod_; }
  // Empty while no update is scheduled.
  std::optional<double> NextUpdateTime() const { return nextUpdate_; }

  // One pass; returns the number of updates it ran (1 to 4). Needs an app.
  int RunPass();
  [[noreturn]] void Run();

 private:
  void RunUpdate();

  Canvas& canvas_;
  InputState& input_;
  LoopHost& host_;
  App* app_ = nullptr;
  int updateRate_ = kDefaultUpdateRate;
  double updatePeriod_ = 1.0 / kDefaultUpdateRate;
  std::optional<double> nextUpdate_;
};

}  // namespace platform
