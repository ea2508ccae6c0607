// How the picture stays right although the back buffer's content after a
// swap is undefined: where the GLX server can copy a part of the back buffer
// to the window (GLX_MESA_copy_sub_buffer, Mesa's drivers), the buffers are
// never swapped. The back buffer then always holds the whole current picture:
// a change draws its rows into it and copies just those to the window (only
// the columns within which they changed).
// Elsewhere every presentation that changed anything draws the whole quad
// and swaps. Either way the texture holds the last presented picture, so a
// refresh redraws the window from it without asking the application.
// The window may get another size than the canvas's (a tiling window manager
// or a script ignores the size hints): the canvas then keeps its own pixels at
// the top-left corner, unscaled so that the pixel art stays sharp and mouse
// positions stay canvas pixels, and the rest of the window is black.
#include "platform/desktop/canvas_presenter.h"

#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_X11
#define GLFW_EXPOSE_NATIVE_GLX
#include <GLFW/glfw3native.h>

#include <algorithm>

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
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glVertexPointer(2, GL_FLOAT, 0, kQuad);
  glTexCoordPointer(2, GL_FLOAT, 0, kQuadTexture);
  PlaceCanvas();
}

CanvasPresenter::~CanvasPresenter() { glDeleteTextures(1, &texture_); }

void CanvasPresenter::SetFramebufferSize(int width, int height) {
  width_ = width;
  height_ = height;
  PlaceCanvas();
  wholePending_ = true;
  resized_ = true;
}

void CanvasPresenter::PlaceCanvas() {
  // GL counts rows from the bottom: the canvas's top row goes to the
  // framebuffer's top row, whatever its height (the viewport may start below
  // the framebuffer when it is lower than the canvas).
  glViewport(0, height_ - Canvas::kHeight, Canvas::kWidth, Canvas::kHeight);
}

void CanvasPresenter::Upload(const Canvas& canvas, const Canvas::RowRun& box) {
  glTexSubImage2D(GL_TEXTURE_2D, 0, box.left, box.begin, box.right - box.left, box.end - box.begin,
                  GL_RGBA, GL_UNSIGNED_BYTE,
                  canvas.Rgba().data() + box.begin * kRowBytes + box.left * 4);
}

CanvasPresenter::WindowRect CanvasPresenter::Draw(const Canvas::RowRun& box) {
  // The framebuffer pixels that show the canvas box: the same coordinates,
  // cut at the framebuffer's right and bottom edges, rows counted from the
  // bottom. The quad is the same whole quad as ever, so the pixels drawn are
  // exactly those of a whole draw.
  const int right = std::min(box.right, width_);
  const int bottom = std::min(box.end, height_);
  const WindowRect rect{box.left, height_ - bottom, right - box.left, bottom - box.begin};
  if (rect.width <= 0 || rect.height <= 0) return {};
  glScissor(rect.x, rect.y, rect.width, rect.height);
  glDrawArrays(GL_QUADS, 0, 4);
  return rect;
}

void CanvasPresenter::Copy(const WindowRect& rect) {
  if (rect.width <= 0 || rect.height <= 0) return;
  reinterpret_cast<CopySubBufferFunction>(copySubBuffer_)(
      static_cast<Display*>(display_), drawable_, rect.x, rect.y, rect.width, rect.height);
}

void CanvasPresenter::ShowWhole() {
  if (resized_) {
    // Mesa's X11 software renderer takes the window's new size for its back
    // buffer only at the first draw after a swap. Until then a copy sized for
    // the window reads past that buffer, which the X server refuses (BadValue
    // from MIT-SHM's put image), and rows land where the old height put them.
    // The swap shows the old picture once more; the whole draw below then
    // fills a buffer of the window's size. (Presenting by swaps meets this
    // anyway; other drivers follow the size by themselves.)
    if (copySubBuffer_) glfwSwapBuffers(window_);
    // That draw takes the size the server has now, which may be ahead of the
    // size events polled so far (a script or a window manager resizing
    // quickly): the canvas is placed, and the copy sized, for that one.
    glfwGetFramebufferSize(window_, &width_, &height_);
    PlaceCanvas();
  }
  resized_ = false;
  if (width_ > Canvas::kWidth || height_ > Canvas::kHeight) {
    glScissor(0, 0, width_, height_);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  Draw({0, Canvas::kHeight, 0, Canvas::kWidth});
  if (copySubBuffer_) {
    Copy({0, 0, width_, height_});
  } else {
    glfwSwapBuffers(window_);
  }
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
  for (const Canvas::RowRun& box : boxes) Copy(Draw(box));
}

void CanvasPresenter::Refresh() {
  // Before the first presentation the texture holds nothing yet; that
  // presentation draws the whole window anyway.
  if (presented_) ShowWhole();
}

}  // namespace platform
