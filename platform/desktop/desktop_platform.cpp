#include "platform/desktop/desktop_platform.h"

#include <GLFW/glfw3.h>

#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "platform/desktop/native_window.h"
#include "platform/desktop/openal_channels.h"
#include "platform/desktop/window_events.h"
#include "platform/media.h"
#include "platform/runtime_error.h"

namespace platform {

namespace {

void ReportGlfwError(int error, const char* description) {
  std::printf("GLFW Error: err=%i, msg=%s\n", error, description);
  std::fflush(stdout);
}

DesktopPlatform& PlatformOf(GLFWwindow* window) {
  return *static_cast<DesktopPlatform*>(glfwGetWindowUserPointer(window));
}

InputState& InputOf(GLFWwindow* window) { return PlatformOf(window).services().input; }

}  // namespace

void DeferredChannels::Play(const Sound& sound, int channel, bool loop) {
  if (device_) device_->Play(sound, channel, loop);
}
void DeferredChannels::Stop(int channel) {
  if (device_) device_->Stop(channel);
}
void DeferredChannels::SetGain(int channel, float gain) {
  if (device_) device_->SetGain(channel, gain);
}
void DeferredChannels::SetRate(int channel, float rate) {
  if (device_) device_->SetRate(channel, rate);
}

WindowPosition CentredWindowPosition(int desktopWidth, int desktopHeight) {
  return {(desktopWidth - Canvas::kWidth) / 2, (desktopHeight - Canvas::kHeight) / 2};
}

DesktopPlatform::GlfwSession::GlfwSession() {
  // Mesa's software rasteriser starts a drawing thread per core. The window
  // gets a few changed boxes per frame, which the main thread draws for less
  // than a pool of threads it has to wake and wait for: under Xvfb the
  // playing editor costs 2.0 % of a core this way and 3.8 % with eight
  // threads (16 threads fewer, the same memory). A value in the environment
  // is left as it is; other drivers ignore it.
  setenv("LP_NUM_THREADS", "0", 0);
  glfwSetErrorCallback(ReportGlfwError);
  if (!glfwInit()) {
    std::printf("glfwInit failed\n");
    std::fflush(stdout);
    std::exit(-1);
  }
}

DesktopPlatform::GlfwSession::~GlfwSession() { glfwTerminate(); }

DesktopPlatform::DesktopPlatform(std::filesystem::path dataFolder)
    : dataFolder_(std::move(dataFolder)),
      files_(dataFolder_),
      dialogs_(dataFolder_),
      loop_(canvas_, input_, *this),
      services_{files_, dialogs_, channels_, canvas_, input_, loop_} {
  if (const GLFWvidmode* mode = glfwGetVideoMode(glfwGetPrimaryMonitor())) {
    desktopWidth_ = mode->width;
    desktopHeight_ = mode->height;
  }
  InstallFatalSignalHandlers();
  // An error thrown inside a window callback cannot unwind through GLFW's C
  // frames to the entry's handler; it gets the same report.
  InstallUncaughtErrorReport(glfwTerminate);
  if (!std::setlocale(LC_CTYPE, "en_US.UTF-8")) std::setlocale(LC_CTYPE, "");
}

DesktopPlatform::~DesktopPlatform() {
  presenter_.reset();
  channels_.Attach(nullptr);
  if (window_) glfwDestroyWindow(window_);
}

void DesktopPlatform::OpenWindow() {
  glfwWindowHint(GLFW_RED_BITS, 8);
  glfwWindowHint(GLFW_GREEN_BITS, 8);
  glfwWindowHint(GLFW_BLUE_BITS, 8);
  glfwWindowHint(GLFW_ALPHA_BITS, 8);
  glfwWindowHint(GLFW_DEPTH_BITS, 0);
  glfwWindowHint(GLFW_STENCIL_BITS, 0);
  glfwWindowHint(GLFW_RESIZABLE, GLFW_FALSE);
  glfwWindowHint(GLFW_DECORATED, GLFW_TRUE);
  glfwWindowHint(GLFW_FLOATING, GLFW_FALSE);
  glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
  glfwWindowHint(GLFW_DOUBLEBUFFER, GLFW_TRUE);
  glfwWindowHint(GLFW_SAMPLES, 0);
  glfwWindowHint(GLFW_REFRESH_RATE, 60);

  window_ = glfwCreateWindow(Canvas::kWidth, Canvas::kHeight, kWindowTitle, nullptr, nullptr);
  if (!window_) {
    std::printf("glfwCreateWindow FAILED!\n");
    std::fflush(stdout);
    std::abort();
  }
  // The dialogs stay above the window they belong to.
  dialogs_.AttachTo(X11WindowId(window_));
  const WindowPosition position = CentredWindowPosition(desktopWidth_, desktopHeight_);
  glfwSetWindowPos(window_, position.left, position.top);
  glfwShowWindow(window_);
  glfwMakeContextCurrent(window_);
  glfwSwapInterval(1);
  ReportAndIgnoreXErrors();
  InstallCallbacks();
}

void DesktopPlatform::InstallCallbacks() {
  glfwSetWindowUserPointer(window_, this);
  glfwSetKeyCallback(window_, [](GLFWwindow* window, int key, int, int action, int) {
    ApplyKeyEvent(InputOf(window), key, action);
  });
  glfwSetCharCallback(window_, [](GLFWwindow* window, unsigned codepoint) {
    ApplyCharEvent(InputOf(window), codepoint);
  });
  glfwSetMouseButtonCallback(window_, [](GLFWwindow* window, int button, int action, int) {
    double x = 0.0, y = 0.0;
    glfwGetCursorPos(window, &x, &y);
    ApplyMouseButtonEvent(InputOf(window), button, action, x, y);
  });
  glfwSetScrollCallback(window_, [](GLFWwindow* window, double, double yOffset) {
    double x = 0.0, y = 0.0;
    glfwGetCursorPos(window, &x, &y);
    ApplyScrollEvent(InputOf(window), yOffset, x, y);
  });
  glfwSetCursorPosCallback(window_, [](GLFWwindow* window, double x, double y) {
    ApplyCursorEvent(InputOf(window), x, y);
  });
  glfwSetWindowCloseCallback(window_, [](GLFWwindow* window) {
    // No prompt, no saving, no further frame: the process ends here. _Exit
    // skips the library teardown, which would race the audio mixer thread.
    glfwSetWindowShouldClose(window, GLFW_FALSE);
    std::fflush(stdout);
    std::_Exit(0);
  });
  glfwSetWindowSizeCallback(window_, [](GLFWwindow* window, int width, int height) {
    DesktopPlatform& platform = PlatformOf(window);
    platform.windowWidth_ = width;
    platform.windowHeight_ = height;
  });
}

void DesktopPlatform::InstallPresentationCallbacks() {
  glfwSetFramebufferSizeCallback(window_, [](GLFWwindow* window, int width, int height) {
    PlatformOf(window).presenter_->SetFramebufferSize(width, height);
  });
  // Exposed, mapped or uncovered: shown again after the poll, once however
  // many parts of the window asked for it.
  glfwSetWindowRefreshCallback(
      window_, [](GLFWwindow* window) { PlatformOf(window).refreshPending_ = true; });
}

void DesktopPlatform::Start() {
  OpenWindow();
  presenter_ = std::make_unique<CanvasPresenter>(window_);
  InstallPresentationCallbacks();
  canvas_.SetFont(LoadFont(files_, "platform_font.png"));
  channels_.Attach(std::make_unique<OpenAlChannels>());
  // The input state already exists; the window callbacks fill it from the first poll on.
  if (App* app = loop_.RegisteredApp()) app->Create();
}

double DesktopPlatform::Now() { return glfwGetTime(); }

void DesktopPlatform::SleepMilliseconds(int milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void DesktopPlatform::Present() { presenter_->Present(canvas_); }

void DesktopPlatform::PollEvents() {
  glfwPollEvents();
  if (refreshPending_) {
    refreshPending_ = false;
    presenter_->Refresh();
  }
  // Focus changes pause nothing; the loop neither reads nor waits on them.
}

}  // namespace platform
