// Kept in a file of its own: Xlib's headers define macros (None, Bool,
// Status) that would clash with ordinary names elsewhere.
#include "platform/desktop/native_window.h"

#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3.h>
#include <GLFW/glfw3native.h>

#include <cstdio>

namespace platform {

namespace {

// A fault that repeats every frame must not fill the terminal.
constexpr int kReportedXErrors = 20;

int ReportXError(Display* display, XErrorEvent* error) {
  static int reported = 0;
  if (reported < kReportedXErrors) {
    char text[160] = {};
    XGetErrorText(display, error->error_code, text, sizeof text);
    std::fprintf(stderr, "X Error ignored: %s (request %d.%d)%s\n", text, error->request_code,
                 error->minor_code,
                 reported == kReportedXErrors - 1 ? "; further X errors are not reported" : "");
    std::fflush(stderr);
  }
  ++reported;
  return 0;
}

}  // namespace

unsigned long X11WindowId(GLFWwindow* window) { return glfwGetX11Window(window); }

void ReportAndIgnoreXErrors() { XSetErrorHandler(ReportXError); }

}  // namespace platform
