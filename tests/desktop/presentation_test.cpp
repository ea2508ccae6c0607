// Needs an X server: skipped without DISPLAY; the program_presentation test
// runs it under Xvfb.
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/desktop/desktop_platform.h"

namespace platform {
namespace {

class Painter : public App {
 public:
  explicit Painter(Canvas& canvas) : canvas_(canvas) {}
  int Render() override {
    if (frames_++ > 0) return 0;  // later frames must still show this picture
    canvas_.Clear(0, 0, 64);
    canvas_.SetColor(255, 128.9f, 0);
    canvas_.FillRect(10, 20, 100, 50);
    canvas_.SetColor(200, 200, 255);
    canvas_.DrawLine(0, 474, 639, 0);
    canvas_.DrawText("Hello ~{|}", 200, 200);
    return 0;
  }

 private:
  Canvas& canvas_;
  int frames_ = 0;
};

TEST(PresentationTest, TheWindowShowsTheCanvasPixelForPixelFrameAfterFrame) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X server";
  DesktopPlatform desktop(NEBB_DATA_DIR);
  Canvas& canvas = desktop.services().canvas;
  Painter painter(canvas);
  desktop.RegisterApp(painter);
  desktop.Start();
  ASSERT_TRUE(canvas.CurrentFont()) << "the default font is current after the start";
  for (int pass = 0; pass < 3; ++pass) desktop.RunPass();

  std::vector<unsigned char> shown(Canvas::kWidth * Canvas::kHeight * 4);
  // Mesa's software rasteriser copies on swap, so the back buffer still holds
  // the last frame as the window shows it.
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, Canvas::kWidth, Canvas::kHeight, GL_RGBA, GL_UNSIGNED_BYTE, shown.data());
  int wrong = 0;
  for (int y = 0; y < Canvas::kHeight; ++y) {
    for (int x = 0; x < Canvas::kWidth; ++x) {
      // GL rows run bottom to top.
      const unsigned char* p = &shown[((Canvas::kHeight - 1 - y) * Canvas::kWidth + x) * 4];
      const std::uint32_t rgb = (p[0] << 24) | (p[1] << 16) | (p[2] << 8);
      if (rgb != (canvas.Pixel(x, y) & 0xFFFFFF00u) && wrong++ < 5)
        ADD_FAILURE() << "pixel " << x << "," << y << " shown " << std::hex << rgb << " canvas "
                      << canvas.Pixel(x, y);
    }
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(canvas.Pixel(10, 20), 0xFF8000FFu);
}

}  // namespace
}  // namespace platform
