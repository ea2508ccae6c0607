// The X11 side of the window: its native id, for the dialogs that attach to
// it, and what happens to the X server's error replies.
#pragma once

struct GLFWwindow;

namespace platform {

// The X11 window id; 0 when there is none.
unsigned long X11WindowId(GLFWwindow* window);

// From now on an X protocol error (a request the server refused) prints one
// line on standard error and the program goes on, instead of Xlib's default,
// which ends the process and loses the unsaved song. Such an error undoes
// nothing: the refused request just had no effect, and the next whole
// presentation shows the picture again. A lost connection still ends the
// process. GLFW puts Xlib's default back after creating a window, so this
// comes after the window and its context exist.
void ReportAndIgnoreXErrors();

}  // namespace platform
