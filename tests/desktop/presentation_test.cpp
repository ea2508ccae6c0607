// Needs an X server: skipped without DISPLAY; the program_presentation test
// runs it under Xvfb. What the window shows is read back from the X server,
// so the checks see the picture after the swap or copy, not a GL buffer.
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <functional>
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

// The window as the X server shows it, 0xRRGGBB per pixel.
std::vector<std::uint32_t> Shown(GLFWwindow* window) {
  Display* display = glfwGetX11Display();
  XSync(display, False);
  XImage* image = XGetImage(display, glfwGetX11Window(window), 0, 0, Canvas::kWidth,
                            Canvas::kHeight, AllPlanes, ZPixmap);
  std::vector<std::uint32_t> shown;
  if (!image) return shown;
  const auto level = [](unsigned long pixel, unsigned long mask) {
    return static_cast<std::uint32_t>((pixel & mask) >> std::countr_zero(mask)) & 0xFF;
  };
  for (int y = 0; y < Canvas::kHeight; ++y) {
    for (int x = 0; x < Canvas::kWidth; ++x) {
      const unsigned long pixel = XGetPixel(image, x, y);
      shown.push_back(level(pixel, image->red_mask) << 16 | level(pixel, image->green_mask) << 8 |
                      level(pixel, image->blue_mask));
    }
  }
  XDestroyImage(image);
  return shown;
}

// The number of pixels where the window differs from the canvas; the first
// few are reported.
int WrongPixels(GLFWwindow* window, const Canvas& canvas, bool report = true) {
  const std::vector<std::uint32_t> shown = Shown(window);
  if (shown.empty()) {
    ADD_FAILURE() << "the window could not be read";
    return -1;
  }
  int wrong = 0;
  for (int y = 0; y < Canvas::kHeight; ++y) {
    for (int x = 0; x < Canvas::kWidth; ++x) {
      const std::uint32_t want = canvas.Pixel(x, y) >> 8;
      const std::uint32_t got = shown[y * Canvas::kWidth + x];
      if (got != want && wrong++ < 5 && report)
        ADD_FAILURE() << "pixel " << x << "," << y << " shown " << std::hex << got << " canvas "
                      << want;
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

}  // namespace
}  // namespace platform
