// Kept in a file of its own: Xlib's headers define macros (None, Bool,
// Status) that would clash with ordinary names elsewhere.
#include "platform/desktop/native_window.h"

#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3.h>
#include <GLFW/glfw3native.h>

namespace platform {

unsigned long X11WindowId(GLFWwindow* window) { return glfwGetX11Window(window); }

}  // namespace platform
