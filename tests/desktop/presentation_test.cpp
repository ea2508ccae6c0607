// Needs an X server: skipped without DISPLAY; the program_presentation test
// runs it under Xvfb. What the window shows is read back from the X server,
// so the checks see the picture after the swap or copy, not a GL buffer.
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/desktop/desktop_platform.h"

// Last: the X11 headers define macros (None, Bool) that gtest's names collide with.
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>
#include <X11/Xutil.h>

namespace platform {
namespace {

// Draws what the test gives it for the frame with that number (counted from 0).
class Painter : public App {
 public:
  using Script = std::function<void(Canvas&, int frame)>;
  Painter(Canvas& canvas, Script script) : canvas_(canvas), script_(std::move(script)) {}
  int Render() override {
    script_(canvas_, frames_++);
    return 0;
  }

 private:
  Canvas& canvas_;
  Script script_;
  int frames_ = 0;
};

void DrawPicture(Canvas& canvas) {
  canvas.Clear(0, 0, 64);
  canvas.SetColor(255, 128.9f, 0);
  canvas.FillRect(10, 20, 100, 50);
  canvas.SetColor(200, 200, 255);
  canvas.DrawLine(0, 474, 639, 0);
  canvas.DrawText("Hello ~{|}", 200, 200);
}

// The window as the X server shows it, 0xRRGGBB per pixel, at the window's
// present size.
struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;
};

Picture Shown(GLFWwindow* window) {
  Display* display = glfwGetX11Display();
  XSync(display, False);
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(display, glfwGetX11Window(window), &attributes)) return {};
  XImage* image = XGetImage(display, glfwGetX11Window(window), 0, 0, attributes.width,
                            attributes.height, AllPlanes, ZPixmap);
  if (!image) return {};
  Picture shown{attributes.width, attributes.height, {}};
  const auto level = [](unsigned long pixel, unsigned long mask) {
    return static_cast<std::uint32_t>((pixel & mask) >> std::countr_zero(mask)) & 0xFF;
  };
  for (int y = 0; y < shown.height; ++y) {
    for (int x = 0; x < shown.width; ++x) {
      const unsigned long pixel = XGetPixel(image, x, y);
      shown.pixels.push_back(level(pixel, image->red_mask) << 16 |
                             level(pixel, image->green_mask) << 8 | level(pixel, image->blue_mask));
    }
  }
  XDestroyImage(image);
  return shown;
}

// The number of pixels where the window differs from the canvas, unscaled at
// its top-left corner, with black beyond it; the first few are reported.
int WrongPixels(GLFWwindow* window, const Canvas& canvas, bool report = true) {
  const Picture shown = Shown(window);
  if (shown.pixels.empty()) {
    ADD_FAILURE() << "the window could not be read";
    return -1;
  }
  int wrong = 0;
  for (int y = 0; y < shown.height; ++y) {
    for (int x = 0; x < shown.width; ++x) {
      const bool onCanvas = x < Canvas::kWidth && y < Canvas::kHeight;
      const std::uint32_t want = onCanvas ? canvas.Pixel(x, y) >> 8 : 0;
      const std::uint32_t got = shown.pixels[y * shown.width + x];
      if (got != want && wrong++ < 5 && report)
        ADD_FAILURE() << "pixel " << x << "," << y << " of " << shown.width << "x" << shown.height
                      << " shown " << std::hex << got << " want " << want;
    }
  }
  return wrong;
}

class Presentation : public testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X server";
    desktop_ = std::make_unique<DesktopPlatform>(NEBB_DATA_DIR);
  }

  GLFWwindow* Start(Painter::Script script) {
    painter_ = std::make_unique<Painter>(canvas(), std::move(script));
    desktop_->RegisterApp(*painter_);
    desktop_->Start();
    // The platform's context is the only one, current on this thread.
    return glfwGetCurrentContext();
  }
  void RunPasses(int passes) {
    for (int pass = 0; pass < passes; ++pass) desktop_->RunPass();
  }
  Canvas& canvas() { return desktop_->services().canvas; }

  std::unique_ptr<DesktopPlatform> desktop_;
  std::unique_ptr<Painter> painter_;
};

TEST_F(Presentation, TheWindowShowsTheCanvasPixelForPixelFrameAfterFrame) {
  GLFWwindow* window = Start([](Canvas& canvas, int frame) {
    // Later frames must still show the first picture, also where a frame
    // changes a few rows or redraws the same picture after a clear.
    if (frame == 0) DrawPicture(canvas);
    if (frame == 3) {
      canvas.SetColor(0, 255, 0);
      canvas.FillRect(300, 400, 20, 3);
      canvas.DrawText("Bye", 200, 200);
    }
    if (frame == 5) {
      canvas.Clear(0, 0, 0);
      DrawPicture(canvas);
    }
  });
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(canvas().CurrentFont()) << "the default font is current after the start";
  RunPasses(3);
  EXPECT_EQ(WrongPixels(window, canvas()), 0) << "the first picture";
  RunPasses(1);
  EXPECT_EQ(canvas().Pixel(300, 400), 0x00FF00FFu);
  EXPECT_EQ(WrongPixels(window, canvas()), 0) << "after a frame that changed a few rows";
  RunPasses(3);
  EXPECT_EQ(WrongPixels(window, canvas()), 0) << "after the picture was cleared and redrawn";
  EXPECT_EQ(canvas().Pixel(10, 20), 0xFF8000FFu);
}

TEST_F(Presentation, AWindowCoveredAndUncoveredOrHiddenAndShownShowsThePictureAgain) {
  GLFWwindow* window = Start([](Canvas& canvas, int frame) {
    if (frame == 0) DrawPicture(canvas);
  });
  ASSERT_NE(window, nullptr);
  RunPasses(2);
  ASSERT_EQ(WrongPixels(window, canvas()), 0);
  Display* display = glfwGetX11Display();

  struct Case {
    const char* what;
    std::function<void()> loseThePicture;
  };
  const Case cases[] = {
      {"covered by another window and uncovered",
       [&] {
         // There is no window manager: the cover is placed over the window
         // itself, and its green background takes the window's pixels.
         int x = 0, y = 0;
         glfwGetWindowPos(window, &x, &y);
         XSetWindowAttributes attributes{};
         attributes.override_redirect = True;
         attributes.background_pixel = 0x00FF00;
         const Window cover =
             XCreateWindow(display, DefaultRootWindow(display), x, y, Canvas::kWidth,
                           Canvas::kHeight, 0, CopyFromParent, InputOutput, CopyFromParent,
                           CWOverrideRedirect | CWBackPixel, &attributes);
         XMapRaised(display, cover);
         XSync(display, False);
         XDestroyWindow(display, cover);
         XSync(display, False);
       }},
      {"hidden and shown",
       [&] {
         glfwHideWindow(window);
         XSync(display, False);
         glfwShowWindow(window);
       }},
  };
  for (const Case& c : cases) {
    c.loseThePicture();
    // The application draws nothing new: only the platform can bring it back.
    ASSERT_GT(WrongPixels(window, canvas(), false), 0) << c.what << ": the picture was not lost";
    RunPasses(2);
    EXPECT_EQ(WrongPixels(window, canvas()), 0) << c.what;
  }
}

TEST(CanvasPresenterTest, CopyingChangedBoxesAndSwappingWholeFramesShowTheSamePicture) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X server";
  ASSERT_TRUE(glfwInit());
  for (const bool copy : {true, false}) {
    GLFWwindow* window =
        glfwCreateWindow(Canvas::kWidth, Canvas::kHeight, "presenter", nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    glfwMakeContextCurrent(window);
    {
      CanvasPresenter presenter(window, copy);
      Canvas canvas;
      DrawPicture(canvas);
      presenter.Present(canvas);
      EXPECT_EQ(WrongPixels(window, canvas), 0) << "copy " << copy << ": the first frame";
      canvas.SetColor(0, 255, 0);
      canvas.FillRect(300, 400, 20, 3);
      canvas.FillRect(630, 10, 10, 1);
      presenter.Present(canvas);
      EXPECT_EQ(WrongPixels(window, canvas), 0) << "copy " << copy << ": two boxes changed";
      presenter.Present(canvas);
      EXPECT_EQ(WrongPixels(window, canvas), 0) << "copy " << copy << ": nothing changed";
    }
    glfwDestroyWindow(window);
  }
  glfwTerminate();
}

// A window with a presenter, told of size changes and refresh requests as the
// platform tells it.
struct PresentedWindow {
  CanvasPresenter& presenter;
  int width = Canvas::kWidth;
  int height = Canvas::kHeight;
  bool refreshPending = false;

  static PresentedWindow& Of(GLFWwindow* window) {
    return *static_cast<PresentedWindow*>(glfwGetWindowUserPointer(window));
  }
  void Attach(GLFWwindow* window) {
    glfwSetWindowUserPointer(window, this);
    glfwSetFramebufferSizeCallback(window, [](GLFWwindow* w, int width, int height) {
      PresentedWindow& self = Of(w);
      self.width = width;
      self.height = height;
      self.presenter.SetFramebufferSize(width, height);
    });
    glfwSetWindowRefreshCallback(window, [](GLFWwindow* w) { Of(w).refreshPending = true; });
  }
  // Waits for the size event, then shows again what the window asked for
  // (unless told to present nothing yet).
  bool WaitForSize(int wantWidth, int wantHeight, bool refresh = true) {
    const double deadline = glfwGetTime() + 5.0;
    while ((width != wantWidth || height != wantHeight) && glfwGetTime() < deadline)
      glfwWaitEventsTimeout(0.05);
    if (refreshPending && refresh) presenter.Refresh();
    refreshPending = false;
    return width == wantWidth && height == wantHeight;
  }
};

int xErrors = 0;
int CountXError(Display*, XErrorEvent*) {
  ++xErrors;
  return 0;
}

struct Size {
  int width, height;
};

// At most 1000 x 800, as far as the screen reaches from where the window
// sits: a window reaching beyond the screen cannot be read back.
Size LargerSizeOnScreen(Display* display, Window window) {
  int x = 0;
  int y = 0;
  Window child = 0;
  XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
  const Screen* screen = DefaultScreenOfDisplay(display);
  return {std::min(1000, WidthOfScreen(screen) - std::max(x, 0)),
          std::min(800, HeightOfScreen(screen) - std::max(y, 0))};
}

// Window managers that ignore the size hints, and scripts, give the window
// other sizes; the X server must refuse nothing either way.
TEST(CanvasPresenterTest, AWindowOfAnotherSizeShowsTheCanvasUnscaledAtItsTopLeftAndBlackBeyond) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X server";
  ASSERT_TRUE(glfwInit());
  Display* display = glfwGetX11Display();
  for (const bool copy : {true, false}) {
    glfwWindowHint(GLFW_RESIZABLE, GLFW_FALSE);
    GLFWwindow* window =
        glfwCreateWindow(Canvas::kWidth, Canvas::kHeight, "presenter", nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    glfwMakeContextCurrent(window);
    const Size larger = LargerSizeOnScreen(display, glfwGetX11Window(window));
    const Size sizes[] = {{641, 475}, larger, {320, 200}, {640, 476}, {640, 475}};
    // After the window: GLFW puts Xlib's default handler back when it makes one.
    xErrors = 0;
    const XErrorHandler previous = XSetErrorHandler(CountXError);
    {
      CanvasPresenter presenter(window, copy);
      PresentedWindow presented{presenter};
      presented.Attach(window);
      Canvas canvas;
      DrawPicture(canvas);
      presenter.Present(canvas);
      int step = 0;
      for (const Size size : sizes) {
        std::ostringstream where;
        where << "copy " << copy << ", " << size.width << "x" << size.height;
        XResizeWindow(display, glfwGetX11Window(window), size.width, size.height);
        ASSERT_TRUE(presented.WaitForSize(size.width, size.height)) << where.str();
        presenter.Present(canvas);
        EXPECT_EQ(WrongPixels(window, canvas), 0) << where.str() << ": the size changed";
        // Boxes changed after the size change; the smaller window cuts some
        // and leaves others out.
        canvas.SetColor(0, 255 - 40 * step++, 0);
        canvas.FillRect(630, 10, 10, 3);
        canvas.FillRect(300, 470, 20, 5);
        canvas.FillRect(5, 190, 400, 20);
        presenter.Present(canvas);
        EXPECT_EQ(WrongPixels(window, canvas), 0) << where.str() << ": boxes changed";
      }
      EXPECT_EQ(xErrors, 0) << "copy " << copy << ": X errors";

      // Sizes that follow each other faster than the frames: the window grew,
      // that event was polled, and the server shrank it again before the
      // presentation, whose copy must not ask for the size of the event.
      XResizeWindow(display, glfwGetX11Window(window), larger.width, larger.height);
      ASSERT_TRUE(presented.WaitForSize(larger.width, larger.height, false));
      XResizeWindow(display, glfwGetX11Window(window), 320, 200);
      XSync(display, False);
      presenter.Present(canvas);
      XSync(display, False);
      EXPECT_EQ(xErrors, 0) << "copy " << copy << ": X errors after sizes in a row";
      ASSERT_TRUE(presented.WaitForSize(320, 200));
      presenter.Present(canvas);
      EXPECT_EQ(WrongPixels(window, canvas), 0) << "copy " << copy << ": sizes in a row";
    }
    XSetErrorHandler(previous);
    glfwDestroyWindow(window);
  }
  glfwTerminate();
}

TEST_F(Presentation, AnXErrorIsReportedInOneLineAndTheProgramGoesOn) {
  GLFWwindow* window = Start([](Canvas& canvas, int frame) {
    if (frame == 0) DrawPicture(canvas);
  });
  ASSERT_NE(window, nullptr);
  RunPasses(2);
  // A request the server refuses: mapping a window that no longer exists.
  Display* display = glfwGetX11Display();
  const Window gone = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
  XDestroyWindow(display, gone);
  testing::internal::CaptureStderr();
  XMapWindow(display, gone);
  XSync(display, False);
  const std::string report = testing::internal::GetCapturedStderr();
  EXPECT_EQ(report.rfind("X Error ignored: BadWindow", 0), 0u) << report;
  EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 1) << report;
  RunPasses(1);
  EXPECT_EQ(WrongPixels(window, canvas()), 0);
}

}  // namespace
}  // namespace platform
