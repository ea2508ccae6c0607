// The desktop platform: a GLFW window with an OpenGL context that shows the
// software canvas, OpenAL sample channels, zenity dialogs, the data folder
// beside the program, and the frame loop on GLFW's clock.
//
// Use: construct it (GLFW, signal handlers, locale), construct the one
// application with services(), RegisterApp, then Start (window, devices,
// default font, the app's Create) and Run. Closing the window ends the
// process with exit code 0.
#pragma once

#include <filesystem>
#include <memory>

#include "platform/app.h"
#include "platform/canvas.h"
#include "platform/desktop/canvas_presenter.h"
#include "platform/desktop/zenity_dialogs.h"
#include "platform/disk_files.h"
#include "platform/frame_loop.h"
#include "platform/input.h"
#include "platform/services.h"

struct GLFWwindow;

namespace platform {

inline constexpr const char* kWindowTitle = "NEBB Tracker v1.704";

// Sample channels that do nothing until the audio device is opened, so the
// application can be constructed (holding its services) before the window
// and the device exist.
class DeferredChannels : public SampleChannels {
 public:
  void Attach(std::unique_ptr<SampleChannels> device) { device_ = std::move(device); }
  void Play(const Sound& sound, int channel, bool loop) override;
  void Stop(int channel) override;
  void SetGain(int channel, float gain) override;
  void SetRate(int channel, float rate) override;

 private:
  std::unique_ptr<SampleChannels> device_;
};

// The left and top of a window centred on a desktop of the given size
// (integer division, rounding toward zero).
struct WindowPosition {
  int left;
  int top;
};
WindowPosition CentredWindowPosition(int desktopWidth, int desktopHeight);

class DesktopPlatform : private LoopHost {
 public:
  // GLFW's error report, glfwInit ("glfwInit failed": exit -1), the primary
  // monitor's video mode, the fatal signal handlers and the locale. The
  // program always uses the data folder beside itself; benchmarks pass theirs.
  explicit DesktopPlatform(std::filesystem::path dataFolder = DataFolderBesideExecutable());
  ~DesktopPlatform() override;
  DesktopPlatform(const DesktopPlatform&) = delete;
  DesktopPlatform& operator=(const DesktopPlatform&) = delete;

  Services& services() { return services_; }
  const std::filesystem::path& DataFolder() const { return dataFolder_; }

  // A second application is a runtime error ("App has already been created").
  void RegisterApp(App& app) { loop_.RegisterApp(app); }

  // Opens the window ("glfwCreateWindow FAILED!": abort), the presentation,
  // the default font "platform_font.png", the audio device and the input,
  // then calls the application's Create. Nothing is drawn before it returns.
  void Start();
  // One pass of the frame loop; returns the number of updates it ran.
  int RunPass() { return loop_.RunPass(); }
  [[noreturn]] void Run() { loop_.Run(); }

  FrameLoop& Loop() { return loop_; }

 private:
  struct GlfwSession {
    GlfwSession();
    ~GlfwSession();
  };

  double Now() override;
  void SleepMilliseconds(int milliseconds) override;
  void Present() override;
  void PollEvents() override;

  void OpenWindow();
  void InstallCallbacks();
  // The framebuffer size and the system's requests to draw the window again.
  void InstallPresentationCallbacks();

  GlfwSession glfw_;
  int desktopWidth_ = Canvas::kWidth;
  int desktopHeight_ = Canvas::kHeight;
  int windowWidth_ = Canvas::kWidth;
  int windowHeight_ = Canvas::kHeight;
  std::filesystem::path dataFolder_;
  DiskFiles files_;
  ZenityDialogs dialogs_;
  DeferredChannels channels_;
  Canvas canvas_;
  InputState input_;
  FrameLoop loop_;
  Services services_;
  GLFWwindow* window_ = nullptr;
  std::unique_ptr<CanvasPresenter> presenter_;
  // The window asked to be drawn again during the current poll.
  bool refreshPending_ = false;
};

}  // namespace platform
