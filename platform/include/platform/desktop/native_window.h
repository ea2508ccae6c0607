// The native id of the GLFW window, for the dialogs that attach to it.
#pragma once

struct GLFWwindow;

namespace platform {

// The X11 window id; 0 when there is none.
unsigned long X11WindowId(GLFWwindow* window);

}  // namespace platform
