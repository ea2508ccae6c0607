// Window events as GLFW delivers them, turned into the polled input state.
// Pure functions of the event values, so tests inject events without a window.
#pragma once

#include "platform/input.h"

namespace platform {

// Our key code of a GLFW key (letters and digits as upper-case ASCII, 8, 9,
// 13, 16 for either Shift, 27, 32, 33-40, 45, 46, 112-123); 0 for a key we
// do not use.
int KeyCodeOfGlfwKey(int glfwKey);
// What a press or repeat of the key adds to the typed-character queue: 8, 9,
// 13, 27, 127 for Backspace, Tab, Enter, Escape, Delete; 65536 plus the key
// code for Page Up, Page Down, End, Home, the arrows and Insert; 0 for none.
int QueuedCodeOfGlfwKey(int glfwKey);
// 1, 2, 3 for the left, right and middle button; 0 for the others.
int KeyCodeOfGlfwButton(int glfwButton);

// action is GLFW_PRESS, GLFW_REPEAT or GLFW_RELEASE.
void ApplyKeyEvent(InputState& input, int glfwKey, int action);
void ApplyCharEvent(InputState& input, unsigned codepoint);
// The button callback carries no position; the caller passes the cursor's.
void ApplyMouseButtonEvent(InputState& input, int glfwButton, int action, double x, double y);
void ApplyCursorEvent(InputState& input, double x, double y);
void ApplyScrollEvent(InputState& input, double yOffset, double x, double y);

}  // namespace platform
