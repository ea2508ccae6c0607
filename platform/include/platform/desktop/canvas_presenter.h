// Shows the software canvas in the window: the canvas as one texture on a quad of its own size
// at the window's top-left corner, whatever size the window has, the rest black. Only the rows
// that changed since the last presentation (within the columns where they changed) are uploaded
// and drawn, and a frame that changed nothing presents nothing; Refresh shows the whole picture
// again when the window system lost it.
#pragma once

#include "platform/canvas.h"

struct GLFWwindow;

namespace platform {

class CanvasPresenter {
 public:
  // Needs the window's context current; sets the GL state that never changes.
  // Without copyChangedBoxes it always draws whole and swaps, as where the
  // server cannot copy a part of the back buffer (tests check both ways).
  explicit CanvasPresenter(GLFWwindow* window, bool copyChangedBoxes = true);
  ~CanvasPresenter();
  CanvasPresenter(const CanvasPresenter&) = delete;
  CanvasPresenter& operator=(const CanvasPresenter&) = delete;

  // From the framebuffer size event; the next presentation draws it whole.
  void SetFramebufferSize(int width, int height);
  void Present(Canvas& canvas);
  // Shows the last presented picture whole (window exposed or mapped again).
  void Refresh();

 private:
  // glXCopySubBufferMESA, kept as an untyped function so that the X11
  // headers stay out of this one.
  using AnyFunction = void (*)();

  // Framebuffer pixels, rows counted from the bottom as GL does; empty when
  // width or height is 0.
  struct WindowRect {
    int x = 0, y = 0, width = 0, height = 0;
  };

  void PlaceCanvas();
  void Upload(const Canvas& canvas, const Canvas::RowRun& box);
  // Draws the box of changed canvas pixels into the back buffer; gives the
  // part of the framebuffer it covers.
  WindowRect Draw(const Canvas::RowRun& box);
  // Copies that part of the back buffer to the window (copy path only).
  void Copy(const WindowRect& rect);
  void ShowWhole();

  GLFWwindow* window_;
  int width_ = Canvas::kWidth;
  int height_ = Canvas::kHeight;
  unsigned texture_ = 0;
  bool presented_ = false;
  bool wholePending_ = true;
  bool resized_ = false;
  AnyFunction copySubBuffer_ = nullptr;
  void* display_ = nullptr;
  unsigned long drawable_ = 0;
};

}  // namespace platform
