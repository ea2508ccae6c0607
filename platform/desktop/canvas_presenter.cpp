// How the picture stays right although the back buffer's content after a
// swap is undefined: where the GLX server can copy a part of the back buffer
// to the window (GLX_MESA_copy_sub_buffer, Mesa's drivers), the buffers are
// never swapped. The back buffer then always holds the whole current picture:
// a change draws its rows into it and copies just those to the window (only
// the columns within which they changed).
// Elsewhere every presentation that changed anything draws the whole quad
// and swaps. Either way the texture holds the last presented picture, so a
// refresh redraws the window from it without asking the application.
#include "platform/desktop/canvas_presenter.h"

#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_X11
#define GLFW_EXPOSE_NATIVE_GLX
#include <GLFW/glfw3native.h>

namespace platform {

namespace {

constexpr GLfloat kQuad[] = {
    0.0f, 0.0f, Canvas::kWidth, 0.0f, Canvas::kWidth, Canvas::kHeight, 0.0f, Canvas::kHeight};
constexpr GLfloat kQuadTexture[] = {0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f};
using CopySubBufferFunction = void (*)(Display*, GLXDrawable, int, int, int, int);

constexpr std::size_t kRowBytes = static_cast<std::size_t>(Canvas::kWidth) * 4;

}  // namespace

CanvasPresenter::CanvasPresenter(GLFWwindow* window, bool copyChangedBoxes) : window_(window) {
  glfwGetFramebufferSize(window_, &width_, &height_);
  if (copyChangedBoxes && glfwExtensionSupported("GLX_MESA_copy_sub_buffer")) {
    copySubBuffer_ = glfwGetProcAddress("glXCopySubBufferMESA");
    display_ = glfwGetX11Display();
    drawable_ = glfwGetGLXWindow(window_);
    if (!display_ || !drawable_) copySubBuffer_ = nullptr;
  }

  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Changed boxes are uploaded straight out of the canvas's rows.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, Canvas::kWidth);
  // RGB inside: the canvas's alpha must not make the window see-through.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, Canvas::kWidth, Canvas::kHeight, 0, GL_RGBA,
               GL_UNSIGNED_BYTE, nullptr);

  // Nothing else draws with this context: the state is set here once.
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0.0, Canvas::kWidth, Canvas::kHeight, 0.0, -1.0, 1.0);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glDisable(GL_BLEND);
  glEnable(GL_SCISSOR_TEST);
  glEnable(GL_TEXTURE_2D);
  glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glVertexPointer(2, GL_FLOAT, 0, kQuad);
  glTexCoordPointer(2, GL_FLOAT, 0, kQuadTexture);
  glViewport(0, 0, width_, height_);
}

CanvasPresenter::~CanvasPresenter() { glDeleteTextures(1, &texture_); }

void CanvasPresenter::SetFramebufferSize(int width, int height) {
  width_ = width;
  height_ = height;
  glViewport(0, 0, width_, height_);
  wholePending_ = true;
}

void CanvasPresenter::Upload(const Canvas& canvas, const Canvas::RowRun& box) {
  glTexSubImage2D(GL_TEXTURE_2D, 0, box.left, box.begin, box.right - box.left, box.end - box.begin,
                  GL_RGBA, GL_UNSIGNED_BYTE,
                  canvas.Rgba().data() + box.begin * kRowBytes + box.left * 4);
}

void CanvasPresenter::Draw(const Canvas::RowRun& box) {
  // The framebuffer pixels that hold the canvas box, rounded outward; GL
  // counts rows from the bottom. The quad is the same whole quad as ever, so
  // the pixels drawn are exactly those of a whole draw.
  const int left = box.left * width_ / Canvas::kWidth;
  const int right = (box.right * width_ + Canvas::kWidth - 1) / Canvas::kWidth;
  const int top = box.begin * height_ / Canvas::kHeight;
  const int bottom = (box.end * height_ + Canvas::kHeight - 1) / Canvas::kHeight;
  glScissor(left, height_ - bottom, right - left, bottom - top);
  glDrawArrays(GL_QUADS, 0, 4);
  if (copySubBuffer_) {
    reinterpret_cast<CopySubBufferFunction>(copySubBuffer_)(static_cast<Display*>(display_),
                                                            drawable_, left, height_ - bottom,
                                                            right - left, bottom - top);
  }
}

void CanvasPresenter::ShowWhole() {
  Draw({0, Canvas::kHeight, 0, Canvas::kWidth});
  if (!copySubBuffer_) glfwSwapBuffers(window_);
  wholePending_ = false;
}

void CanvasPresenter::Present(Canvas& canvas) {
  const std::vector<Canvas::RowRun> boxes = canvas.TakeChangedRows();
  for (const Canvas::RowRun& box : boxes) Upload(canvas, box);
  presented_ = true;
  if (wholePending_ || (!boxes.empty() && !copySubBuffer_)) {
    ShowWhole();
    return;
  }
  for (const Canvas::RowRun& box : boxes) Draw(box);
}

void CanvasPresenter::Refresh() {
  // Before the first presentation the texture holds nothing yet; that
  // presentation draws the whole window anyway.
  if (presented_) ShowWhole();
}

}  // namespace platform
