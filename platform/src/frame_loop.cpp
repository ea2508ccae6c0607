#include "platform/frame_loop.h"

#include <cmath>

#include "platform/runtime_error.h"

namespace platform {

FrameLoop::FrameLoop(Canvas& canvas, InputState& input, LoopHost& host)
    : canvas_(canvas), input_(input), host_(host) {}

void FrameLoop::RegisterApp(App& app) {
  if (app_ != nullptr) RuntimeError("App has already been created");
  app_ = &app;
}

void FrameLoop::SetUpdateRate(int updatesPerSecond) {
  updateRate_ = updatesPerSecond;
  updatePeriod_ = 1.0 / updatesPerSecond;
  nextUpdate_.reset();
}

void FrameLoop::RunUpdate() {
  app_->Update();
  // Hits and typed characters belong to the update that saw them.
  input_.EndUpdate();
}

int FrameLoop::RunPass() {
  canvas_.BeginFrame();
  app_->Render();
  host_.Present();

  if (nextUpdate_) {
    const double wait = *nextUpdate_ - host_.Now();
    // Whole milliseconds only: waking a little early just runs the update at once.
    if (wait > 0.0) {
      const int milliseconds = static_cast<int>(std::floor(wait * 1000.0));
      if (milliseconds > 0) host_.SleepMilliseconds(milliseconds);
    }
  }

  host_.PollEvents();

  if (!nextUpdate_) nextUpdate_ = host_.Now();
  int updates = 0;
  for (;;) {
    RunUpdate();
    ++updates;
    // The update set the rate: timing restarts with the next pass.
    if (!nextUpdate_) break;
    *nextUpdate_ += updatePeriod_;
    if (*nextUpdate_ > host_.Now()) break;
    if (updates == kMaxUpdatesPerPass) {
      // Still behind: the backlog is dropped rather than made up in a burst.
      nextUpdate_.reset();
      break;
    }
  }
  return updates;
}

void FrameLoop::Run() {
  for (;;) RunPass();
}

}  // namespace platform
